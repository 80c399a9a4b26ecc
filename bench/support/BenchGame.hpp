#pragma once
// A headless game for benchmarks: the game's registries, an in-memory store, a silent log and
// input by hand, set up the way the headless runner sets up a script run. A press or release
// goes into the next frame, as a script's does.
//
// Class-wide variables are thread_local and the constructor resets them: one live BenchGame
// per thread.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/GameSetup.hpp"
#include "frontend/SceneCatalogue.hpp"
#include "platform/Engine.hpp"
#include "platform/Object.hpp"
#include "platform/Scene.hpp"

namespace smile::bench {

/// The script runner's frame time.
constexpr float kScriptFrameTime = 1.0f / 60.0f;
/// One frame holds exactly one physics step at this frame time.
constexpr float kOneStepFrameTime = 0.02f;

inline std::string scenesDir() { return SMILE_SCENES_DIR; }
/// bench/scenes, beside the shipped scenes folder.
inline std::string benchScene(const std::string& file) {
    return (std::filesystem::path(SMILE_SCENES_DIR).parent_path() / "bench" / "scenes" / file).string();
}

class BenchGame {
public:
    explicit BenchGame(int width = 1280, int height = 720, bool waitForBackgroundLoads = true,
                       PictureWarmer* pictures = nullptr) {
        resetClassVariables();
        registerBehaviours(registry_);
        EngineConfig c;
        c.scenesDir = scenesDir();
        c.catalogue = isCatalogueScene;
        c.registry = &registry_;
        c.store = &store_;
        c.log = &log_;
        c.width = width;
        c.height = height;
        c.waitForBackgroundLoads = waitForBackgroundLoads;
        c.pictures = pictures;
        engine_ = std::make_unique<Engine>(c);
    }

    bool loadFile(const std::string& path) { return engine_->loadSceneFile(path).ok(); }
    bool open(const std::string& name) { return engine_->loadSceneNow(name).ok(); }

    /// `move X Y`, `press`, `release`: a shot in the next frame.
    void shootAt(float x, float y) {
        input_.pointerX = x;
        input_.pointerY = y;
        press_ = release_ = true;
    }
    void frames(int n, float dt = kScriptFrameTime) {
        for (int f = 0; f < n; ++f) {
            input_.primaryPressed = press_;
            input_.primaryReleased = release_;
            press_ = release_ = false;
            engine_->frame(dt, input_);
        }
        input_.primaryPressed = input_.primaryReleased = false;
    }

    /// The fastest moving awake body that is neither a sensor nor kinematic, in units a second.
    float fastestSpeed() const {
        float fastest = 0;
        for (const auto& o : scene().objects()) {
            const Body* b = o->body();
            if (!b || o->destroyed() || b->isSensor() || b->isKinematic()) continue;
            const Vec2 v = b->velocity();
            fastest = std::max(fastest, std::hypot(v.x, v.y));
        }
        return fastest;
    }

    /// The pixel over a world point, for aiming.
    Vec2 pixelOf(Vec3 world) const { return scene().worldToScreen(world); }
    Object* find(const std::string& name) const {
        for (const auto& o : scene().objects())
            if (o->name() == name && !o->destroyed()) return o.get();
        return nullptr;
    }

    Engine& engine() { return *engine_; }
    Scene& scene() const { return *engine_->scene(); }
    MemoryStore& store() { return store_; }

private:
    BehaviourRegistry registry_;
    MemoryStore store_;
    Log log_;
    std::unique_ptr<Engine> engine_;
    InputState input_;
    bool press_ = false, release_ = false;
};

/// Sets every dynamic body moving, each in its own direction at `speed` units a second: the
/// same pattern for the same scene, so the game and the raw world start alike.
inline void stir(Scene& scene, float speed) {
    // The golden angle spreads the directions evenly whatever the count.
    constexpr float kGoldenAngle = 2.39996323f;
    int n = 0;
    for (const auto& o : scene.objects()) {
        Body* b = o->body();
        if (!b || o->destroyed() || b->isSensor() || b->isKinematic()) continue;
        const float a = kGoldenAngle * static_cast<float>(n++);
        b->setVelocity({speed * std::cos(a), speed * std::sin(a)});
    }
}

}  // namespace smile::bench

#pragma once
// A headless game for benchmarks: the game driver the headless runner uses, with an in-memory
// store and a silent log. A press or release goes into the next frame, as a script's does.
//
// Class-wide variables are thread_local and the constructor resets them: one live BenchGame
// per thread.

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Game.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/api/Object.hpp"
#include "platform/engine/Scene.hpp"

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
                       PictureWarmer* pictures = nullptr)
        : game_(options(width, height, waitForBackgroundLoads, pictures)) {}

    bool loadFile(const std::string& path) { return game_.startFile(path).ok(); }
    bool open(const std::string& name) { return game_.start(name).ok(); }

    /// `move X Y`, `press`, `release`: a shot in the next frame.
    void shootAt(float x, float y) {
        game_.move(x, y);
        game_.press();
        game_.release();
    }
    void frames(int n, float dt = kScriptFrameTime) {
        for (int f = 0; f < n; ++f) game_.frame(dt);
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

    Engine& engine() { return game_.engine(); }
    Scene& scene() { return *game_.scene(); }
    const Scene& scene() const { return *game_.scene(); }
    IntStore& store() { return game_.store(); }

private:
    static GameOptions options(int width, int height, bool waitForBackgroundLoads, PictureWarmer* pictures) {
        GameOptions o;
        o.scenesDir = scenesDir();
        o.width = width;
        o.height = height;
        o.waitForBackgroundLoads = waitForBackgroundLoads;
        o.pictures = pictures;
        return o;
    }

    Game game_;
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

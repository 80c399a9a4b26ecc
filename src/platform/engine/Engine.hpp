#pragma once
// The frame loop, one thread. Each frame:
//   apply a finished scene load -> read input -> physics steps at a fixed 0.02 s of scaled
//   time (fixedUpdate hooks, world step, contact and trigger hooks, removals) -> update hooks
//   in creation order -> due delayed tasks -> GUI pass(es) -> (the caller renders).

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/BestStore.hpp"
#include "platform/api/DrawList.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/Input.hpp"
#include "platform/engine/EngineOptions.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/ReadAheadPolicy.hpp"
#include "platform/api/Registry.hpp"
#include "platform/api/Result.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/api/Sound.hpp"
#include "platform/api/Store.hpp"

namespace smile {

class PictureWarmer;

/// The options and what the game itself gives the engine: its scenes and its classes.
struct EngineConfig : EngineOptions {
    std::string scenesDir;
    SceneCatalogue catalogue;
    const BehaviourRegistry* registry = nullptr;
    float fixedStep = 0.02f;
    /// Optional, with `pictures`: a scene that draws its pictures over the whole screen the
    /// moment it comes (the loading screen). While other scenes show, the pictures its
    /// behaviours name are read ahead and held for it on a thread of their own.
    std::string heldScene;
    /// Scenes that draw the platform's later files (the editor draws every level's art): while
    /// background loads are held, one asked for is read in the background and held like a
    /// level, so it never shows before its pictures are there.
    std::vector<std::string> waitForFiles;
};

class Engine {
public:
    explicit Engine(EngineConfig config);
    ~Engine();

    /// Asks for a catalogue scene to be the first (or next) scene, applied at the next frame.
    Status requestScene(const std::string& name);
    /// Loads a catalogue scene now, replacing the current scene.
    Status loadSceneNow(const std::string& name);
    /// Loads a scene file now (not through the catalogue), replacing the current scene.
    Status loadSceneFile(const std::string& path);
    /// The same for scene text, the scene named `name` (errors name `file`).
    Status loadSceneText(std::string_view text, const std::string& file, const std::string& name);

    /// Runs one frame of `dt` seconds of real time with the given input.
    void frame(float dt, const InputState& input);

    void resize(int width, int height);
    int width() const { return services_.width; }
    int height() const { return services_.height; }

    Scene* scene() { return scene_.get(); }
    const Scene* scene() const { return scene_.get(); }
    const DrawList& drawList() const { return gui_.drawList(); }
    bool quitRequested() const { return services_.quitRequested; }
    /// While held, a scene read in the background does not come in: the platform's files are
    /// still arriving (a page's second download), and the scene asking for it stays meanwhile.
    void holdBackgroundLoads(bool hold) { holdBackground_ = hold; }
    /// Waits up to `most` for a scene to be ready to come in at the next frame: one asked for
    /// (it comes in at once) or one read in the background and not held; true when one is.
    /// The window waits out the rest of a frame here, so a new scene is shown as soon as it is
    /// there rather than a whole frame later.
    bool waitForNextScene(std::chrono::microseconds most);
    /// See Gui::setLeastTouchSide.
    void setLeastTouchSide(float pixels) { gui_.setLeastTouchSide(pixels); }
    std::uint64_t frameCount() const { return frames_; }
    double gameTime() const { return services_.gameTime; }
    float timeScale() const { return services_.timeScale; }
    const SceneLoader& loader() const { return loader_; }
    IntStore& store() { return *services_.store; }
    Sound& sound() { return sound_; }
    const IntStore& store() const { return *services_.store; }
    IntStore& settings() { return *services_.settings; }
    BestStore& best() { return *services_.best; }
    const BestStore& best() const { return *services_.best; }

private:
    bool needsHeldFiles(const std::string& name) const;
    void applyPendingLoad();
    void startBackgroundLoad(const std::string& name);
    void swapIn(Result<SceneDef> def);

    EngineConfig config_;
    std::unique_ptr<IntStore> ownStore_, ownSettings_;
    std::unique_ptr<BestStore> ownBest_;
    std::unique_ptr<Log> ownLog_;
    EngineServices services_;
    Sound sound_;
    SceneLoader loader_;
    ReadAheadPolicy readAhead_;  ///< after the loader it reads with
    Gui gui_;
    std::unique_ptr<Scene> scene_;
    std::future<Result<SceneDef>> background_;
    std::string backgroundName_;
    bool justSwapped_ = false;   ///< a scene came in this frame
    bool holdBackground_ = false;
    double accumulator_ = 0;
    std::uint64_t frames_ = 0;
};

}  // namespace smile

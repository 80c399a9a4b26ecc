#include "platform/Engine.hpp"

#include <algorithm>
#include <chrono>

#include "platform/PictureWarmer.hpp"

namespace smile {

namespace {

// Physics never catches up more than this much game time in one frame, so a long stall (a
// dragged window, a debugger) cannot snowball into ever longer frames.
constexpr double kMaxCatchUp = 0.25;
// A step is due when the accumulated time reaches it within this margin.
constexpr double kStepEpsilon = 1e-9;
#if defined(__EMSCRIPTEN__)
// A page without threads loads the next scene at the start of the frame after the request.
constexpr std::launch kBackgroundLaunch = std::launch::deferred;
#else
constexpr std::launch kBackgroundLaunch = std::launch::async;
#endif

/// The pictures of the scene's visible sprites: what its first frame draws of the world.
std::vector<SpritePicture> shownSpritePictures(const SceneDef& def) {
    std::vector<SpritePicture> shown;
    for (const ObjectDef& o : def.objects)
        if (o.sprite && o.sprite->visible && !o.sprite->asset.empty()) shown.push_back({o.sprite->asset, o.sprite->size, o.sprite->tint});
    return shown;
}

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)), loader_(config_.scenesDir, config_.catalogue, *config_.registry) {
    if (!config_.store) {
        ownStore_ = std::make_unique<MemoryStore>();
        config_.store = ownStore_.get();
    }
    if (!config_.settings) {
        ownSettings_ = std::make_unique<MemoryStore>();
        config_.settings = ownSettings_.get();
    }
    if (!config_.log) {
        ownLog_ = std::make_unique<Log>();
        config_.log = ownLog_.get();
    }
    services_.store = config_.store;
    services_.settings = config_.settings;
    services_.log = config_.log;
    sound_ = Sound(config_.settings, config_.soundOutput, config_.recordSounds);
    services_.sound = &sound_;
    gui_.setSound(&sound_);
    services_.width = std::max(config_.width, 1);
    services_.height = std::max(config_.height, 1);
}

Engine::~Engine() {
    if (background_.valid()) background_.wait();
    scene_.reset();
}

Status Engine::requestScene(const std::string& name) {
    if (!loader_.knows(name)) return Error{"unknown scene '" + name + "': not in the scene catalogue"};
    services_.pendingLoad = name;
    services_.pendingLoadInBackground = false;
    return Ok{};
}

Status Engine::loadSceneNow(const std::string& name) {
    if (!loader_.knows(name)) return Error{"unknown scene '" + name + "': not in the scene catalogue"};
    auto def = loader_.loadByName(name);
    if (!def) return def.error();
    swapIn(std::move(def));
    return Ok{};
}

Status Engine::loadSceneFile(const std::string& path) {
    auto def = loader_.loadFile(path);
    if (!def) return def.error();
    swapIn(std::move(def));
    return Ok{};
}

void Engine::resize(int width, int height) {
    services_.width = std::max(width, 1);
    services_.height = std::max(height, 1);
}

void Engine::applyPendingLoad() {
    if (services_.pendingLoad) {
        std::string name = std::move(*services_.pendingLoad);
        const bool inBackground = services_.pendingLoadInBackground;
        services_.pendingLoad.reset();
        services_.pendingLoadInBackground = false;
        if (inBackground) {
            if (background_.valid()) background_.wait();
            backgroundName_ = name;
            // The loader is read-only and creates behaviours only to validate their fields, so
            // parsing may run off the game thread; the swap stays on it.
            background_ = std::async(kBackgroundLaunch, [this, name] {
                auto def = loader_.loadByName(name);
                if (def && config_.pictures) config_.pictures->warmSprites(def->camera, shownSpritePictures(*def));
                return def;
            });
        } else {
            if (background_.valid()) {
                background_.wait();
                background_ = {};
            }
            swapIn(loader_.loadByName(name));
            return;
        }
    }
    if (background_.valid()) {
        const bool ready = config_.waitForBackgroundLoads ||
                           background_.wait_for(std::chrono::seconds(0)) != std::future_status::timeout;
        if (ready) swapIn(background_.get());
    }
}

void Engine::swapIn(Result<SceneDef> def) {
    if (!def) {
        // The current scene stays: a player is never left without one.
        services_.log->write("scene load failed: " + def.error().message);
        services_.failedLoad = def.error().message;  // so the scene that asked can find a way on
        return;
    }
    services_.failedLoad.reset();
    for (const auto& w : def->warnings) services_.log->write("warning: " + w);
    scene_.reset();  // the old scene's objects and tasks go first
    accumulator_ = 0;
    scene_ = std::make_unique<Scene>(def->name, services_);
    scene_->build(*def, *config_.registry);
}

void Engine::frame(float dt, const InputState& input) {
    applyPendingLoad();
    services_.input = input;
    services_.deltaTime = dt * services_.timeScale;
    services_.gameTime += services_.deltaTime;
    ++frames_;
    if (!scene_) {
        sound_.endFrame(services_.timeScale);
        return;
    }

    accumulator_ = std::min(accumulator_ + static_cast<double>(services_.deltaTime), kMaxCatchUp);
    const double step = config_.fixedStep;
    while (accumulator_ + kStepEpsilon >= step) {
        scene_->physicsStep(config_.fixedStep);
        accumulator_ -= step;
    }
    scene_->updatePhase();
    scene_->taskPhase();
    for (int pass = 0; pass < std::max(config_.guiPassesPerFrame, 1); ++pass) {
        gui_.beginPass(services_.width, services_.height, services_.input);
        scene_->guiPass(gui_);
    }
    gui_.endFrame();
    sound_.endFrame(services_.timeScale);
}

}  // namespace smile

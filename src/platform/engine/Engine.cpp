#include "platform/engine/Engine.hpp"

#include <algorithm>
#include <chrono>
#include <memory>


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

}  // namespace

Engine::Engine(EngineConfig config)
    : config_(std::move(config)),
      loader_(config_.scenesDir, config_.catalogue, *config_.registry),
      readAhead_(config_.pictures, loader_, *config_.registry, config_.heldScene) {
    if (!config_.store) {
        ownStore_ = std::make_unique<MemoryStore>();
        config_.store = ownStore_.get();
    }
    if (!config_.settings) {
        ownSettings_ = std::make_unique<MemoryStore>();
        config_.settings = ownSettings_.get();
    }
    if (!config_.best) {
        ownBest_ = std::make_unique<MemoryBestStore>();
        config_.best = ownBest_.get();
    }
    if (!config_.log) {
        ownLog_ = std::make_unique<Log>();
        config_.log = ownLog_.get();
    }
    services_.store = config_.store;
    services_.settings = config_.settings;
    services_.best = config_.best;
    services_.log = config_.log;
    sound_ = Sound(config_.settings, config_.soundOutput, config_.recordSounds);
    services_.sound = &sound_;
    gui_.setSound(&sound_);
    services_.width = std::max(config_.width, 1);
    services_.height = std::max(config_.height, 1);
}

Engine::~Engine() {
    if (background_.valid()) background_.wait();
    readAhead_.wait();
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

Status Engine::loadSceneText(std::string_view text, const std::string& file, const std::string& name) {
    auto def = loader_.parse(text, file, name);
    if (!def) return def.error();
    swapIn(std::move(def));
    return Ok{};
}

void Engine::resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width != services_.width || height != services_.height) readAhead_.screenResized();
    services_.width = width;
    services_.height = height;
}

void Engine::startBackgroundLoad(const std::string& name) {
    if (background_.valid()) background_.wait();
    backgroundName_ = name;
    // The loader is read-only and the behaviours it makes are only the new scene's prototypes,
    // so parsing may run off the game thread; the swap stays on it.
    background_ = std::async(kBackgroundLaunch, [this, name] {
        auto def = loader_.loadByName(name);
        if (def) readAhead_.warmShown(*def);
        return def;
    });
}

bool Engine::needsHeldFiles(const std::string& name) const {
    return holdBackground_ && std::find(config_.waitForFiles.begin(), config_.waitForFiles.end(), name) !=
                                  config_.waitForFiles.end();
}

bool Engine::waitForNextScene(std::chrono::microseconds most) {
    if (services_.pendingLoad) return true;
    if (!background_.valid() || holdBackground_) return false;
    // A load deferred to its get() (no threads) cannot be waited for; it comes in at the next
    // frame all the same.
    return background_.wait_for(most) == std::future_status::ready;
}

void Engine::applyPendingLoad() {
    if (services_.pendingLoad) {
        std::string name = std::move(*services_.pendingLoad);
        const bool inBackground = services_.pendingLoadInBackground;
        std::optional<std::string> text = std::move(services_.pendingText);
        services_.pendingLoad.reset();
        services_.pendingText.reset();
        services_.pendingLoadInBackground = false;
        if (text) {
            if (background_.valid()) {
                background_.wait();
                background_ = {};
            }
            swapIn(loader_.parse(*text, name + " (the editor's level)", name));
            return;
        }
        if (inBackground || needsHeldFiles(name)) {
            startBackgroundLoad(name);
        } else {
            if (background_.valid()) {
                background_.wait();
                background_ = {};
            }
            swapIn(loader_.loadByName(name));
            // A scene that asks for the next in the background as it starts (the loading
            // screen) has it read while its own first frame is drawn; it still comes in at the
            // next frame at the earliest.
            if (services_.pendingLoad && services_.pendingLoadInBackground) {
                std::string next = std::move(*services_.pendingLoad);
                services_.pendingLoad.reset();
                services_.pendingLoadInBackground = false;
                startBackgroundLoad(next);
            }
            return;
        }
    }
    if (background_.valid() && !holdBackground_) {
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
    justSwapped_ = true;
    readAhead_.comingIn(*def);
    for (const auto& w : def->warnings) services_.log->write("warning: " + w);
    scene_.reset();  // the old scene's objects and tasks go first
    readAhead_.letGoOfScenesAhead(services_.scenesAhead);
    accumulator_ = 0;
    services_.shownGui = nullptr;  // the old scene's buttons are gone with it
    scene_ = std::make_unique<Scene>(def->name, services_);
    scene_->build(*def, *config_.registry);
    readAhead_.shown(std::move(*def));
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
    gui_.setLargeText(config_.settings->get(Gui::kLargeTextKey) != 0);
    for (int pass = 0; pass < std::max(config_.guiPassesPerFrame, 1); ++pass) {
        gui_.beginPass(services_.width, services_.height, services_.input);
        scene_->guiPass(gui_);
    }
    gui_.endFrame();
    services_.shownGui = &gui_.drawList();
    sound_.endFrame(services_.timeScale);
    // Not in a scene's first frame, which has its own pictures to read.
    if (!justSwapped_) readAhead_.afterFrame(scene_->name(), services_.scenesAhead);
    justSwapped_ = false;
}

}  // namespace smile

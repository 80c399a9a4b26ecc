#include "platform/engine/Engine.hpp"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/api/FieldBinder.hpp"
#include "platform/engine/PictureWarmer.hpp"
#include "platform/internal/FieldJson.hpp"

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

/// This thread, and the threads it starts, run only when the processors have nothing else to
/// do: reading ahead must never slow the frames being drawn.
void runBehindFrames() {
#if defined(__linux__)
    constexpr int kLowestPriority = 19;
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), kLowestPriority);
#endif
}

/// The pictures named in a behaviour's picture fields.
class PictureFields final : public FieldVisitor {
public:
    using FieldVisitor::field;
    explicit PictureFields(std::vector<std::string>& out) : out_(out) {}
    void field(std::string_view, Texture& v, Need) override {
        if (!v.asset.empty() && std::find(out_.begin(), out_.end(), v.asset) == out_.end()) out_.push_back(v.asset);
    }

private:
    std::vector<std::string>& out_;
};

/// The pictures named in a behaviour's sprite fields.
class SpriteFields final : public FieldVisitor {
public:
    using FieldVisitor::field;
    explicit SpriteFields(std::vector<std::string>& out) : out_(out) {}
    void field(std::string_view, Sprite& v, Need) override {
        if (!v.asset.empty()) out_.push_back(v.asset);
    }

private:
    std::vector<std::string>& out_;
};

/// What a scene's sprites may change to: the pictures its behaviours name in sprite fields, at
/// the size of their object's sprite (no size when the object has none: drawn on another's),
/// and the pictures of sprites hidden at the start. Each picture once.
std::vector<SpritePicture> changingSprites(const SceneDef& def, const BehaviourRegistry& registry) {
    std::vector<SpritePicture> out;
    std::vector<std::string> named;
    auto add = [&out](const std::string& asset, Vec2 size, Color tint) {
        for (const SpritePicture& p : out)
            if (p.asset == asset && p.size.x == size.x && p.size.y == size.y) return;
        out.push_back({asset, size, tint});
    };
    for (const ObjectDef& o : def.objects) {
        named.clear();
        SpriteFields collect(named);
        for (const BehaviourDef& bd : o.behaviours) {
            std::unique_ptr<Behaviour> b = registry.create(bd.className);
            if (b && applyFields(*b, bd.fields, def.file, nullptr)) b->bindFields(collect);
        }
        const Vec2 size = o.sprite ? o.sprite->size : Vec2{0, 0};
        const Color tint = o.sprite ? o.sprite->tint : Color{};
        for (const std::string& asset : named)
            if (!o.sprite || asset != o.sprite->asset || !o.sprite->visible) add(asset, size, tint);
        if (o.sprite && !o.sprite->visible && !o.sprite->asset.empty()) add(o.sprite->asset, size, tint);
    }
    return out;
}

/// The pictures a scene's behaviours name in their picture fields, each once.
std::vector<std::string> namedPictures(const SceneDef& def, const BehaviourRegistry& registry) {
    std::vector<std::string> pictures;
    PictureFields collect(pictures);
    for (const ObjectDef& o : def.objects)
        for (const BehaviourDef& bd : o.behaviours) {
            std::unique_ptr<Behaviour> b = registry.create(bd.className);
            if (b && applyFields(*b, bd.fields, def.file, nullptr)) b->bindFields(collect);
        }
    return pictures;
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
    if (holding_.valid()) holding_.wait();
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
    width = std::max(width, 1);
    height = std::max(height, 1);
    // The held pictures were stretched to the old size.
    if (width != services_.width || height != services_.height) heldStale_ = true;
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
        if (def && config_.pictures) config_.pictures->warmSprites(def->camera, shownSpritePictures(*def));
        return def;
    });
}

void Engine::holdPictures() {
#if !defined(__EMSCRIPTEN__)  // a page has no thread to read them on
    if (!config_.pictures || !scene_) return;
    const bool heldScene = !config_.heldScene.empty() && heldStale_ && scene_->name() != config_.heldScene;
    if (!heldScene && !shownDef_ && !services_.scenesAhead) return;
    if (holding_.valid() && holding_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout) return;
    if (heldScene) heldStale_ = false;
    std::shared_ptr<const SceneDef> shown = std::move(shownDef_);
    shownDef_.reset();
    std::optional<std::vector<std::string>> ahead = std::move(services_.scenesAhead);
    services_.scenesAhead.reset();
    if (ahead) backdropsHeld_ = !ahead->empty();
    holding_ = std::async(std::launch::async, [this, heldScene, shown, ahead = std::move(ahead)] {
        runBehindFrames();
        if (shown) config_.pictures->holdSprites(shown->camera, changingSprites(*shown, *config_.registry));
        if (ahead) {
            std::vector<SceneSprites> scenes;
            for (const std::string& name : *ahead) {
                if (!loader_.knows(name)) continue;
                auto def = loader_.loadByName(name);
                if (def) scenes.push_back({def->camera, shownSpritePictures(*def), namedPictures(*def, *config_.registry)});
            }
            config_.pictures->holdBackdrops(scenes);
        }
        if (!heldScene) return;
        auto def = loader_.loadByName(config_.heldScene);
        if (def) config_.pictures->holdFullScreen(namedPictures(*def, *config_.registry));
    });
#endif
}

void Engine::applyPendingLoad() {
    if (services_.pendingLoad) {
        std::string name = std::move(*services_.pendingLoad);
        const bool inBackground = services_.pendingLoadInBackground;
        services_.pendingLoad.reset();
        services_.pendingLoadInBackground = false;
        if (inBackground) {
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
    justSwapped_ = true;
    if (def->name == config_.heldScene) {
        // Its pictures are taken at its first draw: wait for them if they are still being read.
        if (holding_.valid()) holding_.wait();
        heldStale_ = true;
    }
    for (const auto& w : def->warnings) services_.log->write("warning: " + w);
    scene_.reset();  // the old scene's objects and tasks go first
    // What the old scene might have led to is let go (taken still, if it comes soon).
    services_.scenesAhead.reset();
    if (backdropsHeld_) services_.scenesAhead.emplace();
    accumulator_ = 0;
    services_.shownGui = nullptr;  // the old scene's buttons are gone with it
    scene_ = std::make_unique<Scene>(def->name, services_);
    scene_->build(*def, *config_.registry);
    // Kept for reading ahead what its sprites may change to, after its first frame.
    if (config_.pictures) shownDef_ = std::make_shared<const SceneDef>(std::move(*def));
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
    services_.shownGui = &gui_.drawList();
    sound_.endFrame(services_.timeScale);
    // Not in a scene's first frame, which has its own pictures to read.
    if (!justSwapped_) holdPictures();
    justSwapped_ = false;
}

}  // namespace smile

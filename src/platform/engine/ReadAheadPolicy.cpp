#include "platform/engine/ReadAheadPolicy.hpp"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>

#include "platform/api/FieldBinder.hpp"
#include "platform/engine/PictureWarmer.hpp"
#include "platform/engine/SceneDef.hpp"
#include "platform/engine/SceneLoader.hpp"
#include "platform/internal/FieldJson.hpp"

namespace smile {

namespace {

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
            if (b && bd.fields && applyFields(*b, bd.fields->json, def.file, nullptr)) b->bindFields(collect);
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
            if (b && bd.fields && applyFields(*b, bd.fields->json, def.file, nullptr)) b->bindFields(collect);
        }
    return pictures;
}

}  // namespace

ReadAheadPolicy::ReadAheadPolicy(PictureWarmer* pictures, const SceneLoader& loader, const BehaviourRegistry& registry,
                                 std::string heldScene)
    : pictures_(pictures), loader_(loader), registry_(registry), heldScene_(std::move(heldScene)) {}

ReadAheadPolicy::~ReadAheadPolicy() { wait(); }

void ReadAheadPolicy::wait() {
    if (holding_.valid()) holding_.wait();
}

void ReadAheadPolicy::warmShown(const SceneDef& def) const {
    if (pictures_) pictures_->warmSprites(def.camera, shownSpritePictures(def));
}

void ReadAheadPolicy::comingIn(const SceneDef& def) {
    if (def.name != heldScene_) return;
    // Its pictures are taken at its first draw. Never waited for: the reading runs behind every
    // other thread, and on a busy machine it may not run for a long while; a picture not read
    // yet is read by the draw, and the reading reads it first of all (see afterFrame).
    heldStale_ = true;
}

void ReadAheadPolicy::letGoOfScenesAhead(std::optional<std::vector<std::string>>& scenesAhead) const {
    scenesAhead.reset();
    if (backdropsHeld_) scenesAhead.emplace();
}

void ReadAheadPolicy::shown(SceneDef&& def) {
    if (pictures_) shownDef_ = std::make_shared<const SceneDef>(std::move(def));
}

void ReadAheadPolicy::afterFrame(const std::string& current, std::optional<std::vector<std::string>>& scenesAhead) {
#if !defined(__EMSCRIPTEN__)  // a page has no thread to read them on
    if (!pictures_) return;
    const bool heldScene = !heldScene_.empty() && heldStale_ && current != heldScene_;
    // Scenes named to come next wait a few frames first; letting them go (none named) does not.
    std::optional<std::vector<std::string>> notYet;
    if (scenesAhead && !scenesAhead->empty()) {
        if (*scenesAhead != aheadWaiting_) {
            aheadWaiting_ = *scenesAhead;
            aheadFrames_ = 0;
            // Another page: its own pictures are read in this frame's draw, and the last page's
            // levels' backdrops (a full screen each) must not sit beside them.
            letGoPending_ = backdropsHeld_ && *scenesAhead != aheadHeld_;
        }
        if (aheadFrames_ < kAheadAfterFrames) {
            ++aheadFrames_;
            notYet = std::move(scenesAhead);
            scenesAhead.reset();
        }
    }
    // Not while the reading thread may be holding them still: then at a later frame, before
    // anything else is read.
    const bool reading = holding_.valid() && holding_.wait_for(std::chrono::seconds(0)) == std::future_status::timeout;
    if (letGoPending_ && !reading) {
        pictures_->letGoOfBackdrops();
        letGoPending_ = backdropsHeld_ = false;
    }
    // What waits goes back for a later frame, whatever this one starts.
    struct PutBack {
        std::optional<std::vector<std::string>>& into;
        std::optional<std::vector<std::string>>& from;
        ~PutBack() {
            if (from) into = std::move(from);
        }
    } putBack{scenesAhead, notYet};
    if (!heldScene && !shownDef_ && !scenesAhead) return;
    if (reading) return;
    if (heldScene) heldStale_ = false;
    std::shared_ptr<const SceneDef> shown = std::move(shownDef_);
    shownDef_.reset();
    std::optional<std::vector<std::string>> ahead = std::move(scenesAhead);
    scenesAhead.reset();
    if (ahead) {
        backdropsHeld_ = !ahead->empty();
        aheadHeld_ = *ahead;
        aheadWaiting_.clear();
        aheadFrames_ = 0;
    }
    holding_ = std::async(std::launch::async, [this, heldScene, shown, ahead = std::move(ahead)] {
        runBehindFrames();
        if (heldScene) {
            auto def = loader_.loadByName(heldScene_);
            if (def) pictures_->holdFullScreen(namedPictures(*def, registry_));
        }
        if (shown) pictures_->holdSprites(shown->camera, changingSprites(*shown, registry_));
        if (ahead) {
            std::vector<SceneSprites> scenes;
            for (const std::string& name : *ahead) {
                if (!loader_.knows(name)) continue;
                auto def = loader_.loadByName(name);
                if (def) scenes.push_back({def->camera, shownSpritePictures(*def), namedPictures(*def, registry_)});
            }
            pictures_->holdBackdrops(scenes);
        }
    });
#else
    (void)current;
    (void)scenesAhead;
#endif
}

}  // namespace smile

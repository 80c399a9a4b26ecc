/*
 * Drives the engine by calls. The constructor wires up the registries and builds the engine, and
 * one of the three start calls then loads a scene. Input given between frames gathers in two
 * places: input_ holds what lasts (pointer, held keys, axes), and the pending members hold what
 * belongs to a single frame. frame(dt) merges both, runs the engine once and clears the one-frame
 * part, so the next frame sees only what is still held.
 */
#include "app/Game.hpp"

#include <algorithm>

#include "app/GameSetup.hpp"
#include "editor/LevelEditor.hpp"
#include "game/LevelStars.hpp"
#include "game/SceneCatalogue.hpp"
#include "game/StoreKeys.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/PadMap.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/sdl/AssetDir.hpp"

namespace smile {

// The engine gets a pointer to registry_, so that member is declared before engine_ and outlives
// it.
Game::Game(GameOptions options) : frameTime_(options.frameTime) {
    resetClassVariables();
    LevelEditor::resetSession();
    registerBehaviours(registry_);
    registerClassVariables(vars_);
    EngineConfig config;
    // Copies just the EngineOptions part; scenesDir and frameTime are GameOptions' own and are
    // handled separately.
    static_cast<EngineOptions&>(config) = options;
    config.scenesDir = options.scenesDir.empty() ? scenesDir() : options.scenesDir;
    config.catalogue = isCatalogueScene;
    config.registry = &registry_;
    config.heldScene = kLoadingScene;
    config.waitForFiles = {kEditorScene};
    engine_ = std::make_unique<Engine>(std::move(config));
}

// Defined here because the header only forward-declares Engine, and unique_ptr needs the complete
// type to delete it.
Game::~Game() = default;

std::vector<DrawnPicture> Game::picturesOfFirstFrame(const std::string& name, int width, int height,
                                                    std::int32_t savedLevel) {
    GameOptions options;
    options.width = width;
    options.height = height;
    // Building this game resets the thread's class-wide variables, so call this only on a thread
    // that has no live Game.
    Game scout(options);
    if (savedLevel != 0) scout.store().set(kSavedLevelKey, savedLevel);
    if (!scout.start(name)) return {};
    scout.frame();
    std::vector<DrawnPicture> pictures;
    // A second size, or a sprite's (no size here), leaves the picture with none.
    auto add = [&pictures](const std::string& asset, int w, int h) {
        if (asset.empty()) return;
        auto it = std::find_if(pictures.begin(), pictures.end(), [&](const DrawnPicture& p) { return p.asset == asset; });
        if (it == pictures.end())
            pictures.push_back({asset, w, h});
        else if (it->width != w || it->height != h)
            it->width = it->height = 0;
    };
    // Sprites enter as 0x0, so one that also appears in the draw list at 200x100 differs from its
    // first entry and stays at 0x0.
    if (const Scene* scene = scout.engine().scene())
        for (const auto& o : scene->objects())
            if (const SpriteRenderer* s = o->spriteRenderer(); s && s->visible && !o->destroyed()) add(s->shown.asset, 0, 0);
    // The casts drop fractions: widths of 99.2 and 99.6 both count as 99 and keep the size.
    for (const DrawEntry& d : scout.engine().drawList())
        if (d.kind != DrawKind::Label) add(d.asset, static_cast<int>(d.rect.w), static_cast<int>(d.rect.h));
    return pictures;
}

Status Game::start(const std::string& name) {
    carryOverOnce();
    return engine_->loadSceneNow(name);
}

Status Game::startFile(const std::string& path) {
    carryOverOnce();
    return engine_->loadSceneFile(path);
}

Status Game::startText(std::string_view text, const std::string& file, const std::string& name) {
    carryOverOnce();
    return engine_->loadSceneText(text, file, name);
}

// Runs before the scene loads, so creation hooks already find the moved keys; later starts skip
// it.
void Game::carryOverOnce() {
    if (carriedOver_) return;
    carriedOver_ = true;
    carryOverStarKeys(engine_->store(), engine_->best());
}

void Game::move(float x, float y) {
    input_.pointerX = x;
    input_.pointerY = y;
}

void Game::press() {
    pendingPress_ = true;
    input_.primaryHeld = true;
}

void Game::release() {
    pendingRelease_ = true;
    input_.primaryHeld = false;
}

// A repeated down for a key still held adds no new press.
void Game::key(const std::string& name, bool down) {
    if (down) {
        // A key let go before the next frame still went down in it.
        if (!input_.keyHeld(name)) pendingKeys_.insert(name);
        input_.keysHeld.insert(name);
    } else {
        input_.keysHeld.erase(name);
    }
}

// Unknown buttons are ignored. A button with no key asks for a pause when it goes down, and its
// release does nothing; the others act as one or two keys.
void Game::pad(const std::string& button, bool down) {
    const PadKey* p = findPadButton(button);
    if (!p) return;
    if (p->key.empty()) {
        if (down) askPause();
        return;
    }
    key(std::string(p->key), down);
    if (!p->alsoKey.empty()) key(std::string(p->alsoKey), down);
}

void Game::axis(const std::string& name, float value) { input_.axes[name] = std::clamp(value, -1.0f, 1.0f); }

void Game::resize(int width, int height) { engine_->resize(width, height); }

void Game::frame(float dt) {
    input_.primaryPressed = pendingPress_;
    input_.primaryReleased = pendingRelease_;
    input_.pauseAsked = pendingPause_;
    pendingPress_ = pendingRelease_ = pendingPause_ = false;
    input_.keysPressed.swap(pendingKeys_);
    pendingKeys_.clear();
    engine_->frame(dt, input_);
    input_.primaryPressed = input_.primaryReleased = input_.pauseAsked = false;
    input_.keysPressed.clear();
}

void Game::frames(long long n) {
    for (long long f = 0; f < n; ++f) frame();
}

// Leaves the gathered input alone: a press() made earlier waits for the next frame(dt).
void Game::frame(float dt, const InputState& input) { engine_->frame(dt, input); }

Scene* Game::scene() { return engine_->scene(); }
const Scene* Game::scene() const { return engine_->scene(); }
const DrawList& Game::draws() const { return engine_->drawList(); }
IntStore& Game::store() { return engine_->store(); }
const IntStore& Game::store() const { return engine_->store(); }
IntStore& Game::settings() { return engine_->settings(); }
BestStore& Game::best() { return engine_->best(); }
bool Game::quitRequested() const { return engine_->quitRequested(); }

}  // namespace smile

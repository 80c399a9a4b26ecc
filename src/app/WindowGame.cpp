#include "app/WindowGame.hpp"

#include "app/LanguageSetup.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <utility>

#include "app/EditorHookup.hpp"
#include "app/Game.hpp"
#include "game/SceneCatalogue.hpp"
#include "game/StoreKeys.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SaveFolderLock.hpp"
#include "platform/engine/SettingsImport.hpp"
#include "platform/engine/SqliteStore.hpp"
#include "platform/sdl/MixerOutput.hpp"
#include "platform/sdl/SavePath.hpp"
#include "platform/sdl/Window.hpp"

namespace smile {

namespace {

constexpr const char* kTitle = "Smile Shot";
// A frame longer than this (a stall, a dragged window) counts as this long, so the game slows
// down rather than jumping ahead.
constexpr float kMaxFrameSeconds = 0.1f;
// The game's own back, which a page's back maps to.
constexpr const char* kBackKey = "escape";
constexpr const char* kNoDisplayHint = ": run the game from a desktop session, or use --headless";

}  // namespace

// Defined here, where Game, Window and MixerOutput are complete types, because the unique_ptr
// members need that to delete them.
WindowGame::WindowGame() = default;
WindowGame::~WindowGame() = default;

Status WindowGame::fail(int status, std::string message) {
    exitStatus_ = status;
    return Error{std::move(message)};
}

Status WindowGame::open(const WindowOptions& options) {
    log_.setSink([](std::string_view line) { std::cout << line << '\n' << std::flush; });

    const std::string firstScene = options.scene.value_or(kMainMenuScene);
    if (!isCatalogueScene(firstScene))
        return fail(kExitBadScene, "unknown scene '" + firstScene + "': not in the scene catalogue");

    // The game keeps running without a save folder; progress then lasts for this run only.
    if (auto dir = resolveSaveDir(options.saveDir)) {
        hookUpEditor(*dir, false);
        auto locked = SaveFolderLock::acquire(*dir, kStoreFileName);
        if (!locked) return fail(kExitSaveFolderBusy, locked.error().message);
        saveFolder_ = std::move(locked.value());
        if (auto s = SqliteStore::open(*dir + "/" + kStoreFileName, log_)) {
            if (options.onStoreCommit) (*s)->setCommitHook(options.onStoreCommit);
            importSettingsFile(*dir + "/" + kSettingsFileName, **s, log_);
            settings_ = &(*s)->settings();
            best_ = &(*s)->best();
            store_ = std::move(s.value());
        }
    } else {
        hookUpEditor(std::nullopt, false);
        log_.write("no save folder: " + dir.error().message + "; progress is kept for this run only");
    }
    if (!store_) store_ = std::make_unique<MemoryStore>();
    if (!settings_) {
        ownSettings_ = std::make_unique<MemoryStore>();
        settings_ = ownSettings_.get();
    }

    hookUpLanguageSwitch();
    startLanguage(options.lang, *settings_, [this](std::string_view line) { log_.write(line); });
    fullscreenSetting_ = settings_->get(kFullscreenKey) != 0;
    restoreFullscreen_ = options.restoreFullscreen;
    canQuit_ = options.canQuit;
    switchFullscreen_ = options.switchFullscreen;
    const bool fullscreen = options.fullscreen || (restoreFullscreen_ && fullscreenSetting_);
    // The first screen's pictures are named and read while the window opens.
    // The player's progress picks the selection's page, and with it the pictures shown.
    auto firstPictures = [firstScene, width = options.width, height = options.height,
                          savedLevel = store_->get(kSavedLevelKey)] {
        return Game::picturesOfFirstFrame(firstScene, width, height, savedLevel);
    };
    auto opened = Window::open(kTitle, options.width, options.height, fullscreen, log_, firstPictures);
    if (!opened && opened.error().message == Window::kNoDisplay)
        return fail(kExitNoWindow, std::string(Window::kNoDisplay) + kNoDisplayHint);
    if (!opened) return fail(kExitNoWindow, opened.error().message);
    window_ = std::move(opened.value());
    if (options.fullscreen) settings_->set(kFullscreenKey, 1);

    GameOptions setup;
    setup.store = store_.get();
    setup.settings = settings_;
    setup.best = best_;
    setup.log = &log_;
    setup.width = window_->width();
    setup.height = window_->height();
    setup.waitForBackgroundLoads = false;
    setup.pictures = &window_->pictures();
    game_ = std::make_unique<Game>(setup);
    if (Status s = game_->start(firstScene); !s) return fail(kExitBadScene, s.error().message);
    if (options.filesArriving) game_->engine().holdBackgroundLoads(true);

    last_ = SDL_GetPerformanceCounter();
    return Ok{};
}

Engine& WindowGame::engine() { return game_->engine(); }

bool WindowGame::finished() const { return window_->quitRequested() || (canQuit_ && game_->quitRequested()); }

void WindowGame::filesArrived(bool levelFilesHere) {
    speakWantedLanguage();
    window_->filesArrived();
    if (levelFilesHere) game_->engine().holdBackgroundLoads(false);
}

void WindowGame::fullscreenChanged(bool on) {
    if ((settings_->get(kFullscreenKey) != 0) != on) settings_->set(kFullscreenKey, on ? 1 : 0);
    fullscreenSetting_ = on;
}

bool WindowGame::step() {
    if (finished()) return false;
    window_->pollEvents(input_);
    if (std::exchange(backAsked_, false)) input_.keysHeld.insert(kBackKey);
    input_.pauseAsked = std::exchange(pauseAsked_, false) || input_.pauseAsked;  // or the controller's start
    game_->resize(window_->width(), window_->height());
    const Uint64 now = SDL_GetPerformanceCounter();
    float dt = std::min(static_cast<float>(now - last_) / static_cast<float>(SDL_GetPerformanceFrequency()),
                        kMaxFrameSeconds);
    // The time away (a hidden page's) is not played.
    if (input_.pauseAsked) dt = 0;
    last_ = now;
    game_->frame(dt, input_);
    const bool wantFullscreen = settings_->get(kFullscreenKey) != 0;
    if (restoreFullscreen_ ? wantFullscreen != window_->fullscreen() : wantFullscreen != fullscreenSetting_) {
        if (switchFullscreen_)
            switchFullscreen_(wantFullscreen);
        else
            window_->setFullscreen(wantFullscreen);
    }
    fullscreenSetting_ = wantFullscreen;
    window_->present(game_->scene(), game_->draws(), [this](std::chrono::microseconds most) {
        return game_->engine().waitForNextScene(most);
    });
    // The audio device opens once the first frame is shown, so looking for one (a few
    // milliseconds, more on a machine without sound) never delays the first picture.
    if (!soundOpened_) {
        soundOpened_ = true;
        sound_ = MixerOutput::open(log_);
        game_->engine().sound().setOutput(sound_.get());
    }
    return !finished();
}

}  // namespace smile

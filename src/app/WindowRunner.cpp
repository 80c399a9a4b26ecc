#include "app/WindowRunner.hpp"

#include <SDL2/SDL.h>

#include <algorithm>
#include <iostream>

#include "app/GameSetup.hpp"
#include "frontend/SceneCatalogue.hpp"
#include "platform/Engine.hpp"
#include "platform/FileStore.hpp"
#include "platform/SqliteStore.hpp"
#include "platform/sdl/SavePath.hpp"
#include "platform/sdl/Window.hpp"

namespace smile {

namespace {

constexpr const char* kTitle = "Smile Shot";
constexpr const char* kFirstScene = "Main_Menu";
constexpr const char* kFullscreenKey = "fullscreen";
// A frame longer than this (a stall, a dragged window) counts as this long, so the game slows
// down rather than jumping ahead.
constexpr float kMaxFrameSeconds = 0.1f;

}  // namespace

int runWindow(const WindowOptions& options) {
    Log log;
    log.setSink([](std::string_view line) { std::cout << line << '\n' << std::flush; });

    const std::string firstScene = options.scene.value_or(kFirstScene);
    if (!isCatalogueScene(firstScene)) {
        std::cerr << "unknown scene '" << firstScene << "': not in the scene catalogue\n";
        return 2;
    }

    // The game keeps running without a save folder; progress then lasts for this run only.
    std::unique_ptr<IntStore> store, settings;
    if (auto dir = resolveSaveDir(options.saveDir)) {
        if (auto s = SqliteStore::open(*dir + "/" + kStoreFileName, log)) store = std::move(s.value());
        if (auto s = FileStore::open(*dir + "/" + kSettingsFileName, log)) settings = std::move(s.value());
    } else {
        log.write("no save folder: " + dir.error().message + "; progress is kept for this run only");
    }
    if (!store) store = std::make_unique<MemoryStore>();
    if (!settings) settings = std::make_unique<MemoryStore>();

    const bool fullscreen = options.fullscreen || settings->get(kFullscreenKey) != 0;
    auto opened = Window::open(kTitle, options.width, options.height, fullscreen, log);
    if (!opened) {
        std::cerr << opened.error().message << '\n';
        return 1;
    }
    Window& window = *opened.value();
    if (options.fullscreen) settings->set(kFullscreenKey, 1);

    resetClassVariables();
    BehaviourRegistry registry;
    VarRegistry vars;
    registerBehaviours(registry);
    registerClassVariables(vars);

    EngineConfig config;
    config.scenesDir = SMILE_SCENES_DIR;
    config.catalogue = isCatalogueScene;
    config.registry = &registry;
    config.store = store.get();
    config.settings = settings.get();
    config.log = &log;
    config.width = window.width();
    config.height = window.height();
    config.waitForBackgroundLoads = false;
    Engine engine(config);
    if (Status s = engine.loadSceneNow(firstScene); !s) {
        std::cerr << s.error().message << '\n';
        return 2;
    }

    InputState input;
    Uint64 last = SDL_GetPerformanceCounter();
    while (!window.quitRequested() && !engine.quitRequested()) {
        window.pollEvents(input);
        engine.resize(window.width(), window.height());
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = std::min(static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency()),
                                  kMaxFrameSeconds);
        last = now;
        engine.frame(dt, input);
        const bool wantFullscreen = settings->get(kFullscreenKey) != 0;
        if (wantFullscreen != window.fullscreen()) window.setFullscreen(wantFullscreen);
        window.present(engine.scene(), engine.drawList());
    }
    return 0;
}

}  // namespace smile

#include "app/Screenshot.hpp"

#include <memory>
#include <iostream>

#include "platform/sdl/OffscreenRenderer.hpp"

namespace smile {

ScreenshotFn screenshotToPng() {
    // Made on the first screenshot and kept for the run, so repeated shots reuse its caches.
    struct Shared {
        Log log;
        std::unique_ptr<OffscreenRenderer> renderer;
    };
    auto shared = std::make_shared<Shared>();
    shared->log.setSink([](std::string_view line) { std::cerr << line << '\n'; });
    return [shared](const std::string& path, const Scene* scene, const DrawList& draws, int width,
                    int height) -> Status {
        if (!shared->renderer) shared->renderer = std::make_unique<OffscreenRenderer>(shared->log);
        shared->renderer->render(scene, draws, width, height);
        return shared->renderer->savePng(path);
    };
}

}  // namespace smile

#include "app/Screenshot.hpp"

namespace smile {

ScreenshotFn screenshotToPng() {
    return [](const std::string&, const Scene*, const DrawList&, int, int) -> Status {
        return Error{"the off-screen renderer is not linked into this build yet"};
    };
}

}  // namespace smile

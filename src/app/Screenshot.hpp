#pragma once
// Screenshots of headless runs, through the off-screen software renderer.

#include "app/HeadlessRunner.hpp"

namespace smile {

/// A screenshot function for the headless runner; it keeps one off-screen renderer for the run.
ScreenshotFn screenshotToPng();

}  // namespace smile

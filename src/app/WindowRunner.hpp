#pragma once
// The game in a window: real time, mouse and touch, the progress store on disk.

#include "app/WindowOptions.hpp"

namespace smile {

/// Runs until the player quits. Returns the process exit status.
int runWindow(const WindowOptions& options);

}  // namespace smile

#pragma once
// Desktop fullscreen on an X server with no window manager: SDL asks the window manager to fill
// the display and then believes the window does, while the window keeps its old size.

#include <SDL2/SDL.h>

#include <optional>
#include <utility>

namespace smile {

/// When `window` is on X11 with no window manager running and its real size differs from the
/// size SDL believes it has, moves and resizes it to that size (which the server applies at
/// once), so drawing, layout and pointer all agree. Does nothing anywhere else; returns whether
/// it moved the window.
bool fitBareX11Window(SDL_Window* window);

/// The size the X server gives `window` (width, height), asked of the server; nothing when the
/// window is not on X11.
std::optional<std::pair<int, int>> x11WindowSize(SDL_Window* window);

}  // namespace smile

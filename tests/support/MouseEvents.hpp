#pragma once
// Mouse events as SDL delivers them to a window, for tests that drive the window loop.

#include <SDL2/SDL.h>

namespace smile::test {

inline SDL_Event mouseMotion(Uint32 windowId, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

/// `type` is SDL_MOUSEBUTTONDOWN or SDL_MOUSEBUTTONUP of the left button.
inline SDL_Event mouseButton(Uint32 windowId, Uint32 type, Sint32 x, Sint32 y) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

}  // namespace smile::test

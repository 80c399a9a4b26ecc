/*
 * Opens one WindowGame and steps it until it ends; a failed open prints its message and skips the
 * loop.
 */
#include "app/WindowRunner.hpp"

#include <iostream>

#include "app/WindowGame.hpp"
#include "platform/api/Result.hpp"

namespace smile {

int runWindow(const WindowOptions& options) {
    WindowGame game;
    if (Status s = game.open(options); !s) {
        std::cerr << s.error().message << '\n';
        return game.exitStatus();
    }
    while (game.step()) {
    }
    return game.exitStatus();
}

}  // namespace smile

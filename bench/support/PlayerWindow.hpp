#pragma once
// The game as a player runs it, for the start-up benchmark's children: the window loop of the
// game itself (WindowGame: the save folder, the renderer check, sound, frames paced by the
// window), driven by taps put into SDL's event queue as the display sends them, on buttons found
// in the last frame's draw list.
//
// One PlayerWindow at a time, on the thread that opened it.

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "app/WindowGame.hpp"
#include "platform/api/DrawList.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/Scene.hpp"

namespace smile::bench {

class PlayerWindow {
public:
    using Clock = std::chrono::steady_clock;
    /// A screen that takes longer than this to come has failed.
    static constexpr auto kMostWait = std::chrono::seconds(10);

    bool open(const WindowOptions& options) { return game_.open(options).ok(); }

    /// One iteration of the game's loop; false when the game ended.
    bool step() { return game_.step(); }
    bool steps(int n) {
        for (int i = 0; i < n; ++i)
            if (!step()) return false;
        return true;
    }
    /// Steps until `done` holds after one (true), or kMostWait passed or the game ended (false).
    bool until(const std::function<bool()>& done) {
        for (const auto giveUp = Clock::now() + kMostWait; Clock::now() < giveUp;) {
            if (!step()) return false;
            if (done()) return true;
        }
        return false;
    }
    bool untilScene(const std::string& name) {
        return until([&] { return sceneName() == name; });
    }

    std::string sceneName() {
        const Scene* s = game_.engine().scene();
        return s ? s->name() : std::string();
    }

    /// The button drawn last frame whose designer field is `name` (or whose name starts with it,
    /// `prefix`), its centre in `x`, `y`; false when none was drawn.
    bool findButton(const std::string& name, float& x, float& y, bool prefix = false) {
        const DrawList& draws = game_.engine().drawList();
        const auto it = std::find_if(draws.begin(), draws.end(), [&](const DrawEntry& d) {
            return d.kind == DrawKind::Button && (prefix ? d.name.rfind(name, 0) == 0 : d.name == name);
        });
        if (it == draws.end()) return false;
        x = it->rect.x + it->rect.w / 2;
        y = it->rect.y + it->rect.h / 2;
        return true;
    }

    /// Presses over the button, a frame, and lets go: the release goes into the next step.
    bool pressOn(const std::string& name, bool prefix = false) {
        float x = 0, y = 0;
        if (!findButton(name, x, y, prefix)) return false;
        x_ = static_cast<Sint32>(x);
        y_ = static_cast<Sint32>(y);
        push(SDL_MOUSEMOTION);
        push(SDL_MOUSEBUTTONDOWN);
        return step();
    }
    void release() { push(SDL_MOUSEBUTTONUP); }
    /// A whole tap, its release taken by the step after it.
    bool tap(const std::string& name, bool prefix = false) {
        if (!pressOn(name, prefix)) return false;
        release();
        return step();
    }
    /// The game's own back (escape), held for a step.
    bool back() {
        game_.askBack();
        return step();
    }

    WindowGame& game() { return game_; }

private:
    void push(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x_;
            e.motion.y = y_;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x_;
            e.button.y = y_;
        }
        SDL_PushEvent(&e);
    }

    WindowGame game_;
    Sint32 x_ = 0, y_ = 0;
};

}  // namespace smile::bench

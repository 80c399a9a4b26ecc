#pragma once
// Turns SDL's input events into the game's per-frame InputState.
//
// Touch is read through SDL's mouse emulation only (those mouse events carry SDL_TOUCH_MOUSEID)
// and finger events are ignored, so one touch counts once whether or not the platform also
// sends finger events for it. Only the left button is the primary button.
// A game controller's buttons arrive as the keys they stand for (PadMap.hpp), its sticks and
// triggers as axes.

#include <SDL2/SDL.h>

#include <vector>

#include "platform/api/Input.hpp"

namespace smile {

class EventInput {
public:
    EventInput() = default;
    EventInput(const EventInput&) = delete;
    EventInput& operator=(const EventInput&) = delete;
    /// Closes the controllers it opened.
    ~EventInput() { closePads(); }
    /// Lets go of the controllers, before their subsystem stops.
    void closePads();
    /// Starts a frame: forgets the last frame's presses and release, keeps what is held.
    void beginFrame();
    /// Reads one event; events that are not input are ignored.
    void handle(const SDL_Event& event);
    /// Output pixels per window coordinate, for screens whose renderer output is larger than
    /// the window's size in coordinates (high-DPI). Values that are not positive count as 1.
    void setPointerScale(float x, float y);

    const InputState& state() const { return state_; }

private:
    void movePointer(Sint32 x, Sint32 y);
    /// A controller's button as the key it stands for; start asks for a pause.
    void padButton(Uint8 button, bool down);

    /// Opened on being plugged in (also those in at the start), closed on being pulled out.
    std::vector<SDL_GameController*> pads_;

    InputState state_;
    float scaleX_ = 1, scaleY_ = 1;
};

}  // namespace smile

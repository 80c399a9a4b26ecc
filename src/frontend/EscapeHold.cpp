#include "frontend/EscapeHold.hpp"

namespace smile {

namespace {
constexpr const char* kEscape = "escape";
}

bool EscapeHold::held(const InputState& input) {
    // A key that went down this frame was up before it, on this screen; but not on the screen's
    // first frame, whose input may have begun on the screen before.
    if (!input.keyHeld(kEscape) || (input.keyPressed(kEscape) && framesSeen_)) seenUp_ = true;
    framesSeen_ = true;
    return input.keyDown(kEscape) && seenUp_;
}

}  // namespace smile

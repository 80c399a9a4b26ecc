/*
 * Ignores escape until one call finds it up, a latch nothing here clears.
 */
#include "frontend/EscapeHold.hpp"

namespace smile {

namespace {
constexpr const char* kEscape = "escape";
}

bool EscapeHold::held(const InputState& input) {
    const bool down = input.keyHeld(kEscape);
    if (!down) seenUp_ = true;
    return down && seenUp_;
}

}  // namespace smile

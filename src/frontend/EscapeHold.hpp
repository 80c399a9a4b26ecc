#pragma once
// The escape key as the menus read it: held, not pressed, but only a hold that began on this
// screen. Without that, one press that leaves the selection screen for the main menu would
// still be held there on the next frame and quit the game.

#include "platform/api/Input.hpp"

namespace smile {

class EscapeHold {
public:
    /// Call once per frame. True on every frame escape is held or tapped, once it has been seen
    /// up at least once since this screen appeared.
    bool held(const InputState& input);

private:
    bool seenUp_ = false;
    bool framesSeen_ = false;  ///< held() was called before on this screen
};

}  // namespace smile

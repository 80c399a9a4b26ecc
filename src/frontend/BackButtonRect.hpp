#pragma once
// The one place of every front-end back button: the main menu's windows, the selection screen
// and the setting and store screens all put theirs in the bottom-left corner, slightly past the
// left edge.

#include "platform/api/Math.hpp"

namespace smile {

/// (W/2 - W/1.98, H/2 + H/2.95, W/4.5, H/4.9) for a screen of W x H pixels.
constexpr Rect backButtonRect(int W, int H) {
    return {W / 2 - W / 1.98f, H / 2 + H / 2.95f, W / 4.5f, H / 4.9f};
}

}  // namespace smile

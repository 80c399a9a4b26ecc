#pragma once
// What one GUI pass asked to draw, in order. Renderers consume it; headless runs print it.

#include <string>
#include <vector>

#include "platform/api/Assets.hpp"
#include "platform/api/Math.hpp"

namespace smile {

enum class DrawKind { Picture, Button, Label };

enum class ButtonLook { Normal, Hover, Pressed };

struct DrawEntry {
    DrawKind kind = DrawKind::Picture;
    std::string name;   ///< designer field name: "gameWin", "level073", "font01"
    Rect rect;          ///< as the GUI computed it, unrounded
    std::string text;   ///< labels only
    std::string asset;  ///< picture/button: the image to draw (look already chosen)
    LabelStyle label;   ///< labels only
    bool onTop = false;  ///< drawn after every entry without it, whatever its place in the list
    /// Buttons only: when set, the art shows only inside `shownIn` (parts of `rect`, perhaps
    /// none), the rest being covered by buttons handled before it.
    bool partlyShown = false;
    std::vector<Rect> shownIn;
    bool operator==(const DrawEntry&) const = default;
};

using DrawList = std::vector<DrawEntry>;

}  // namespace smile

#pragma once
// Designer-set references to art. Each carries the name of the designer field it was
// loaded into, so draw lists and dumps can say which field is shown ("gameWin", "angry").
// The art itself is resolved by name in the renderers; headless runs never load it.

#include <string>

#include "platform/api/Math.hpp"

namespace smile {

/// A picture asset: `asset` names a PNG in the asset folder, without extension.
struct Texture {
    std::string field;
    std::string asset;
};

/// A picture shown by a sprite renderer. Read, dumped and drawn as any texture is; the name
/// only says where it goes.
using Sprite = Texture;

/// Images for a button's three looks. A scene may give one name N, meaning N, N_hover, N_pressed.
struct ButtonStyle {
    std::string field;
    std::string normal, hover, pressed;
};

enum class TextAlign { Left, Center, Right };
enum class TextVerticalAlign { Top, Middle, Bottom };

/// Text look for labels. `size` is the font height as a fraction of the label rectangle's height,
/// so text follows the screen size.
struct LabelStyle {
    std::string field;
    std::string font = "DejaVuSans-Bold";
    float size = 0.5f;
    Color color{};
    TextAlign align = TextAlign::Center;
    TextVerticalAlign valign = TextVerticalAlign::Middle;
    /// When above 0: the font height as a fraction of the screen's height, in place of `size`,
    /// so one style reads the same in rectangles of different heights.
    float screenSize = 0;
    /// Smaller text where it would run out of its rectangle's width (a line whose words change
    /// with the language).
    bool shrinkToFit = false;

    bool operator==(const LabelStyle&) const = default;
};

/// A template object of the scene, copied in by `SceneContext::instantiate`.
struct Template {
    std::string field;
    std::string name;
};

}  // namespace smile

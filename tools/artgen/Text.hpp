#pragma once
// Bold cartoon lettering: DejaVu Sans Bold (Droid Sans Fallback for the letters it lacks), a thick ink rim and a soft drop, so words stay
// readable over any background and down to a 480-pixel-high screen.

#include <cairo.h>

#include <string>

#include "Color.hpp"
#include "Palette.hpp"

namespace artgen {

enum class Align { Left, Center, Right };

struct TextStyle {
    double size = 64;                 // font size in logical units
    Color fill = palette::kWhite;
    Color rim = palette::kInk;
    double rimWidth = 0.16;           // as a fraction of the size; 0 draws no rim
    double dropOffset = 0.06;         // drop shadow offset, fraction of the size; 0 for none
    Color drop = withAlpha(palette::kInk, 0.35);
    Align align = Align::Center;
    double maxWidth = 0;              // shrink the size until the text fits; 0 for no limit
};

/// Titles and big words: `fill` over a thinner rim and a longer drop, `size` a share of the
/// picture's height H.
TextStyle heading(double H, double size, Color fill = palette::kWhite);
/// Running text on a light card: ink, no rim, no drop.
TextStyle prose(double H, double size);

/// Draws one line of text. (x, y) is the anchor given by `align`, y the vertical middle of the
/// capital letters, so labels centre on buttons whatever their letters.
void drawText(cairo_t* cr, const std::string& text, double x, double y, TextStyle style);

/// Width of one line of text at the given size.
double textWidth(cairo_t* cr, const std::string& text, double size);

/// Word-wraps `text` into lines no wider than `width`, drawn left-aligned from (x, top).
/// Returns the height used. When `room` is above 0 and the lines take more height, the size is
/// stepped down until they fit; one that still does not fit at kLeastParagraphShrink of its
/// size, or a line wider than `width` (one long word), is noted as a problem of the picture.
double drawParagraph(cairo_t* cr, const std::string& text, double x, double top, double width,
                     TextStyle style, double lineSpacing = 1.25, double room = 0);

/// A one-line text squeezed to `factor` of its size to fit is still read; below kLeastShrink
/// it is noted as too long for its room. (The small next button's "NEXT" already sits at
/// about half its size in English.)
inline constexpr double kLeastShrink = 0.35;
inline constexpr double kLeastParagraphShrink = 0.75;
void checkShrink(const std::string& text, double factor);

}  // namespace artgen

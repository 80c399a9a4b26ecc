/*
 * Measures, places and paints lettering through cairo's text calls. drawText settles the size and
 * position first, then takes the glyph outlines as a path and paints them in layers: drop, rim,
 * fill. drawParagraph breaks text into lines with the same measurement and hands each line to
 * drawText. Measuring selects the font on the context and leaves it selected, and drawing replaces
 * the caller's current path.
 */
#include "Text.hpp"

#include <cmath>
#include <sstream>
#include <vector>

#include "Shapes.hpp"

namespace artgen {

namespace {

constexpr const char* kFontFamily = "DejaVu Sans";
constexpr double kCapHeightRatio = 0.73;  // DejaVu Sans capitals stand about 0.73 em high

void useFont(cairo_t* cr, double size) {
    cairo_select_font_face(cr, kFontFamily, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

}  // namespace

double textWidth(cairo_t* cr, const std::string& text, double size) {
    useFont(cr, size);
    cairo_text_extents_t e;
    cairo_text_extents(cr, text.c_str(), &e);
    // The advance is how far the pen moves, not the extent of the ink, so spaces at the ends count
    // too.
    return e.x_advance;
}

namespace {

constexpr int kRimStamps = 24;  // directions the glyphs are stamped in to grow their rim

// Fills the glyph path grown by `rim` in every direction. Stroking the glyph outline with a
// wide pen leaves holes at tight inner corners (worse under a squeezed canvas); stamping the
// filled glyphs around two rings has no such holes.
void fillGrown(cairo_t* cr, cairo_path_t* glyphs, double dx, double dy, double rim) {
    // The outer ring sets the rim's reach, and the half-way ring fills the space inside it when
    // the rim is wider than the strokes.
    for (double ring : {1.0, 0.5}) {
        for (int k = 0; k < kRimStamps; ++k) {
            const double a = 2 * 3.14159265358979 * k / kRimStamps;
            cairo_save(cr);
            cairo_translate(cr, dx + ring * rim * std::cos(a), dy + ring * rim * std::sin(a));
            cairo_new_path(cr);
            cairo_append_path(cr, glyphs);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

}  // namespace

void drawText(cairo_t* cr, const std::string& text, double x, double y, TextStyle style) {
    if (style.maxWidth > 0) {
        // The rim sticks out on both sides, so it counts twice. Text and rim both grow with the
        // size, so one scaling is enough: at size 100 with a rim of 0.1, a text 380 wide needs
        // 400, and a limit of 200 gives size 50.
        const double w = textWidth(cr, text, style.size) + style.size * style.rimWidth * 2;
        if (w > style.maxWidth) style.size *= style.maxWidth / w;
    }
    // Measured again because the size may just have shrunk.
    const double width = textWidth(cr, text, style.size);
    double left = x;
    if (style.align == Align::Center) left = x - width / 2;
    if (style.align == Align::Right) left = x - width;
    // Puts the middle of the capitals on y: at size 100 they are 73 high, so the baseline lies
    // 36.5 below y.
    const double baseline = y + style.size * kCapHeightRatio / 2;

    cairo_save(cr);
    useFont(cr, style.size);
    cairo_new_path(cr);
    cairo_move_to(cr, left, baseline);
    cairo_text_path(cr, text.c_str());
    // The copy lets one outline serve all the layers, as each fill clears the current path. It is
    // ours to destroy.
    cairo_path_t* glyphs = cairo_copy_path(cr);
    cairo_new_path(cr);
    const double rim = style.size * style.rimWidth;
    if (style.dropOffset > 0) {
        setColor(cr, style.drop);
        fillGrown(cr, glyphs, 0, style.size * style.dropOffset, rim);
    }
    if (rim > 0) {
        setColor(cr, style.rim);
        fillGrown(cr, glyphs, 0, 0, rim);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, glyphs);
    setColor(cr, style.fill);
    cairo_fill(cr);
    cairo_path_destroy(glyphs);
    cairo_restore(cr);
}

double drawParagraph(cairo_t* cr, const std::string& text, double x, double top, double width,
                     TextStyle style, double lineSpacing) {
    std::istringstream words(text);
    std::vector<std::string> lines;
    std::string word, line;
    // Reading by words treats any run of spaces or line breaks as one gap, so breaks in the text
    // are not kept.
    while (words >> word) {
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A single word wider than the limit still gets a line of its own and sticks out; the
        // check for an empty line keeps blank lines from being added before it.
        if (!line.empty() && textWidth(cr, candidate, style.size) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);

    style.align = Align::Left;
    // No limit per line, or a long line would shrink and differ in size from its neighbours.
    style.maxWidth = 0;
    // drawText takes the middle of a line, hence the half step below: size 40 at 1.25 gives steps
    // of 50, with middles at 25, 75 and 125 and a returned height of 150 for three lines.
    const double step = style.size * lineSpacing;
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(cr, lines[i], x, top + step * (i + 0.5), style);
    return step * lines.size();
}

TextStyle heading(double H, double size, Color fill) {
    TextStyle t;
    t.size = H * size;
    t.fill = fill;
    t.rimWidth = 0.12;
    t.dropOffset = 0.07;
    return t;
}

TextStyle prose(double H, double size) {
    TextStyle t;
    t.size = H * size;
    t.fill = palette::kInk;
    // Zero here and in the drop makes drawText skip both stamped layers and paint only the fill.
    t.rimWidth = 0;
    t.dropOffset = 0;
    return t;
}

}  // namespace artgen

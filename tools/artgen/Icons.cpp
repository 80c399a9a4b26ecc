/*
 * Draws button glyphs as light shapes over a thick ink rim. Each icon lays out its path in
 * fractions of s around (cx, cy), so it scales with the button, then hands it to rimAndFill for
 * closed shapes or rimmedLine for open ones; the letter icons go through drawText, and the padlock
 * paints with colours of its own. Ink goes down before the light colour in the shared helpers, and
 * parts painted later hide the ends of earlier ones. Line caps, joins, widths and colours stay set
 * on the caller's context.
 */
#include "Icons.hpp"

#include <cmath>
#include <numbers>
#include <utility>

#include "Palette.hpp"
#include "Shapes.hpp"
#include "Text.hpp"

namespace artgen {

namespace {

using namespace palette;

// The stroke is centred on the outline, so half of it shows outside: at size 100 the rim is 16
// wide and 8 of that is visible.
constexpr double kRimRatio = 0.16;  // ink rim of a glyph, relative to its size

// Fills the current path white over a thick ink rim.
void rimAndFill(cairo_t* cr, double size, Color fill = kWhite) {
    // The ink must come first, as the fill then covers its inner half and the shape keeps its full
    // size. The path has to survive this stroke, because the fill uses it again.
    strokeKeep(cr, kInk, size * kRimRatio);
    setColor(cr, fill);
    cairo_fill(cr);
}

// Strokes the current path as a white line with an ink rim.
void rimmedLine(cairo_t* cr, double size, double width) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Adds 0.08 * size of ink on each side of the white line, the same rim that rimAndFill leaves.
    // The round cap carries it around the ends too.
    strokeKeep(cr, kInk, width + size * kRimRatio);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void glyph(cairo_t* cr, const char* text, double cx, double cy, double size) {
    TextStyle t;
    t.size = size * 1.3;
    // The rim is a share of the text size, so 1.3 is divided out again: 0.08 / 1.3 of a text 1.3 *
    // size high is 0.08 * size, matching the drawn icons.
    t.rimWidth = kRimRatio / 2 / 1.3;  // drawText strokes twice its rim, half of it outside
    t.dropOffset = 0;
    drawText(cr, text, cx, cy, t);
}

}  // namespace

void iconPlay(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 0.36 * s, cy - 0.48 * s);
    cairo_line_to(cr, cx + 0.46 * s, cy);
    cairo_line_to(cr, cx - 0.36 * s, cy + 0.48 * s);
    cairo_close_path(cr);
    // Rounds the rim at the three corners, where a mitred join would stick out in spikes.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    rimAndFill(cr, s);
}

void iconQuestion(cairo_t* cr, double cx, double cy, double s) { glyph(cr, "?", cx, cy, s); }

void iconInfo(cairo_t* cr, double cx, double cy, double s) { glyph(cr, "i", cx, cy, s); }

void iconFacebook(cairo_t* cr, double cx, double cy, double s) { glyph(cr, "f", cx, cy, s); }

void iconGear(cairo_t* cr, double cx, double cy, double s) {
    constexpr int kTeeth = 8;
    const double outer = 0.5 * s, inner = 0.38 * s;
    cairo_new_path(cr);
    for (int i = 0; i < kTeeth * 4; ++i) {
        // Four points to a tooth, 32 in all and 11.25 degrees apart. Points 1 and 2 lie on the
        // outer radius and 3 and 0 on the inner one, so tooth tops, gaps and slanted flanks each
        // take one step. The first cairo_line_to acts as a move, since the path is empty.
        const double a = i * 2 * std::numbers::pi / (kTeeth * 4);
        const double r = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    circle(cr, cx, cy, 0.15 * s);
    // The hub is part of the same path, and even-odd filling leaves it open because it lies inside
    // two outlines. The rim also eats 0.08 * s into it, so a hole of radius 0.07 * s remains.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    rimAndFill(cr, s);
    // Back to cairo's default, or shapes drawn later on this context would be filled by the
    // even-odd rule.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void iconBag(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    // With y pointing down, the angles from pi to 2 pi give the upper half of the circle. The
    // handle ends level with the top of the body, which is painted next and covers them.
    cairo_arc(cr, cx, cy - 0.2 * s, 0.2 * s, std::numbers::pi, 2 * std::numbers::pi);
    rimmedLine(cr, s, 0.08 * s);
    cairo_new_path(cr);
    roundedRect(cr, cx - 0.4 * s, cy - 0.2 * s, 0.8 * s, 0.68 * s, 0.12 * s);
    rimAndFill(cr, s);
    circle(cr, cx, cy + 0.12 * s, 0.09 * s);
    setColor(cr, kPurple);
    cairo_fill(cr);
}

namespace {
// Builds the outline only; the caller paints it. dir must be 1 for right or -1 for left: it
// multiplies the x offsets and so mirrors the arrow. The shaft is 0.28 * s high, the head 0.84 *
// s.
void arrowPath(cairo_t* cr, double cx, double cy, double s, double dir) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - dir * 0.45 * s, cy - 0.14 * s);
    cairo_line_to(cr, cx + dir * 0.02 * s, cy - 0.14 * s);
    cairo_line_to(cr, cx + dir * 0.02 * s, cy - 0.42 * s);
    cairo_line_to(cr, cx + dir * 0.5 * s, cy);
    cairo_line_to(cr, cx + dir * 0.02 * s, cy + 0.42 * s);
    cairo_line_to(cr, cx + dir * 0.02 * s, cy + 0.14 * s);
    cairo_line_to(cr, cx - dir * 0.45 * s, cy + 0.14 * s);
    cairo_close_path(cr);
}
}  // namespace

void iconArrowRight(cairo_t* cr, double cx, double cy, double s) {
    arrowPath(cr, cx, cy, s, 1);
    rimAndFill(cr, s);
}

void iconArrowLeft(cairo_t* cr, double cx, double cy, double s) {
    arrowPath(cr, cx, cy, s, -1);
    rimAndFill(cr, s);
}

void iconRestart(cairo_t* cr, double cx, double cy, double s) {
    // A clockwise loop with a gap at the top and the arrow head at its end.
    const double r = 0.34 * s;
    // Angles run clockwise on screen, from -54 to about 220 degrees. That leaves a gap of some 86
    // degrees around the top, slightly to the left.
    const double start = -std::numbers::pi * 0.3, end = std::numbers::pi * 1.22;
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, start, end);
    rimmedLine(cr, s, 0.13 * s);
    const double ex = cx + r * std::cos(end), ey = cy + r * std::sin(end);
    // The derivative of (cos, sin), which is the direction the arc is heading in when it stops.
    const double tx = -std::sin(end), ty = std::cos(end);  // direction of travel
    const double nx = std::cos(end), ny = std::sin(end);   // outwards
    const double head = 0.24 * s;
    cairo_new_path(cr);
    cairo_move_to(cr, ex + tx * head, ey + ty * head);
    // The tip lies 0.24 * s ahead of the arc's end, and the two base corners 0.216 * s to either
    // side and a little behind it. Painted after the loop, the head hides the line's round end.
    cairo_line_to(cr, ex + nx * head * 0.9 - tx * head * 0.2, ey + ny * head * 0.9 - ty * head * 0.2);
    cairo_line_to(cr, ex - nx * head * 0.9 - tx * head * 0.2, ey - ny * head * 0.9 - ty * head * 0.2);
    cairo_close_path(cr);
    rimAndFill(cr, s);
}

void iconHome(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - 0.48 * s);
    cairo_line_to(cr, cx + 0.5 * s, cy - 0.04 * s);
    cairo_line_to(cr, cx + 0.34 * s, cy - 0.04 * s);
    cairo_line_to(cr, cx + 0.34 * s, cy + 0.44 * s);
    cairo_line_to(cr, cx + 0.1 * s, cy + 0.44 * s);
    // The doorway is a notch in the one outline, so it gets a rim as well. The ink takes 0.08 * s
    // from each side of its 0.2 * s, which leaves a slit of 0.04 * s.
    cairo_line_to(cr, cx + 0.1 * s, cy + 0.16 * s);
    cairo_line_to(cr, cx - 0.1 * s, cy + 0.16 * s);
    cairo_line_to(cr, cx - 0.1 * s, cy + 0.44 * s);
    cairo_line_to(cr, cx - 0.34 * s, cy + 0.44 * s);
    cairo_line_to(cr, cx - 0.34 * s, cy - 0.04 * s);
    cairo_line_to(cr, cx - 0.5 * s, cy - 0.04 * s);
    cairo_close_path(cr);
    rimAndFill(cr, s);
}

void iconCheck(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 0.4 * s, cy + 0.02 * s);
    cairo_line_to(cr, cx - 0.12 * s, cy + 0.3 * s);
    cairo_line_to(cr, cx + 0.42 * s, cy - 0.32 * s);
    // The ink is 0.33 * s wide under a white line of 0.17 * s.
    rimmedLine(cr, s, 0.17 * s);
}

void iconCross(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - 0.32 * s, cy - 0.32 * s);
    cairo_line_to(cr, cx + 0.32 * s, cy + 0.32 * s);
    // Both bars belong to one path, so all the ink is down before any white. Rimmed one at a time,
    // the second bar's ink would cut across the first.
    cairo_move_to(cr, cx + 0.32 * s, cy - 0.32 * s);
    cairo_line_to(cr, cx - 0.32 * s, cy + 0.32 * s);
    rimmedLine(cr, s, 0.17 * s);
}

void iconPause(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_path(cr);
    roundedRect(cr, cx - 0.34 * s, cy - 0.42 * s, 0.24 * s, 0.84 * s, 0.08 * s);
    // The bars are 0.2 * s apart and their rims take 0.08 * s each, so a gap of 0.04 * s stays
    // clear between them.
    roundedRect(cr, cx + 0.1 * s, cy - 0.42 * s, 0.24 * s, 0.84 * s, 0.08 * s);
    rimAndFill(cr, s);
}

void iconScreen(cairo_t* cr, double cx, double cy, double s) {
    // Four corner brackets: the usual "fill the screen" sign.
    cairo_new_path(cr);
    // a is the distance of each corner from the centre on both axes, b the length of a bracket's
    // arms. For the lower right one the line goes from (0.42, 0.26) through (0.42, 0.42) to (0.26,
    // 0.42), in units of s.
    const double a = 0.42 * s, b = 0.16 * s;
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            cairo_move_to(cr, cx + sx * a, cy + sy * (a - b));
            cairo_line_to(cr, cx + sx * a, cy + sy * a);
            cairo_line_to(cr, cx + sx * (a - b), cy + sy * a);
        }
    }
    rimmedLine(cr, s, 0.12 * s);
}

void iconSpeaker(cairo_t* cr, double cx, double cy, double s) {
    // The cone: a box and a flare, pushed left to leave room for the waves.
    const double x = cx - 0.18 * s;
    cairo_new_path(cr);
    cairo_move_to(cr, x - 0.3 * s, cy - 0.13 * s);
    cairo_line_to(cr, x - 0.12 * s, cy - 0.13 * s);
    cairo_line_to(cr, x + 0.12 * s, cy - 0.34 * s);
    cairo_line_to(cr, x + 0.12 * s, cy + 0.34 * s);
    cairo_line_to(cr, x - 0.12 * s, cy + 0.13 * s);
    cairo_line_to(cr, x - 0.3 * s, cy + 0.13 * s);
    cairo_close_path(cr);
    rimAndFill(cr, s);
    for (double r : {0.22, 0.4}) {
        cairo_new_path(cr);
        // Both waves are centred on the cone's wide end and open about 46 degrees up and down. The
        // outer one, rim included, reaches 0.46 * s to the right of cx, which is why the cone had
        // to move left.
        cairo_arc(cr, x + 0.12 * s, cy, r * s, -0.8, 0.8);
        rimmedLine(cr, s, 0.08 * s);
    }
}

void iconNotes(cairo_t* cr, double cx, double cy, double s) {
    // Stems and the beam first, the note heads over them.
    const double left = cx - 0.22 * s, right = cx + 0.26 * s;
    const double top = cy - 0.38 * s, slant = 0.08 * s;
    cairo_new_path(cr);
    // Stem, beam and stem are one open line, so the rim runs around the corners unbroken. The
    // right side sits 0.08 * s higher throughout, the same as the beam's slant.
    cairo_move_to(cr, left, cy + 0.22 * s);
    cairo_line_to(cr, left, top + slant);
    cairo_line_to(cr, right, top);
    cairo_line_to(cr, right, cy + 0.14 * s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    rimmedLine(cr, s, 0.09 * s);
    for (auto [x, y] : {std::pair{left, cy + 0.24 * s}, std::pair{right, cy + 0.16 * s}}) {
        cairo_new_path(cr);
        cairo_save(cr);
        // Shifted left so that the stem meets the head's right edge: the head is 1.3 * 0.11 =
        // 0.143 * s wide from its centre and ends 0.043 * s past the stem's middle line.
        cairo_translate(cr, x - 0.1 * s, y);
        cairo_scale(cr, 1.3, 1.0);
        cairo_arc(cr, 0, 0, 0.11 * s, 0, 2 * std::numbers::pi);
        // The path keeps its stretched shape after the restore, but the rim is now stroked without
        // the stretch and has an even width all round.
        cairo_restore(cr);
        rimAndFill(cr, s);
    }
}

void iconPadlock(cairo_t* cr, double cx, double cy, double s) {
    const double bodyW = 0.78 * s, bodyH = 0.56 * s;
    // The shackle gets the upper 0.44 * s and the body the remaining 0.56 * s, ending at cy + 0.5
    // * s.
    const double bodyTop = cy - 0.5 * s + 0.44 * s;
    // Shackle: a thick grey arch behind the body.
    cairo_new_path(cr);
    // The legs start 0.04 * s below the body's top edge, so the body painted later hides their
    // ends.
    cairo_move_to(cr, cx - 0.24 * s, bodyTop + 0.04 * s);
    cairo_line_to(cr, cx - 0.24 * s, cy - 0.22 * s);
    // Cairo draws the straight left leg up to the start of the arc, and the arc then goes over the
    // top to the right.
    cairo_arc(cr, cx, cy - 0.22 * s, 0.24 * s, std::numbers::pi, 2 * std::numbers::pi);
    cairo_line_to(cr, cx + 0.24 * s, bodyTop + 0.04 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Ink of 0.2 * s under grey of 0.1 * s leaves a rim of 0.05 * s on both sides.
    strokeKeep(cr, kInk, 0.2 * s);
    cairo_set_line_width(cr, 0.1 * s);
    setColor(cr, hex(0xD9D6E8));
    cairo_stroke(cr);
    // Body.
    cairo_new_path(cr);
    roundedRect(cr, cx - bodyW / 2, bodyTop, bodyW, bodyH, 0.12 * s);
    linearSource(cr, 0, bodyTop, 0, bodyTop + bodyH,
                 {{0, kGoldLight}, {0.45, kGold}, {1, kGoldShade}});
    // Here the fill comes first and the ink after it, so the whole rim of 0.08 * s shows, half of
    // it over the gold.
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, 0.08 * s);
    cairo_stroke(cr);
    // Keyhole.
    const double kx = cx, ky = bodyTop + bodyH * 0.42;
    cairo_new_path(cr);
    circle(cr, kx, ky, 0.08 * s);
    cairo_move_to(cr, kx - 0.04 * s, ky);
    // The slot widens downwards from 0.08 * s to 0.12 * s and stops about 0.12 * s above the
    // bottom of the body.
    cairo_line_to(cr, kx - 0.06 * s, ky + 0.2 * s);
    cairo_line_to(cr, kx + 0.06 * s, ky + 0.2 * s);
    cairo_line_to(cr, kx + 0.04 * s, ky);
    cairo_close_path(cr);
    setColor(cr, kGoldRim);
    cairo_fill(cr);
}

}  // namespace artgen

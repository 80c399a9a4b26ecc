/*
 * Paints the board's gadgets: bumper, cracking block, portal, sliding plank, launch pad and
 * spinner. Each Shape function draws at a given place and size on a cairo context, and a thin
 * wrapper calls it, or in the spinner's case the bar alone, to fill a whole canvas. Sizes, line
 * widths included, are fractions of the gadget's own dimensions, so the drawing scales as one.
 * Layers go from back to front, with surface details clipped to the body and an ink outline
 * stroked after the clip is lifted. The Shape functions restore the graphics state, but they
 * replace the caller's current path.
 */
#include "Gadgets.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "Palette.hpp"
#include "Scenery.hpp"
#include "Shapes.hpp"

namespace artgen {

namespace {
using namespace palette;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// Draws the bumper from the outside in: burst, red ring, studs, gold cap, star, then a gloss over
// the lot. r bounds the burst, not the ring, so the ring itself is always smaller than r.
void paintBumperShape(cairo_t* cr, double cx, double cy, double r, bool lit) {
    const double o = r * 0.08;
    cairo_save(cr);
    if (lit) {
        // A burst of light round the ring: the kick is seen, not only heard.
        cairo_new_path(cr);
        circle(cr, cx, cy, r);
        radialSource(cr, cx, cy, r * 0.6, cx, cy, r,
                     {{0, withAlpha(kGoldLight, 0.95)}, {1, withAlpha(kGold, 0)}});
        cairo_fill(cr);
    }
    // The lit ring is smaller, which uncovers more of the burst. With half the outline its edge is
    // at 0.84r, where the glow, fading from 0.6r to r, still has an alpha of 0.95 * 0.4 = 0.38.
    const double ring = lit ? r * 0.8 : r * 0.86;
    cairo_new_path(cr);
    circle(cr, cx, cy, ring);
    glossyFill(cr, cx, cy, ring, lighten(kBumperRed, 0.45), kBumperRed, darken(kBumperRed, 0.35));
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    // Studs round the ring, as on a rubber bumper.
    for (int k = 0; k < 8; ++k) {
        const double a = k * kPi / 4;
        cairo_new_path(cr);
        // The studs span 0.71 to 0.85 of the ring radius, between the cap, which ends near 0.59
        // with its outline, and the ring's own outline.
        circle(cr, cx + std::cos(a) * ring * 0.78, cy + std::sin(a) * ring * 0.78, ring * 0.07);
        setColor(cr, withAlpha(kWhite, lit ? 0.95 : 0.6));
        cairo_fill(cr);
    }
    const double cap = ring * 0.55;
    cairo_new_path(cr);
    circle(cr, cx, cy, cap);
    glossyFill(cr, cx, cy, cap, lit ? kWhite : kGoldLight, kGold, kGoldShade);
    setColor(cr, kInk);
    cairo_set_line_width(cr, o * 0.8);
    cairo_stroke(cr);
    cairo_new_path(cr);
    starPath(cr, cx, cy + cap * 0.05, cap * 0.6, cap * 0.28);
    setColor(cr, withAlpha(lit ? kBumperRed : kGoldShade, 0.85));
    cairo_fill(cr);
    gloss(cr, cx, cy, ring, 0.5);
    cairo_restore(cr);
}

void paintBumper(const Canvas& canvas, bool lit) {
    // Width serves for both axes, so the canvas has to be square; otherwise the bumper would sit
    // off centre vertically.
    const double s = canvas.width();
    paintBumperShape(canvas.cr(), s / 2, s / 2, s / 2, lit);
}

namespace {

/// One crack: a jagged line through points given as fractions of the block.
struct Crack {
    // Stages accumulate: a crack stays visible at every later stage. Shorter cracks repeat their
    // last point to fill the five places, which adds no visible length. Later cracks start on a
    // point of an earlier one, such as (0.52, 0.62), so moving that point means moving it in each
    // crack that uses it.
    int stage;  ///< first shown at this stage
    std::array<std::array<double, 2>, 5> points;
};

// Each stage adds cracks running from the last ones, so a block reads as ever more broken.
constexpr std::array<Crack, 7> kCracks = {{
    {1, {{{0.5, 0.0}, {0.46, 0.22}, {0.55, 0.38}, {0.48, 0.55}, {0.52, 0.62}}}},
    {2, {{{0.52, 0.62}, {0.4, 0.75}, {0.33, 1.0}, {0.33, 1.0}, {0.33, 1.0}}}},
    {2, {{{0.55, 0.38}, {0.72, 0.45}, {0.85, 0.4}, {1.0, 0.48}, {1.0, 0.48}}}},
    {2, {{{0.46, 0.22}, {0.3, 0.3}, {0.18, 0.25}, {0.0, 0.33}, {0.0, 0.33}}}},
    {3, {{{0.52, 0.62}, {0.66, 0.72}, {0.7, 0.88}, {0.8, 1.0}, {0.8, 1.0}}}},
    {3, {{{0.48, 0.55}, {0.3, 0.58}, {0.2, 0.72}, {0.0, 0.78}, {0.0, 0.78}}}},
    {3, {{{0.72, 0.45}, {0.75, 0.25}, {0.88, 0.15}, {0.92, 0.0}, {0.92, 0.0}}}},
}};

}  // namespace

void paintBreakableShape(cairo_t* cr, double x, double y, double w, double h, int cracks) {
    const double m = std::min(w, h);
    // Based on the shorter side, so a long block gets no thicker outline: 100 by 40 gives m = 40
    // and o = 2.4.
    const double o = m * 0.06;
    cairo_save(cr);
    // The path is inset by half the outline so that the stroke stays inside the w by h rectangle.
    // It is needed twice, because cairo_clip uses up the first one.
    auto shape = [&] { roundedRect(cr, x + o / 2, y + o / 2, w - o, h - o, m * 0.16); };
    cairo_new_path(cr);
    shape();
    linearSource(cr, x, y, x + w, y + h,
                 {{0, lighten(kIceBlue, 0.55)}, {0.5, kIceBlue}, {1, darken(kIceBlue, 0.25)}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Frosted facets: two pale bands across the ice.
    for (double f : {0.18, 0.5}) {
        cairo_new_path(cr);
        cairo_move_to(cr, x + w * f, y);
        cairo_line_to(cr, x + w * (f + 0.18), y);
        cairo_line_to(cr, x + w * (f + 0.02), y + h);
        cairo_line_to(cr, x + w * (f - 0.16), y + h);
        cairo_close_path(cr);
        setColor(cr, withAlpha(kWhite, 0.22));
        cairo_fill(cr);
    }
    // The cracks, dark with a light edge so they read on any background.
    for (const Crack& c : kCracks) {
        // With cracks at 0 nothing is drawn, 1 shows one crack, 2 shows four, and 3 or more shows
        // all seven.
        if (c.stage > cracks) continue;
        cairo_new_path(cr);
        cairo_move_to(cr, x + w * c.points[0][0], y + h * c.points[0][1]);
        for (std::size_t i = 1; i < c.points.size(); ++i)
            cairo_line_to(cr, x + w * c.points[i][0], y + h * c.points[i][1]);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        setColor(cr, withAlpha(kWhite, 0.8));
        cairo_set_line_width(cr, m * 0.07);
        // Keeping the path lets the ink line run down the middle of the white one, which is twice
        // as wide, so a white edge of 0.0175 * m remains on each side.
        cairo_stroke_preserve(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, m * 0.035);
        cairo_stroke(cr);
    }
    // The clip ends here so that the outline gets its full width and covers the places where
    // cracks meet the edge.
    cairo_restore(cr);
    cairo_new_path(cr);
    shape();
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintBreakable(const Canvas& canvas, int cracks) {
    paintBreakableShape(canvas.cr(), 0, 0, canvas.width(), canvas.height(), cracks);
}

// Every tone is derived from glow, so portals of different colours share one drawing. The halo
// begins at 0.55r, under the hole, so no gap shows between the two.
void paintPortalShape(cairo_t* cr, double cx, double cy, double r, Color glow) {
    cairo_save(cr);
    // A soft halo, then a deep hole the ball drops into.
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    radialSource(cr, cx, cy, r * 0.55, cx, cy, r,
                 {{0, withAlpha(lighten(glow, 0.4), 0.9)}, {1, withAlpha(glow, 0)}});
    cairo_fill(cr);
    const double hole = r * 0.72;
    cairo_new_path(cr);
    circle(cr, cx, cy, hole);
    radialSource(cr, cx, cy, 0, cx, cy, hole,
                 {{0, darken(glow, 0.75)}, {0.7, darken(glow, 0.45)}, {1, glow}});
    cairo_fill(cr);
    // The swirl: arcs winding in, each a little further round and closer to the middle.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Four arms start a quarter turn apart. Each turns through 1.1 * 180 = 198 degrees while its
    // radius shrinks from 0.9 to 0.15 of the hole; halfway along it is at 99 degrees and 0.525.
    // The curve is made of 24 short straight segments.
    for (int k = 0; k < 4; ++k) {
        const double a0 = k * kPi / 2;
        cairo_new_path(cr);
        for (int i = 0; i <= 24; ++i) {
            const double t = i / 24.0;
            const double a = a0 + t * kPi * 1.1;
            const double rr = hole * (0.9 - 0.75 * t);
            const double px = cx + std::cos(a) * rr, py = cy + std::sin(a) * rr;
            if (i == 0)
                cairo_move_to(cr, px, py);
            else
                cairo_line_to(cr, px, py);
        }
        setColor(cr, withAlpha(lighten(glow, 0.6), 0.85));
        cairo_set_line_width(cr, r * 0.07);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    circle(cr, cx, cy, hole);
    setColor(cr, lighten(glow, 0.5));
    cairo_set_line_width(cr, r * 0.1);
    // The pale ring is 0.1r wide and the ink line over it 0.035r, so the dark line has a pale band
    // on both sides.
    cairo_stroke_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, r * 0.035);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintPortal(const Canvas& canvas, Color glow) {
    const double s = canvas.width();
    paintPortalShape(canvas.cr(), s / 2, s / 2, s / 2, glow);
}

// Details are sized from h alone, so a longer plank keeps the same corners, chevrons and hub
// instead of stretching them.
void paintMoverShape(cairo_t* cr, double x, double y, double w, double h) {
    const double o = h * 0.08;
    cairo_save(cr);
    auto shape = [&] { roundedRect(cr, x + o / 2, y + o / 2, w - o, h - o, h * 0.3); };
    cairo_new_path(cr);
    shape();
    linearSource(cr, x, y, x, y + h,
                 {{0, lighten(kMoverSteel, 0.45)}, {0.5, kMoverSteel}, {1, darken(kMoverSteel, 0.3)}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Chevrons both ways from the middle: "I go back and forth".
    const double c = h * 0.3;
    for (int side : {-1, 1}) {
        for (int k = 0; k < 3; ++k) {
            const double cx = x + w / 2 + side * (h * 0.45 + k * h * 0.42);
            // Chevrons whose centre comes within 0.4 * h of an end are left out. With h = 100 and
            // w = 300 the right-hand centres are 195, 237 and 279 and the limit is 260, so two are
            // drawn; with w = 400 all three fit.
            if (cx < x + h * 0.4 || cx > x + w - h * 0.4) continue;
            cairo_new_path(cr);
            cairo_move_to(cr, cx - side * c * 0.5, y + h / 2 - c);
            cairo_line_to(cr, cx + side * c * 0.5, y + h / 2);
            cairo_line_to(cr, cx - side * c * 0.5, y + h / 2 + c);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            // The chevrons fade outward from the middle, with alphas of 1, 0.75 and 0.5.
            setColor(cr, withAlpha(kGold, 1 - 0.25 * k));
            cairo_set_line_width(cr, h * 0.13);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
    // This highlight strip is a plain rectangle; the clip, still active here, rounds its ends to
    // the plank's corners.
    cairo_rectangle(cr, x, y + o, w, h * 0.14);
    setColor(cr, withAlpha(kWhite, 0.3));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    shape();
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    // A hub in the middle, as if it ran on a hidden rail.
    cairo_new_path(cr);
    circle(cr, x + w / 2, y + h / 2, h * 0.16);
    glossyFill(cr, x + w / 2, y + h / 2, h * 0.16, kWhite, hex(0xD8E2F0), darken(kMoverSteel, 0.4));
    setColor(cr, kInk);
    cairo_set_line_width(cr, o * 0.5);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintMover(const Canvas& canvas) { paintMoverShape(canvas.cr(), 0, 0, canvas.width(), canvas.height()); }

void paintMoverUpright(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    // A quarter turn: the plank's length runs up the picture.
    cairo_translate(cr, 0, canvas.height());
    // The rotation alone would put the plank above the picture, so the origin is first moved to
    // the bottom edge. A plank point (u, v) then lands at (v, height - u): its left end is at the
    // bottom and its top edge faces left.
    cairo_rotate(cr, -kPi / 2);
    // Width and height are swapped because the plank is laid out before the turn: its length is
    // the canvas height.
    paintMoverShape(cr, 0, 0, canvas.height(), canvas.width());
    cairo_restore(cr);
}

// The angle is in radians, counter-clockwise from the right. Only the arrow turns; the disc and
// rings are painted before the rotation, so their shading does not move with it.
void paintLaunchPadShape(cairo_t* cr, double cx, double cy, double r, double angle) {
    const double o = r * 0.07;
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, r * 0.94);
    radialSource(cr, cx, cy, r * 0.3, cx, cy, r * 0.94,
                 {{0, lighten(kLaunchGreen, 0.35)}, {0.8, kLaunchGreen}, {1, darken(kLaunchGreen, 0.35)}});
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    // Spring rings under the arrow.
    for (double f : {0.72, 0.5}) {
        cairo_new_path(cr);
        circle(cr, cx, cy, r * f);
        setColor(cr, withAlpha(kWhite, 0.35));
        cairo_set_line_width(cr, o * 0.8);
        cairo_stroke(cr);
    }
    // The arrow, drawn pointing right and turned; picture y grows downward, so the turn is negated.
    cairo_translate(cr, cx, cy);
    // For angle = pi / 2 the tip at (0.7r, 0) lands at (0, -0.7r), which is straight up.
    cairo_rotate(cr, -angle);
    cairo_new_path(cr);
    cairo_move_to(cr, -r * 0.55, -r * 0.16);
    cairo_line_to(cr, r * 0.1, -r * 0.16);
    cairo_line_to(cr, r * 0.1, -r * 0.4);
    cairo_line_to(cr, r * 0.7, 0);
    cairo_line_to(cr, r * 0.1, r * 0.4);
    cairo_line_to(cr, r * 0.1, r * 0.16);
    cairo_line_to(cr, -r * 0.55, r * 0.16);
    cairo_close_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, o * 0.8);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintLaunchPad(const Canvas& canvas, double angle) {
    const double s = canvas.width();
    paintLaunchPadShape(canvas.cr(), s / 2, s / 2, s / 2, angle);
}

namespace {

// The bar shared by the full-canvas picture and the angled version. It clips inside its own save
// and restore, but leaves its last colour and line width set on the context.
void spinnerBar(cairo_t* cr, double x, double y, double w, double h) {
    const double o = h * 0.1;
    auto shape = [&] { pill(cr, x + o / 2, y + o / 2, w - o, h - o); };
    cairo_new_path(cr);
    shape();
    linearSource(cr, x, y, x, y + h,
                 {{0, lighten(kSpinnerOrange, 0.4)}, {0.5, kSpinnerOrange}, {1, darken(kSpinnerOrange, 0.3)}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Stripes across the bar: a turning bar blurs into a disc and reads as moving.
    for (double sx = x - h; sx < x + w + h; sx += h * 1.2) {
        cairo_new_path(cr);
        cairo_move_to(cr, sx, y + h);
        cairo_line_to(cr, sx + h * 0.45, y + h);
        cairo_line_to(cr, sx + h * 0.95, y);
        cairo_line_to(cr, sx + h * 0.5, y);
        cairo_close_path(cr);
        setColor(cr, withAlpha(kWhite, 0.3));
        cairo_fill(cr);
    }
    // Dark tips: a turning bar's ends sweep a dark circle, and no other bar ends dark.
    for (double tx : {x, x + w - h * 1.4}) {
        cairo_new_path(cr);
        cairo_rectangle(cr, tx, y, h * 1.4, h);
        setColor(cr, withAlpha(kInk, 0.8));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    shape();
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    const double pin = h * 0.32;
    cairo_new_path(cr);
    circle(cr, x + w / 2, y + h / 2, pin);
    glossyFill(cr, x + w / 2, y + h / 2, pin, kWhite, hex(0xD8E2F0), darken(kMoverSteel, 0.3));
    setColor(cr, kInk);
    cairo_set_line_width(cr, o * 0.7);
    cairo_stroke(cr);
}

}  // namespace

void paintSpinner(const Canvas& canvas) { spinnerBar(canvas.cr(), 0, 0, canvas.width(), canvas.height()); }

void paintSpinnerShape(cairo_t* cr, double cx, double cy, double r, double angle) {
    cairo_save(cr);
    // The turning arrow behind the bar.
    cairo_new_path(cr);
    // The arc runs from -171 to -36 degrees, over the top of the bar. It is drawn before the
    // rotation, so it stays put whatever the angle.
    cairo_arc(cr, cx, cy, r * 0.85, -kPi * 0.95, -kPi * 0.2);
    setColor(cr, withAlpha(kInk, 0.55));
    cairo_set_line_width(cr, r * 0.1);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // The arc's end point, about (0.69r, -0.5r) from the centre. The arrowhead is placed around
    // it, so it follows if the arc's end angle is changed here and above.
    const double ex = cx + std::cos(-kPi * 0.2) * r * 0.85, ey = cy + std::sin(-kPi * 0.2) * r * 0.85;
    cairo_new_path(cr);
    cairo_move_to(cr, ex + r * 0.2, ey - r * 0.05);
    cairo_line_to(cr, ex - r * 0.08, ey + r * 0.22);
    cairo_line_to(cr, ex - r * 0.15, ey - r * 0.15);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, -angle);
    // The bar is centred on the moved origin, so the rotation pivots about its pin.
    spinnerBar(cr, -r, -r * 0.14, 2 * r, r * 0.28);
    cairo_restore(cr);
}

}  // namespace artgen

/*
 * Supplies the backdrops and large surfaces that other painters build on: skies, clouds, hills,
 * scattered ornaments, the veil and the card. The functions keep no state between calls and paint
 * straight over what the canvas already holds, so the caller's order decides what covers what.
 * Scattered ornaments draw their places and sizes from a generator seeded by the caller. Some
 * lengths are pixels and others are fractions of the canvas, so check the body before passing a
 * size.
 */
#include "Scenery.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Palette.hpp"
#include "Rng.hpp"
#include "Shapes.hpp"

namespace artgen {

using namespace palette;

void paintSky(const Canvas& canvas, Color top, Color bottom) {
    cairo_t* cr = canvas.cr();
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, canvas.width(), canvas.height());
    linearSource(cr, 0, 0, 0, canvas.height(), {{0, top}, {1, bottom}});
    cairo_fill(cr);
}

// Here w is a scale, not the full width: the puffs reach 0.96 w to either side of cx, and from
// 0.72 w above cy to 0.57 w below it. With w = 100 the cloud is 192 wide.
void paintCloud(cairo_t* cr, double cx, double cy, double w, double alpha) {
    struct Puff {
        double dx, dy, r;
    };
    constexpr Puff kPuffs[] = {{-0.62, 0.12, 0.34}, {-0.25, -0.12, 0.46}, {0.2, -0.2, 0.52},
                               {0.6, 0.06, 0.36},   {0.0, 0.15, 0.42}};
    cairo_new_path(cr);
    for (const Puff& p : kPuffs) circle(cr, cx + p.dx * w, cy + p.dy * w, p.r * w);
    // The puffs overlap within one path. The winding rule fills them as a single shape, so a
    // see-through cloud has no holes or denser patches where they meet.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    linearSource(cr, 0, cy - 0.7 * w, 0, cy + 0.5 * w,
                 {{0, withAlpha(kWhite, alpha)}, {1, withAlpha(hex(0xE4F1FF), alpha)}});
    cairo_fill(cr);
}

void paintHills(const Canvas& canvas, Color far, Color near) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    cairo_new_path(cr);
    cairo_move_to(cr, 0, H * 0.8);
    cairo_curve_to(cr, W * 0.2, H * 0.68, W * 0.35, H * 0.7, W * 0.5, H * 0.78);
    // The first control point continues the line on which the previous curve arrived, so the ridge
    // has no kink at mid-width.
    cairo_curve_to(cr, W * 0.65, H * 0.86, W * 0.8, H * 0.66, W, H * 0.74);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    linearSource(cr, 0, H * 0.66, 0, H, {{0, far}, {1, darken(far, 0.1)}});
    cairo_fill(cr);
    // The fill above emptied the path, so the near ridge starts afresh; it is drawn second to
    // overlap the far one.
    cairo_move_to(cr, 0, H * 0.9);
    cairo_curve_to(cr, W * 0.18, H * 0.82, W * 0.4, H * 0.86, W * 0.58, H * 0.92);
    cairo_curve_to(cr, W * 0.75, H * 0.97, W * 0.88, H * 0.84, W, H * 0.86);
    cairo_line_to(cr, W, H);
    cairo_line_to(cr, 0, H);
    cairo_close_path(cr);
    linearSource(cr, 0, H * 0.82, 0, H, {{0, near}, {1, darken(near, 0.15)}});
    cairo_fill(cr);
}

// The same seed and arguments give the same bubbles. Drawing x, y and r in another order would
// change the whole picture. Radii are in pixels, and only centres are kept inside the canvas, so
// bubbles may hang over its edge.
void paintBubbles(const Canvas& canvas, unsigned seed, int count, Color color, double minR,
                  double maxR) {
    cairo_t* cr = canvas.cr();
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(0, canvas.width()), y = rng.range(0, canvas.height());
        const double r = rng.range(minR, maxR);
        cairo_new_path(cr);
        circle(cr, x, y, r);
        // Half the alpha in the middle, full at 85% of the radius and none at the edge, which
        // gives a hollow look with a soft rim.
        radialSource(cr, x - r * 0.3, y - r * 0.3, 0, x, y, r,
                     {{0, withAlpha(color, color.a * 0.5)}, {0.85, color},
                      {1, withAlpha(color, 0)}});
        cairo_fill(cr);
    }
}

// The sparkle's points lie s from the centre, so it is 2 s across. Both control points of a side
// sit close to the middle and pull it inwards.
void twinkle(cairo_t* cr, double cx, double cy, double s, Color color) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx, cy - s);
    cairo_curve_to(cr, cx + s * 0.12, cy - s * 0.12, cx + s * 0.12, cy - s * 0.12, cx + s, cy);
    cairo_curve_to(cr, cx + s * 0.12, cy + s * 0.12, cx + s * 0.12, cy + s * 0.12, cx, cy + s);
    cairo_curve_to(cr, cx - s * 0.12, cy + s * 0.12, cx - s * 0.12, cy + s * 0.12, cx - s, cy);
    cairo_curve_to(cr, cx - s * 0.12, cy - s * 0.12, cx - s * 0.12, cy - s * 0.12, cx, cy - s);
    cairo_close_path(cr);
    setColor(cr, color);
    cairo_fill(cr);
}

// The bounds top and bottom are fractions of the height, while size is in pixels and is the upper
// limit: sparkles come out at 40% to 100% of it.
void paintTwinkles(const Canvas& canvas, unsigned seed, int count, Color color, double top,
                   double bottom, double size) {
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        const double x = rng.range(0, canvas.width());
        const double y = rng.range(top, bottom) * canvas.height();
        twinkle(canvas.cr(), x, y, size * rng.range(0.4, 1.0), color);
    }
}

void paintConfetti(const Canvas& canvas, unsigned seed, int count, double x, double y, double w,
                   double h) {
    constexpr Color kColors[] = {hex(0xFF5A5F), hex(0xFFD23F), hex(0x46D160), hex(0x3FA2FF),
                                 hex(0xB46BFA), hex(0xFF6FB0)};
    cairo_t* cr = canvas.cr();
    Rng rng(seed);
    for (int i = 0; i < count; ++i) {
        cairo_save(cr);
        cairo_translate(cr, x + rng.range(0, w), y + rng.range(0, h));
        // Half a turn is enough, since the strips look the same upside down.
        cairo_rotate(cr, rng.range(0, std::numbers::pi));
        const double s = canvas.height() * rng.range(0.008, 0.016);
        cairo_new_path(cr);
        if (i % 3 == 0)
            circle(cr, 0, 0, s * 0.7);
        else
            roundedRect(cr, -s, -s * 0.45, 2 * s, s * 0.9, s * 0.2);
        // There are six colours and every third piece is round, so the round ones only ever take
        // the first and fourth colours.
        setColor(cr, kColors[i % std::size(kColors)]);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

void paintVeil(const Canvas& canvas, double alpha) {
    cairo_t* cr = canvas.cr();
    cairo_new_path(cr);
    cairo_rectangle(cr, 0, 0, canvas.width(), canvas.height());
    // Slightly darker at the edges, so the eye goes to the card.
    const double W = canvas.width(), H = canvas.height();
    // Alpha is 0.8 of the request in the middle and rises towards 1.3 of it: 0.32 gives 0.256,
    // growing towards 0.416. The cap matters once the request passes about 0.77.
    radialSource(cr, W / 2, H / 2, H * 0.2, W / 2, H / 2, W * 0.7,
                 {{0, withAlpha(kVeil, alpha * 0.8)}, {1, withAlpha(kVeil, std::min(1.0, alpha * 1.3))}});
    cairo_fill(cr);
}

// A ribbonHeight of zero or less leaves the ribbon out. The shadow is painted first, so the card
// covers its middle.
void paintCard(const Canvas& canvas, double x, double y, double w, double h, Color ribbon,
               double ribbonHeight) {
    cairo_t* cr = canvas.cr();
    const double radius = canvas.height() * 0.045;
    const double outline = canvas.height() * 0.008;
    auto shape = [&](cairo_t* c) { roundedRect(c, x, y, w, h, radius); };
    softShadow(canvas, shape, 0, canvas.height() * 0.018, canvas.height() * 0.03,
               withAlpha(kInk, 0.45));
    cairo_new_path(cr);
    shape(cr);
    linearSource(cr, 0, y, 0, y + h, {{0, kCream}, {1, kCreamShade}});
    cairo_fill_preserve(cr);
    if (ribbonHeight > 0) {
        cairo_save(cr);
        // Clipping to the card gives the square-cornered ribbon the card's rounded top corners.
        cairo_clip_preserve(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, w, ribbonHeight);
        linearSource(cr, 0, y, 0, y + ribbonHeight,
                     {{0, lighten(ribbon, 0.25)}, {1, ribbon}});
        cairo_fill(cr);
        cairo_move_to(cr, x, y + ribbonHeight);
        cairo_line_to(cr, x + w, y + ribbonHeight);
        setColor(cr, kInk);
        cairo_set_line_width(cr, outline * 0.8);
        cairo_stroke(cr);
        cairo_restore(cr);
        // cairo_restore does not bring back a path, and the ribbon has replaced the card's, so the
        // shape is built again for the outline below.
        shape(cr);
    }
    setColor(cr, kInk);
    cairo_set_line_width(cr, outline);
    cairo_stroke(cr);
    // An inner light line gives the card a soft bevel.
    cairo_new_path(cr);
    // The radius shrinks by as much as the inset, which keeps the corners concentric with the
    // card's.
    roundedRect(cr, x + outline * 1.5, y + outline * 1.5, w - outline * 3, h - outline * 3,
                radius - outline * 1.5);
    setColor(cr, withAlpha(kWhite, 0.5));
    cairo_set_line_width(cr, outline * 0.6);
    cairo_stroke(cr);
}

}  // namespace artgen

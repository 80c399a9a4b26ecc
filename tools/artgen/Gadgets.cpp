#include "Gadgets.hpp"

#include <cmath>

#include "Palette.hpp"
#include "Scenery.hpp"
#include "Shapes.hpp"

namespace artgen {

namespace {
using namespace palette;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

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
    const double s = canvas.width();
    paintBumperShape(canvas.cr(), s / 2, s / 2, s / 2, lit);
}

}  // namespace artgen

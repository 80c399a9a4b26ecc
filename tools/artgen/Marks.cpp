/*
 * Draws the small marks laid over level buttons, face balls and the aim line, as vector shapes
 * whose sizes are fractions of the canvas, so a mark keeps its proportions at any pixel size. Each
 * painter works alone and shares nothing with the others but the constants below. They build their
 * look in layers: a soft shadow under some marks, then a fill, then strokes over one kept path,
 * the wide dark one first and a narrower light one on top, which leaves a dark edge on both sides.
 * Because cairo keeps a path until it is consumed or cleared, the painters call cairo_new_path
 * before starting the next shape.
 */
#include "Marks.hpp"

#include <cmath>
#include <numbers>

#include "Faces.hpp"
#include "Icons.hpp"
#include "Palette.hpp"
#include "Props.hpp"
#include "Shapes.hpp"
#include "Text.hpp"

namespace artgen {

namespace {

using namespace palette;

// Goal rings are shown at 1.5 times the ball's size (the game's overlay scale), so the ball
// itself fills the middle two thirds and the ring sits just outside it.
constexpr double kRingRadius = 0.8;      // of the picture's half size
// With 0.05 of ink edge added, the ring covers 0.71 to 0.89 of the half size, clear of the ball,
// which ends at 0.667.
constexpr double kRingWidth = 0.13;
// Measured between the arcs' ends before their round caps. A gold cap covers about 4.7 degrees and
// its ink edge 6.5, so of the 16 degrees about 3 stay empty; a gap under 13 would join the
// segments.
constexpr double kSegmentGapDegrees = 16;
constexpr double kNotGoalRadius = 0.76;
constexpr double kNotGoalWidth = 0.05;
// The sum of both sides: the ink stroke is 0.05 + 0.045 = 0.095 wide, so 0.0225 shows on each side
// of the dash.
constexpr double kNotGoalEdge = 0.045;  // the dark edge's width beyond the dash, both sides
constexpr int kNotGoalDashes = 16;
constexpr double kEmptyStarInner = 0.5;
constexpr double kHitPopTextHeight = 0.62;  // of the picture's height, rim and drop inside it
constexpr double kHitPopTextWidth = 0.86;

// cairo's y axis points down, so growing angles turn clockwise on the picture, and -90 degrees is
// the top.
double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace

void paintTileStar(const Canvas& canvas, bool lit) {
    const double s = canvas.width(), c = s / 2;
    cairo_t* cr = canvas.cr();
    if (lit) {
        // The shape is drawn on the context the shadow hands in, not on cr.
        softShadow(canvas, [&](cairo_t* k) { starPath(k, c, c, s * 0.44, s * 0.22); }, 0, s * 0.03, s * 0.05,
                   withAlpha(kInk, 0.5));
        paintStarShape(cr, c, c, s * 0.46);
        return;
    }
    // An empty slot reads on every page colour: a dark inside, a light rim, an ink edge.
    cairo_save(cr);
    // Round joins keep the wide rim from growing long spikes at the star's sharp tips.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    starPath(cr, c, c + s * 0.02, s * 0.38, s * 0.38 * kEmptyStarInner);
    setColor(cr, withAlpha(kInk, 0.5));
    cairo_fill_preserve(cr);
    // Ink 0.1 wide, then cream 0.05 over the same outline, leaves 0.025 of ink on either side of
    // the cream.
    strokeKeep(cr, withAlpha(kInk, 0.8), s * 0.1);
    strokeKeep(cr, withAlpha(kCream, 0.9), s * 0.05);
    cairo_restore(cr);
}

void paintFinishedBadge(const Canvas& canvas) {
    const double s = canvas.width(), c = s / 2;
    cairo_t* cr = canvas.cr();
    softShadow(canvas, [&](cairo_t* k) { circle(k, c, c, s * 0.42); }, 0, s * 0.03, s * 0.05, withAlpha(kInk, 0.45));
    cairo_new_path(cr);
    circle(cr, c, c, s * 0.42);
    glossyFill(cr, c, c, s * 0.42, lighten(kGreen, 0.45), kGreen, darken(kGreen, 0.25));
    strokeKeep(cr, kInk, s * 0.06);
    // The circle is still the current path after its rim is stroked; without this it would become
    // part of the check's first shape.
    cairo_new_path(cr);
    iconCheck(cr, c, c + s * 0.02, s * 0.56);
}

// Unlit segments are drawn too, so the ring shows how many hits are still to come. A `filled` of 0
// or less lights none, and one of kGoalRingSegments or more lights the whole ring.
void paintGoalRing(const Canvas& canvas, int filled) {
    const double s = canvas.width(), c = s / 2;
    const double r = c * kRingRadius, width = c * kRingWidth;
    const double span = 360.0 / kGoalRingSegments;
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int n = 0; n < kGoalRingSegments; ++n) {
        // Clockwise from the top, as a clock fills.
        const double from = radians(-90 + n * span + kSegmentGapDegrees / 2);
        // With four segments the span is 90 degrees, so the first runs from -82 to -8, the upper
        // right quarter less 8 degrees at each end.
        const double to = radians(-90 + (n + 1) * span - kSegmentGapDegrees / 2);
        const bool lit = n < filled;
        cairo_new_path(cr);
        cairo_arc(cr, c, c, r, from, to);
        setColor(cr, kInk);
        cairo_set_line_width(cr, width + c * 0.05);
        cairo_stroke_preserve(cr);
        // The ink lies under the whole segment, so the faint white mixes with ink and gives a dim
        // grey, not a tint of the play field.
        setColor(cr, lit ? kGold : withAlpha(kWhite, 0.35));
        cairo_set_line_width(cr, width);
        cairo_stroke_preserve(cr);
        if (lit) {
            setColor(cr, withAlpha(kGoldLight, 0.8));
            cairo_set_line_width(cr, width * 0.35);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

void paintNotGoalRing(const Canvas& canvas) {
    const double s = canvas.width(), c = s / 2;
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    const double r = c * kNotGoalRadius;
    // One length serves for both dash and gap, so the circle is cut into 2 * 16 equal parts and
    // the pattern closes without a short dash at the seam. Both strokes below share it, which
    // keeps the light dashes on the dark ones.
    const double dash = 2 * std::numbers::pi * r / (2 * kNotGoalDashes);
    cairo_set_dash(cr, &dash, 1, 0);
    cairo_new_path(cr);
    circle(cr, c, c, r);
    // Light dashes in a dark edge: the one reads on the night sky, the other on a pale day.
    setColor(cr, withAlpha(kInk, 0.85));
    cairo_set_line_width(cr, c * (kNotGoalWidth + kNotGoalEdge));
    cairo_stroke_preserve(cr);
    setColor(cr, withAlpha(kCream, 0.95));
    cairo_set_line_width(cr, c * kNotGoalWidth);
    cairo_stroke(cr);
    cairo_restore(cr);
}

void paintHitPop(const Canvas& canvas) {
    const double W = canvas.width(), H = canvas.height();
    TextStyle t = heading(H, kHitPopTextHeight, kGold);
    t.maxWidth = W * kHitPopTextWidth;
    // The text is a literal rather than a say() call, so it reads the same in each language.
    drawText(canvas.cr(), "+1", W / 2, H / 2, t);
}

void paintRatingMark(const Canvas& canvas, bool lit) {
    const double s = canvas.width(), c = s / 2;
    cairo_t* cr = canvas.cr();
    if (lit) {
        softShadow(canvas, [&](cairo_t* k) { circle(k, c, c, s * 0.44); }, 0, s * 0.03, s * 0.05,
                   withAlpha(kInk, 0.5));
        cairo_new_path(cr);
        circle(cr, c, c, s * 0.44);
        glossyFill(cr, c, c, s * 0.44, kGoldLight, kGold, kGoldShade);
        strokeKeep(cr, kInk, s * 0.06);
        cairo_new_path(cr);
        // A thin inner ring like a coin's: the rim reaches in to 0.41 and the face ends at 0.27,
        // so 0.35 lies between them.
        circle(cr, c, c, s * 0.35);
        strokeKeep(cr, withAlpha(kGoldRim, 0.6), s * 0.025);
        paintFace(cr, c, c, s * 0.27, kWarmBall, Expression::Happy);
        return;
    }
    // An empty place reads on the panel's sky and on every page colour alike.
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, c, c + s * 0.01, s * 0.38);
    setColor(cr, withAlpha(kInk, 0.45));
    cairo_fill_preserve(cr);
    strokeKeep(cr, withAlpha(kInk, 0.8), s * 0.09);
    strokeKeep(cr, withAlpha(kCream, 0.85), s * 0.045);
    cairo_restore(cr);
}

// Without edges or shading, the picture can be stretched to any shape and look the same.
void paintFlat(const Canvas& canvas, Color color) {
    cairo_set_source_rgba(canvas.cr(), color.r, color.g, color.b, color.a);
    cairo_paint(canvas.cr());
}

void paintHintDot(const Canvas& canvas) {
    const double s = canvas.width(), c = s / 2;
    cairo_t* cr = canvas.cr();
    cairo_new_path(cr);
    circle(cr, c, c, s * 0.42);
    setColor(cr, withAlpha(kWhite, 0.55));
    cairo_fill_preserve(cr);
    strokeKeep(cr, withAlpha(kInk, 0.35), s * 0.1);
}

void paintHintTarget(const Canvas& canvas) {
    const double s = canvas.width(), c = s / 2;
    cairo_t* cr = canvas.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    circle(cr, c, c, s * 0.4);
    strokeKeep(cr, withAlpha(kInk, 0.3), s * 0.09);
    strokeKeep(cr, withAlpha(kWhite, 0.6), s * 0.05);
    cairo_new_path(cr);
    circle(cr, c, c, s * 0.12);
    setColor(cr, withAlpha(kWhite, 0.55));
    cairo_fill(cr);
    cairo_restore(cr);
}

void paintWorldFlag(const Canvas& canvas, bool finished) {
    const double s = canvas.width();
    cairo_t* cr = canvas.cr();
    const double poleX = s * 0.12, top = s * 0.1, bottom = s * 0.92;
    const double clothRight = s * 0.9, clothBottom = s * 0.62, notch = s * 0.74;
    // One outline serves both the shadow and the cloth, so the two can't drift apart.
    auto cloth = [&](cairo_t* k) {
        cairo_move_to(k, poleX, top);
        cairo_line_to(k, clothRight, top);
        cairo_line_to(k, notch, (top + clothBottom) / 2);
        cairo_line_to(k, clothRight, clothBottom);
        cairo_line_to(k, poleX, clothBottom);
        cairo_close_path(k);
    };
    softShadow(canvas, cloth, 0, s * 0.03, s * 0.04, withAlpha(kInk, 0.45));
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    // The pole is drawn before the cloth, which covers its right half. Its round cap reaches 0.045
    // above 0.06, so the top stays 0.015 inside the picture.
    cairo_move_to(cr, poleX, top - s * 0.04);
    cairo_line_to(cr, poleX, bottom);
    setColor(cr, kInk);
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke_preserve(cr);
    setColor(cr, kCreamShade);
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
    cairo_new_path(cr);
    cloth(cr);
    if (finished)
        linearSource(cr, 0, top, 0, clothBottom, {{0, kGoldLight}, {1, kGoldShade}});
    else
        linearSource(cr, 0, top, 0, clothBottom, {{0, lighten(kRed, 0.2)}, {1, darken(kRed, 0.15)}});
    cairo_fill_preserve(cr);
    strokeKeep(cr, kInk, s * 0.05);
    cairo_restore(cr);
    if (finished) {
        // The check sits over the notch at the cloth's middle height, (0.1 + 0.62) / 2 = 0.36, far
        // enough right to leave room for the number.
        cairo_new_path(cr);
        iconCheck(cr, s * 0.8, s * 0.36, s * 0.24);
    }
}

}  // namespace artgen

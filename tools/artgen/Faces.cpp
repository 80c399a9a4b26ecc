/*
 * Paints a ball with a facial expression into a circle of any size. paintFace moves and scales the
 * cairo context so that the ball becomes the unit circle, lays down the body from back to front,
 * then hands over to one face function, which builds its features from shared helpers. The helpers
 * share the context, so its current path, clip, source colour and line settings carry over from
 * one step to the next. A stroke takes in whatever path is pending, so line and curve need to
 * start with an empty one. Y grows downward: negative values lie above the centre.
 */
#include "Faces.hpp"

#include <cmath>
#include <numbers>

#include "Shapes.hpp"

// Every feature is drawn in the ball's unit circle (radius 1, centre 0,0); paintFace scales.
// Features are deliberately chunky: a ball is often shown under a hundred pixels wide.

namespace artgen {

namespace {

using namespace palette;

// In ball radii, like the other sizes here, because strokes are made under paintFace's scale: at r
// = 256 this outline is 0.075 * 256 = 19.2 pixels wide.
constexpr double kOutlineWidth = 0.075;
constexpr double kFeatureLine = 0.05;   // eye and mouth rims
constexpr double kBrowLine = 0.1;
// Centre and radii of the right eye; the left one is mirrored through `side`. The inner edges lie
// at 0.33 - 0.165 = 0.165 from the middle, which leaves a gap of 0.33 between the eyes.
constexpr double kEyeX = 0.33, kEyeY = -0.1, kEyeRx = 0.165, kEyeRy = 0.215;
constexpr double kVeryAngryTint = 0.5;  // how far a very angry face blushes towards red
constexpr double kAngryTint = 0.2;

// Pulls each tone towards a red of matching brightness, so the ball keeps its shading while it
// blushes. The highlight moves only 0.7 as far: t = 0.5 blends it by 0.35. The spots flag is
// carried over unchanged.
BallLook tinted(const BallLook& look, double t) {
    return {mix(look.light, lighten(kAngerRed, 0.5), t * 0.7), mix(look.base, kAngerRed, t),
            mix(look.shade, darken(kAngerRed, 0.25), t), mix(look.rim, darken(kAngerRed, 0.6), t), look.spotted};
}

// Strokes the pending path and clears it. The colour, width and round cap stay set on the context
// afterwards.
void stroke(cairo_t* cr, Color c, double width) {
    setColor(cr, c);
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

void line(cairo_t* cr, double x0, double y0, double x1, double y1, Color c, double width) {
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    stroke(cr, c, width);
}

// One cubic Bezier from (x0, y0) to (x1, y1). The control points only pull the line towards them,
// so a mouth or brow reaches less far than its control values suggest.
void curve(cairo_t* cr, double x0, double y0, double cx0, double cy0, double cx1, double cy1,
           double x1, double y1, Color c, double width) {
    cairo_move_to(cr, x0, y0);
    cairo_curve_to(cr, cx0, cy0, cx1, cy1, x1, y1);
    stroke(cr, c, width);
}

/// An open eye. `lidSlope` > 0 cuts the top with a lid lower towards the nose (anger),
/// `lidDrop` lowers a flat lid (focus). Pupil offset in eye radii.
struct EyeStyle {
    // The offsets are in eye radii, but pupilR is in ball radii, so a pupil stays round inside the
    // oval eye.
    double pupilDx = 0, pupilDy = 0, pupilR = 0.09;
    // Both zero means a fully open eye: no clip and no lid line.
    double lidSlope = 0, lidDrop = 0;
    bool teary = false;
};

// Draws one eye, with side -1 for the left and 1 for the right. Side mirrors the position and the
// lid, but not the pupil offset or the highlight, so both eyes look the same way and catch the
// light from the same side.
void eye(cairo_t* cr, double side, const EyeStyle& s) {
    const double ex = side * kEyeX;
    const bool lidded = s.lidSlope != 0 || s.lidDrop != 0;
    // The lid line runs from above the outer corner, sloping down by lidSlope towards the nose.
    const double outerX = ex + side * 0.3, innerX = ex - side * 0.3;
    // With the very angry values the lid starts at -0.1 - 0.215 + 0.08 = -0.235 on the outside and
    // ends at -0.035 by the nose. At the eye's centre it is halfway, at -0.135.
    const double outerY = kEyeY - kEyeRy + s.lidDrop, innerY = outerY + s.lidSlope;
    auto lidY = [&](double x) { return outerY + (innerY - outerY) * (x - outerX) / (innerX - outerX); };

    cairo_save(cr);
    // Clips to the region below the lid line. The region reaches 0.3 to either side, wider than
    // the eye radius of 0.165, and down to y = 1, so only the lid edge ever cuts the eye.
    if (lidded) {
        cairo_move_to(cr, outerX, outerY);
        cairo_line_to(cr, innerX, innerY);
        cairo_line_to(cr, innerX, 1);
        cairo_line_to(cr, outerX, 1);
        cairo_close_path(cr);
        cairo_clip(cr);
    }
    ellipse(cr, ex, kEyeY, kEyeRx, kEyeRy);
    setColor(cr, kEyeWhite);
    cairo_fill_preserve(cr);
    // A second save level confines the pupil and tears to the eye white. It has to end before the
    // rim is stroked, or the outer half of the rim would be cut off; the lid clip still applies to
    // the rim.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    const double px = ex + s.pupilDx * kEyeRx, py = kEyeY + s.pupilDy * kEyeRy;
    circle(cr, px, py, s.pupilR);
    setColor(cr, kPupil);
    cairo_fill(cr);
    circle(cr, px - 0.35 * s.pupilR, py - 0.4 * s.pupilR, 0.32 * s.pupilR);
    setColor(cr, kWhite);
    cairo_fill(cr);
    if (s.teary) {
        circle(cr, px + 0.4 * s.pupilR, py + 0.35 * s.pupilR, 0.18 * s.pupilR);
        cairo_fill(cr);
        // A pool of tears along the lower lid.
        ellipse(cr, ex, kEyeY + kEyeRy * 0.95, kEyeRx * 1.1, kEyeRy * 0.35);
        setColor(cr, withAlpha(kTear, 0.85));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    cairo_new_path(cr);
    ellipse(cr, ex, kEyeY, kEyeRx, kEyeRy);
    setColor(cr, kInk);
    cairo_set_line_width(cr, kFeatureLine);
    cairo_stroke(cr);
    cairo_restore(cr);
    // The lid is drawn after the outer restore, since its own clip would remove the upper half of
    // the line. It reaches 1.05 eye radii each way, just past the rim.
    if (lidded) {
        const double x0 = ex + side * kEyeRx * 1.05, x1 = ex - side * kEyeRx * 1.05;
        line(cr, x0, lidY(x0), x1, lidY(x1), kInk, kFeatureLine * 1.3);
    }
}

// An upward arch: the ends lie at y = -0.05 and the curve peaks at 0.25 * -0.05 + 0.75 * -0.3 =
// -0.2375. It is symmetric, so side only chooses the position.
void closedHappyEye(cairo_t* cr, double side) {
    const double ex = side * kEyeX;
    curve(cr, ex - 0.15, kEyeY + 0.05, ex - 0.1, kEyeY - 0.2, ex + 0.1, kEyeY - 0.2, ex + 0.15,
          kEyeY + 0.05, kInk, 0.095);
}

// A ring of spots just inside the outline, clear of the eyes, cheeks and mouth.
constexpr int kSpots = 10;
// The spots reach out to 0.78 + 0.12 = 0.9, just short of the outline's inner edge at 0.925.
// Raising either value by more than 0.025 would push them into the rim.
constexpr double kSpotRing = 0.78, kSpotR = 0.12;
void spots(cairo_t* cr) {
    for (int k = 0; k < kSpots; ++k) {
        // The half step puts the first spot at 18 degrees and the rest every 36, so none sits
        // exactly at the far left or right.
        const double a = 2 * std::numbers::pi * (k + 0.5) / kSpots;
        circle(cr, kSpotRing * std::cos(a), kSpotRing * std::sin(a), kSpotR);
        setColor(cr, kInk);
        cairo_fill(cr);
    }
}

void cheeks(cairo_t* cr, double alpha) {
    for (double side : {-1.0, 1.0}) {
        ellipse(cr, side * 0.56, 0.24, 0.14, 0.085);
        setColor(cr, withAlpha(kBlush, alpha));
        cairo_fill(cr);
    }
}

void angerMark(cairo_t* cr, double x, double y, double s) {
    // The cartoon sign of a popping vein: four short arcs around a point, each bulging
    // towards the middle.
    for (int q = 0; q < 4; ++q) {
        // The arc centres lie on the diagonals at distance s. Each arc covers 0.7 radians either
        // side of the direction back to (x, y), so its nearest point is s - 0.45 * s = 0.55 * s
        // away.
        const double a = q * std::numbers::pi / 2 + std::numbers::pi / 4;
        const double kx = x + std::cos(a) * s, ky = y + std::sin(a) * s;
        // Without a new subpath, cairo_arc would draw a straight line from the end of the previous
        // arc to the start of this one.
        cairo_new_sub_path(cr);
        cairo_arc(cr, kx, ky, s * 0.45, a + std::numbers::pi - 0.7, a + std::numbers::pi + 0.7);
    }
    setColor(cr, kWhite);
    cairo_set_line_width(cr, 0.085);
    // The path is kept so that the narrower red stroke runs over the white one, leaving a white
    // edge of (0.085 - 0.045) / 2 = 0.02 on each side.
    cairo_stroke_preserve(cr);
    stroke(cr, kAngerRed, 0.045);
}

void presentFace(cairo_t* cr) {
    // Curious: one brow up, eyes glancing up to the side, a small round "oh".
    curve(cr, -0.5, -0.44, -0.42, -0.6, -0.22, -0.6, -0.15, -0.5, kInk, kBrowLine * 0.8);
    curve(cr, 0.16, -0.43, 0.26, -0.46, 0.4, -0.46, 0.5, -0.42, kInk, kBrowLine * 0.8);
    EyeStyle s;
    s.pupilDx = 0.25;
    s.pupilDy = -0.2;
    s.pupilR = 0.095;
    eye(cr, -1, s);
    eye(cr, 1, s);
    ellipse(cr, 0.06, 0.42, 0.1, 0.12);
    setColor(cr, kMouthInside);
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, kFeatureLine);
    cairo_stroke(cr);
    cheeks(cr, 0.5);
}

void veryAngryFace(cairo_t* cr) {
    EyeStyle s;
    s.lidSlope = 0.2;
    s.lidDrop = 0.08;
    // The pupil is lowered to stay visible: its centre is at -0.1 + 0.25 * 0.215 = -0.046 and its
    // top at -0.121, just under the lid, which is at -0.135 there.
    s.pupilDy = 0.25;
    s.pupilR = 0.075;
    eye(cr, -1, s);
    eye(cr, 1, s);
    // Brows slammed down into a deep V.
    line(cr, -0.62, -0.42, -0.1, -0.2, kInk, kBrowLine * 1.25);
    line(cr, 0.62, -0.42, 0.1, -0.2, kInk, kBrowLine * 1.25);
    // Gritted teeth.
    roundedRect(cr, -0.36, 0.28, 0.72, 0.24, 0.09);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The clip leaves the tooth outline as the current path; unless it is dropped, the first line
    // would stroke it too.
    cairo_new_path(cr);
    // Three uprights and one crossbar split the mouth into two rows of four teeth, each 0.18 wide.
    // The clip trims the round line ends at the mouth's edge.
    for (double x : {-0.18, 0.0, 0.18}) line(cr, x, 0.28, x, 0.52, withAlpha(kInk, 0.8), 0.035);
    line(cr, -0.36, 0.4, 0.36, 0.4, withAlpha(kInk, 0.8), 0.035);
    cairo_restore(cr);
    // The lines have consumed the path, so the outline is built again, now outside the clip to get
    // its full width.
    roundedRect(cr, -0.36, 0.28, 0.72, 0.24, 0.09);
    setColor(cr, kInk);
    cairo_set_line_width(cr, kFeatureLine);
    cairo_stroke(cr);
    angerMark(cr, 0.44, -0.66, 0.24);
}

void angryFace(cairo_t* cr) {
    EyeStyle s;
    s.lidSlope = 0.11;
    s.lidDrop = 0.04;
    s.pupilR = 0.085;
    s.pupilDy = 0.1;
    eye(cr, -1, s);
    eye(cr, 1, s);
    line(cr, -0.58, -0.44, -0.14, -0.3, kInk, kBrowLine);
    line(cr, 0.58, -0.44, 0.14, -0.3, kInk, kBrowLine);
    // A pouting frown.
    curve(cr, -0.26, 0.5, -0.14, 0.3, 0.14, 0.3, 0.26, 0.5, kInk, 0.09);
}

void cryFace(cairo_t* cr) {
    // Brows lifted in the middle: the sad tilt.
    line(cr, -0.56, -0.36, -0.16, -0.5, kInk, kBrowLine * 0.85);
    line(cr, 0.56, -0.36, 0.16, -0.5, kInk, kBrowLine * 0.85);
    EyeStyle s;
    s.pupilR = 0.11;
    s.pupilDy = 0.2;
    s.teary = true;
    eye(cr, -1, s);
    eye(cr, 1, s);
    // Tears running down both cheeks.
    for (double side : {-1.0, 1.0}) {
        // The upper drop hangs at 0.41 from the middle and the lower, smaller one at 0.47, so the
        // trail drifts outward along the cheek.
        const double x = side * (kEyeX + 0.08);
        dropPath(cr, x, 0.08, 0.075);
        dropPath(cr, x + side * 0.06, 0.42, 0.055);
        setColor(cr, kTear);
        cairo_fill_preserve(cr);
        setColor(cr, darken(kTear, 0.45));
        cairo_set_line_width(cr, 0.03);
        cairo_stroke(cr);
    }
    // A wobbly open frown.
    cairo_move_to(cr, -0.26, 0.56);
    // The upper lip rises to y = 0.35 in the middle and the second curve returns along the lower
    // lip at 0.515. Both share their end points, so the mouth tapers to its corners.
    cairo_curve_to(cr, -0.2, 0.28, 0.2, 0.28, 0.26, 0.56);
    cairo_curve_to(cr, 0.12, 0.5, -0.12, 0.5, -0.26, 0.56);
    cairo_close_path(cr);
    setColor(cr, kMouthInside);
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, kFeatureLine);
    cairo_stroke(cr);
}

void smileFace(cairo_t* cr) {
    curve(cr, -0.5, -0.4, -0.42, -0.5, -0.24, -0.5, -0.16, -0.42, kInk, kBrowLine * 0.75);
    curve(cr, 0.5, -0.4, 0.42, -0.5, 0.24, -0.5, 0.16, -0.42, kInk, kBrowLine * 0.75);
    EyeStyle s;
    s.pupilR = 0.1;
    eye(cr, -1, s);
    eye(cr, 1, s);
    curve(cr, -0.32, 0.28, -0.18, 0.58, 0.18, 0.58, 0.32, 0.28, kInk, 0.095);
    cheeks(cr, 1.0);
}

void grin(cairo_t* cr) {
    cairo_move_to(cr, -0.42, 0.18);
    cairo_line_to(cr, 0.42, 0.18);
    cairo_curve_to(cr, 0.42, 0.72, -0.42, 0.72, -0.42, 0.18);
    cairo_close_path(cr);
    setColor(cr, kMouthInside);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    // The clip shapes the tongue and teeth: the white bar spans y = 0.1 to 0.27, but shows only
    // from the mouth's flat top at 0.18.
    cairo_clip_preserve(cr);
    cairo_new_path(cr);
    ellipse(cr, 0.0, 0.6, 0.24, 0.15);
    setColor(cr, kTongue);
    cairo_fill(cr);
    cairo_rectangle(cr, -0.5, 0.1, 1.0, 0.17);
    setColor(cr, kWhite);
    cairo_fill(cr);
    cairo_restore(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, kFeatureLine);
    cairo_stroke(cr);
}

void happyFace(cairo_t* cr) {
    curve(cr, -0.52, -0.46, -0.44, -0.56, -0.26, -0.56, -0.18, -0.48, kInk, kBrowLine * 0.75);
    curve(cr, 0.52, -0.46, 0.44, -0.56, 0.26, -0.56, 0.18, -0.48, kInk, kBrowLine * 0.75);
    closedHappyEye(cr, -1);
    closedHappyEye(cr, 1);
    grin(cr);
    cheeks(cr, 1.4);
}

void determinedFace(cairo_t* cr) {
    // Focused, not angry: flat lids, steady brows, a confident half smile.
    EyeStyle s;
    s.lidDrop = 0.1;
    s.lidSlope = 0.04;
    // Both pupils shift right, towards the side where the mouth's corner is raised.
    s.pupilDx = 0.3;
    s.pupilR = 0.095;
    eye(cr, -1, s);
    eye(cr, 1, s);
    line(cr, -0.56, -0.4, -0.14, -0.33, kInk, kBrowLine);
    line(cr, 0.56, -0.4, 0.14, -0.33, kInk, kBrowLine);
    curve(cr, -0.24, 0.4, -0.05, 0.47, 0.16, 0.45, 0.3, 0.3, kInk, 0.09);
}

}  // namespace

// Tints a copy of the look for the two angry stages, then paints body, rim, spots, gloss and
// features in that order, so the features end up on top. The save and restore pair gives the
// caller back its transform and line settings.
void paintFace(cairo_t* cr, double cx, double cy, double r, const BallLook& baseLook,
               Expression e) {
    BallLook look = baseLook;
    if (e == Expression::VeryAngry) look = tinted(baseLook, kVeryAngryTint);
    if (e == Expression::Angry) look = tinted(baseLook, kAngryTint);

    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, r, r);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);

    // A stroke is centred on its path, so the circle is drawn in by half the outline: 0.9625 +
    // 0.0375 = 1, which keeps the ball within r.
    const double body = 1 - kOutlineWidth / 2;
    cairo_new_path(cr);
    circle(cr, 0, 0, body);
    // The circle has to remain the current path through the fills, because the red wash and the
    // rim stroke both reuse it.
    glossyFill(cr, 0, 0, body, look.light, look.base, look.shade);
    if (e == Expression::VeryAngry) {
        // The head boils red from the top down.
        linearSource(cr, 0, -body, 0, 0.2,
                     {{0, withAlpha(kAngerRed, 0.55)}, {1, withAlpha(kAngerRed, 0)}});
        cairo_fill_preserve(cr);
    }
    setColor(cr, look.rim);
    cairo_set_line_width(cr, kOutlineWidth);
    cairo_stroke(cr);
    if (look.spotted) spots(cr);
    gloss(cr, 0, 0, body, 0.75);

    // There is no default case: an expression not listed here would leave a ball without features.
    switch (e) {
        case Expression::Present: presentFace(cr); break;
        case Expression::VeryAngry: veryAngryFace(cr); break;
        case Expression::Angry: angryFace(cr); break;
        case Expression::Cry: cryFace(cr); break;
        case Expression::Smile: smileFace(cr); break;
        case Expression::Happy: happyFace(cr); break;
        case Expression::Determined: determinedFace(cr); break;
    }
    cairo_restore(cr);
}

}  // namespace artgen

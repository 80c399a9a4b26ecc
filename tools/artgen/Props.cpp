/*
 * Paints the pictures of the play field with cairo, measuring shapes in shares of the picture's
 * width or height so the art scales with the canvas. A solid piece is built in layers: trace a
 * path, fill it with a gradient, add the details, then lay an ink outline on top. The gold star is
 * one shared routine, drawn plain for the particle and with a halo and twinkles for the pickup.
 * The backgrounds are four local painters that put sky, clouds, hills or patterns down from back
 * to front, chosen by number at the end. Layers cover what was painted before them, so the order
 * of the calls is part of the design.
 */
#include "Props.hpp"

#include <cmath>

#include "Icons.hpp"
#include "Palette.hpp"
#include "Scenery.hpp"
#include "Shapes.hpp"

namespace artgen {

namespace {
using namespace palette;
// Inner radius over outer radius, used for both the star and the smaller one inside it so that
// their edges run parallel. A regular pentagram has about 0.38; 0.5 gives a plumper star.
constexpr double kStarInnerRatio = 0.5;
}  // namespace

// The path sits 0.04 r below cy because a star reaches higher above its centre than below it. With
// r = 100 the outline is 12, the path's outer radius 94 * 0.92 = 86.5, and the round top tip ends
// about 88 above cy, inside r. The save and restore keep the line join and width from reaching the
// caller, so the early return needs its own restore.
void paintStarShape(cairo_t* cr, double cx, double cy, double r, bool empty) {
    const double outline = r * 0.12;
    const double body = r - outline / 2;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_new_path(cr);
    // Round joins on a thick outline give the star soft, friendly tips.
    starPath(cr, cx, cy + r * 0.04, body * 0.92, body * 0.92 * kStarInnerRatio);
    if (empty) {
        // The empty slot is filled before it is stroked, so the whole width of the grey outline
        // shows, unlike the gold star's rim.
        setColor(cr, withAlpha(hex(0x2B1D3A), 0.35));
        cairo_fill_preserve(cr);
        setColor(cr, withAlpha(kSlotGrey, 0.9));
        cairo_set_line_width(cr, outline);
        cairo_stroke(cr);
        cairo_restore(cr);
        return;
    }
    // The rim goes on before the fill: the gold then covers its inner half, leaving a rim of about
    // 0.06 r. The path must survive the stroke for that fill.
    strokeKeep(cr, kGoldRim, outline);
    radialSource(cr, cx - r * 0.25, cy - r * 0.35, 0, cx, cy, r,
                 {{0, kGoldLight}, {0.5, kGold}, {1, kGoldShade}});
    cairo_fill(cr);
    // A bevel: the lower-right facets a little darker.
    cairo_new_path(cr);
    // A star at 0.6 of the size, in pale gold at 55%, lightens the middle and leaves the gold
    // around it looking deeper.
    starPath(cr, cx, cy + r * 0.04, body * 0.6, body * 0.6 * kStarInnerRatio);
    setColor(cr, withAlpha(kGoldLight, 0.55));
    cairo_fill(cr);
    twinkle(cr, cx - r * 0.3, cy - r * 0.22, r * 0.14, withAlpha(kWhite, 0.95));
    cairo_restore(cr);
}

void paintStarPickup(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double s = canvas.width(), c = s / 2;
    // A warm halo so a star reads as a pickup, not as a wall decoration.
    cairo_new_path(cr);
    circle(cr, c, c, s * 0.5);
    // The halo fades to zero exactly at the picture's edge, so no hard border shows.
    radialSource(cr, c, c, 0, c, c, s * 0.5,
                 {{0, withAlpha(kGoldLight, 0.8)}, {0.55, withAlpha(kGold, 0.35)},
                  {1, withAlpha(kGold, 0)}});
    cairo_fill(cr);
    paintStarShape(cr, c, c, s * 0.4);
    twinkle(cr, s * 0.82, s * 0.2, s * 0.07, kWhite);
    twinkle(cr, s * 0.16, s * 0.78, s * 0.05, kWhite);
}

void paintSlidingBlock(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double o = H * 0.07;  // outline width; the block fills its picture edge to edge
    // Inset by half the outline so that the stroke ends on the picture's edge: with H = 100 the
    // outline is 7, the path starts at 3.5 and the ink covers 0 to 7. It is a lambda because
    // cairo_clip uses up the path, and the outline needs the same shape again.
    auto shape = [&](cairo_t* c) { roundedRect(c, o / 2, o / 2, W - o, H - o, H * 0.28); };
    cairo_new_path(cr);
    shape(cr);
    linearSource(cr, 0, 0, 0, H,
                 {{0, lighten(kBlockPink, 0.35)}, {0.5, kBlockPink}, {1, darken(kBlockPink, 0.2)}});
    cairo_fill_preserve(cr);
    // The clip can only be lifted by the matching restore, and that must come before the outline,
    // or the outer half of the stroke would be cut away.
    cairo_save(cr);
    cairo_clip(cr);
    // Upright slats, a gate's bars: a sliding block is told apart from a fixed wall, a
    // spinner's stripes and a mover's chevrons by its pattern alone.
    for (double x = H * 0.95; x < W - H * 0.8; x += H * 0.75) {
        // The bars keep clear of the rivets. With W = 5 H they start at 0.95, 1.7, 2.45, 3.2 and
        // 3.95 H, the last ending at 4.19 H, while the right rivet begins at 4.47 H. A block no
        // longer than 1.75 H gets no bars.
        cairo_new_path(cr);
        cairo_rectangle(cr, x, 0, H * 0.24, H);
        setColor(cr, withAlpha(kInk, 0.75));
        cairo_fill(cr);
    }
    cairo_new_path(cr);
    pill(cr, H * 0.25, H * 0.12, W - H * 0.5, H * 0.24);
    setColor(cr, withAlpha(kWhite, 0.45));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    shape(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    // Rivets at both ends.
    for (double x : {H * 0.42, W - H * 0.42}) {
        cairo_new_path(cr);
        circle(cr, x, H * 0.55, H * 0.11);
        // glossyFill keeps the path, so the stroke below outlines the same circle.
        glossyFill(cr, x, H * 0.55, H * 0.11, kWhite, hex(0xFFD0E4), darken(kBlockPink, 0.3));
        setColor(cr, kInk);
        cairo_set_line_width(cr, H * 0.035);
        cairo_stroke(cr);
    }
}

void paintTriggerPad(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double s = canvas.width(), c = s / 2;
    const double o = s * 0.04;
    // A dark socket with a green pad in it, glowing a little: "touch me".
    cairo_new_path(cr);
    roundedRect(cr, o, o, s - 2 * o, s - 2 * o, s * 0.22);
    linearSource(cr, 0, 0, 0, s, {{0, hex(0x4B5A6E)}, {1, hex(0x2E3848)}});
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    cairo_new_path(cr);
    circle(cr, c, c, s * 0.38);
    // The glow is painted before the pad, which hides its middle. Only a thin ring from about 0.34
    // s to 0.38 s stays visible, its alpha falling from about 0.38 to 0.23.
    radialSource(cr, c, c, s * 0.2, c, c, s * 0.44,
                 {{0, withAlpha(kPadGreen, 0.9)}, {1, withAlpha(kPadGreen, 0)}});
    cairo_fill(cr);
    cairo_new_path(cr);
    circle(cr, c, c, s * 0.32);
    glossyFill(cr, c, c, s * 0.32, hex(0xB9FFD6), kPadGreen, darken(kPadGreen, 0.35));
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    gloss(cr, c, c, s * 0.32, 0.7);
    // Two arrows apart: the pad sets the blocks sliding.
    iconArrowRight(cr, c + s * 0.1, c, s * 0.22);
    iconArrowLeft(cr, c - s * 0.1, c, s * 0.22);
}

void paintWall(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double o = H * 0.1;
    // As in the sliding block, the path is inset by half the outline and traced twice, once for
    // the fill and clip and once for the ink.
    auto shape = [&](cairo_t* c) { roundedRect(c, o / 2, o / 2, W - o, H - o, H * 0.3); };
    cairo_new_path(cr);
    shape(cr);
    linearSource(cr, 0, 0, 0, H,
                 {{0, lighten(kWallTeal, 0.35)}, {0.45, kWallTeal}, {1, darken(kWallTeal, 0.3)}});
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Soft brick seams.
    for (double x = H * 2; x < W; x += H * 2) {
        // Seams stand 2 H apart, whatever the length: a wall of W = 8 H gets them at 2, 4 and 6 H.
        // The strict comparison leaves out one at the very end.
        cairo_new_path(cr);
        cairo_move_to(cr, x, H * 0.2);
        cairo_line_to(cr, x, H * 0.8);
        setColor(cr, withAlpha(darken(kWallTeal, 0.4), 0.5));
        cairo_set_line_width(cr, H * 0.06);
        cairo_stroke(cr);
    }
    cairo_new_path(cr);
    // The shine starts at o, just below the top outline, and runs the full width; the clip rounds
    // off its ends.
    cairo_rectangle(cr, 0, o, W, H * 0.16);
    setColor(cr, withAlpha(kWhite, 0.3));
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_new_path(cr);
    shape(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
}

void paintObstacle(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double s = canvas.width();
    const double o = s * 0.045;
    auto shape = [&](cairo_t* c) { roundedRect(c, o / 2, o / 2, s - o, s - o, s * 0.2); };
    cairo_new_path(cr);
    shape(cr);
    radialSource(cr, s * 0.3, s * 0.25, 0, s * 0.5, s * 0.5, s * 0.75,
                 {{0, lighten(kObstacleStone, 0.4)}, {0.5, kObstacleStone},
                  {1, darken(kObstacleStone, 0.35)}});
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, o);
    cairo_stroke(cr);
    // A bevelled inner plate and corner bolts: clearly solid, clearly not a face.
    cairo_new_path(cr);
    roundedRect(cr, s * 0.2, s * 0.2, s * 0.6, s * 0.6, s * 0.1);
    setColor(cr, withAlpha(darken(kObstacleStone, 0.3), 0.45));
    cairo_fill_preserve(cr);
    setColor(cr, withAlpha(kWhite, 0.35));
    cairo_set_line_width(cr, o * 0.6);
    cairo_stroke(cr);
    for (double x : {s * 0.13, s * 0.87}) {
        for (double y : {s * 0.13, s * 0.87}) {
            // The bolts span 0.08 s to 0.18 s, between the outline's inner edge at 0.045 s and the
            // plate at 0.2 s.
            cairo_new_path(cr);
            circle(cr, x, y, s * 0.05);
            glossyFill(cr, x, y, s * 0.05, kWhite, hex(0xD8D0F0), darken(kObstacleStone, 0.4));
            setColor(cr, kInk);
            cairo_set_line_width(cr, o * 0.5);
            cairo_stroke(cr);
        }
    }
    cairo_new_path(cr);
    // An open zigzag, stroked and not filled, that reads as a crack in the plate.
    cairo_move_to(cr, s * 0.36, s * 0.3);
    cairo_line_to(cr, s * 0.46, s * 0.46);
    cairo_line_to(cr, s * 0.4, s * 0.56);
    cairo_line_to(cr, s * 0.5, s * 0.7);
    setColor(cr, withAlpha(kInk, 0.55));
    cairo_set_line_width(cr, o * 0.5);
    cairo_stroke(cr);
}

void paintParticleHit(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double s = canvas.width(), c = s / 2;
    cairo_new_path(cr);
    circle(cr, c, c, c);
    radialSource(cr, c, c, 0, c, c, c,
                 {{0, withAlpha(kWhite, 1)}, {0.35, withAlpha(kGoldLight, 0.85)},
                  {1, withAlpha(kGold, 0)}});
    cairo_fill(cr);
    cairo_new_path(cr);
    // Eight narrow spikes, the inner radius about a third of the outer; at 0.46 s they stay within
    // the round glow.
    starPath(cr, c, c, s * 0.46, s * 0.16, 8);
    setColor(cr, withAlpha(kWhite, 0.9));
    cairo_fill(cr);
}

void paintParticleStar(const Canvas& canvas) {
    const double s = canvas.width();
    paintStarShape(canvas.cr(), s / 2, s / 2, s * 0.46);
}

void paintHintHand(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double s = canvas.width();
    const double line = s * 0.035;
    cairo_save(cr);
    // Drawn upright, then leant so the finger points up and to the left.
    cairo_translate(cr, s * 0.18, s * 0.1);
    // The origin is now the fingertip, so the turn of about 34 degrees anticlockwise leaves the
    // tip in place and swings the palm down to the right. The parts below are measured from that
    // tip.
    cairo_rotate(cr, -0.6);
    // Fills and outlines one part at a time, so a later part's white hides the outlines beneath it
    // where they overlap.
    auto part = [&](auto&& path) {
        cairo_new_path(cr);
        path();
        setColor(cr, kWhite);
        cairo_fill_preserve(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    };
    // Palm and curled fingers, then the thumb, then the pointing finger on top.
    part([&] { roundedRect(cr, -s * 0.16, s * 0.3, s * 0.42, s * 0.4, s * 0.12); });
    part([&] { ellipse(cr, -s * 0.17, s * 0.42, s * 0.08, s * 0.13); });
    part([&] { roundedRect(cr, -s * 0.07, s * 0.0, s * 0.14, s * 0.46, s * 0.07); });
    for (int k = 0; k < 2; ++k) {
        // The two finger creases set no colour: they use the ink that the last call of part left
        // as the source.
        cairo_new_path(cr);
        cairo_move_to(cr, s * (0.1 + 0.08 * k), s * 0.34);
        cairo_line_to(cr, s * (0.1 + 0.08 * k), s * 0.44);
        cairo_set_line_width(cr, line * 0.8);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // Two taps' rings at the fingertip: "press here".
    for (double r : {0.07, 0.12}) {
        cairo_new_path(cr);
        // The restore has undone the turn, so the fingertip is given in picture coordinates again.
        // This must match the translate above if the hand is moved.
        circle(cr, s * 0.18, s * 0.1, s * r);
        setColor(cr, withAlpha(kWhite, 0.8));
        cairo_set_line_width(cr, line * 0.6);
        cairo_stroke(cr);
    }
}

void paintParticleDot(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double s = canvas.width(), c = s / 2;
    cairo_new_path(cr);
    circle(cr, c, c, c);
    radialSource(cr, c, c, 0, c, c, c,
                 {{0, withAlpha(kWhite, 1)}, {0.45, withAlpha(kWhite, 0.8)},
                  {1, withAlpha(kWhite, 0)}});
    cairo_fill(cr);
}

namespace {

// Clouds are placed across by the width but sized by the height, so a wider picture spreads them
// out without making them larger. The hills come last, in front of the sky.
void daySky(const Canvas& c) {
    paintSky(c, hex(0x8FD3FF), hex(0xE8F7FF));
    const double W = c.width(), H = c.height();
    paintCloud(c.cr(), W * 0.14, H * 0.18, H * 0.09, 0.7);
    paintCloud(c.cr(), W * 0.55, H * 0.1, H * 0.07, 0.6);
    paintCloud(c.cr(), W * 0.86, H * 0.3, H * 0.1, 0.65);
    paintCloud(c.cr(), W * 0.35, H * 0.45, H * 0.06, 0.4);
    paintHills(c, hex(0xC9EFB0), hex(0xA6E08A));
}

void peachDusk(const Canvas& c) {
    paintSky(c, hex(0xFFC7A8), hex(0xE9D4FF));
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    cairo_new_path(cr);
    circle(cr, W * 0.78, H * 0.32, H * 0.2);
    // The fade would reach zero at 0.34 H, but the circle ends at 0.2 H, where the alpha is still
    // about 0.57, so the sun keeps a visible edge.
    radialSource(cr, W * 0.78, H * 0.32, H * 0.1, W * 0.78, H * 0.32, H * 0.34,
                 {{0, withAlpha(hex(0xFFF1C2), 0.9)}, {0.5, withAlpha(hex(0xFFE1A8), 0.5)},
                  {1, withAlpha(hex(0xFFE1A8), 0)}});
    cairo_fill(cr);
    paintBubbles(c, 17, 40, hex(0xFFFFFF, 0.25), H * 0.01, H * 0.04);
    paintCloud(cr, W * 0.2, H * 0.25, H * 0.08, 0.45);
    paintCloud(cr, W * 0.5, H * 0.62, H * 0.06, 0.3);
}

void mintGarden(const Canvas& c) {
    paintSky(c, hex(0xCFF7E6), hex(0xF3FFF9));
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    // Broad soft diagonal bands: a pattern that survives any stretch.
    for (double x = -H; x < W + H; x += H * 0.34) {
        // A band is 0.14 H wide with a gap of 0.2 H, and leans 0.6 H to the right on its way up.
        // The loop starts at -H because a band whose foot is left of the picture can still enter
        // it at the top.
        cairo_new_path(cr);
        cairo_move_to(cr, x, H);
        cairo_line_to(cr, x + H * 0.14, H);
        cairo_line_to(cr, x + H * 0.14 + H * 0.6, 0);
        cairo_line_to(cr, x + H * 0.6, 0);
        cairo_close_path(cr);
        setColor(cr, withAlpha(kWhite, 0.35));
        cairo_fill(cr);
    }
    paintBubbles(c, 29, 26, hex(0x9BE8C8, 0.35), H * 0.015, H * 0.05);
}

void twilight(const Canvas& c) {
    // A teal night: apart from both the warm faces and the blue-violet ones.
    const Color top = hex(0x2F6C78), bottom = hex(0xA4DCCB);
    paintSky(c, top, bottom);
    cairo_t* cr = c.cr();
    const double W = c.width(), H = c.height();
    paintTwinkles(c, 41, 70, withAlpha(kWhite, 0.75), 0.02, 0.7, H * 0.014);
    // A friendly crescent moon.
    cairo_push_group(cr);
    // The moon is drawn in a group of its own, so that the clearing below cuts only the moon and
    // not the sky behind it.
    cairo_new_path(cr);
    circle(cr, W * 0.14, H * 0.2, H * 0.09);
    setColor(cr, withAlpha(hex(0xFFF6C8), 0.9));
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // The cut-out is a slightly smaller circle shifted up and to the right, which leaves a
    // crescent on the lower left, about 0.064 H at its thickest.
    circle(cr, W * 0.14 + H * 0.045, H * 0.2 - H * 0.03, H * 0.08);
    cairo_fill(cr);
    // Popping the group also restores the state saved when it was pushed, so the clear operator is
    // gone before the moon is painted onto the sky.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    paintHills(c, hex(0x6FB3A2), hex(0x5A9C8D));
}

}  // namespace

// Any number other than 1, 2 or 3 gives the twilight, so 4 and out-of-range values look the same
// and no error is raised.
void paintLevelBackground(const Canvas& canvas, int which) {
    switch (which) {
        case 1: daySky(canvas); break;
        case 2: peachDusk(canvas); break;
        case 3: mintGarden(canvas); break;
        default: twilight(canvas); break;
    }
}

}  // namespace artgen

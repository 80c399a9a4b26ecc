#include "Panels.hpp"

#include "Faces.hpp"
#include "Palette.hpp"
#include "Props.hpp"
#include "Scenery.hpp"
#include "Shapes.hpp"
#include "Text.hpp"
#include "Words.hpp"

// Layout notes. The overlays are 1920x1080 pictures stretched over the whole screen, and the
// game draws its own pieces over them at fixed screen fractions:
// - win panel: star row in the top-left corner, total-score backdrop top centre, next button
//   top right (partly off screen) — the card sits low in the middle;
// - lose panel: restart and menu buttons in the bottom-right quarter — the card sits left;
// - exit dialog: yes and no side by side just below the centre — the question goes above;
// - pause menu: four buttons along the bottom edge — the title goes in the upper middle.

namespace artgen {

namespace {
using namespace palette;

constexpr double kWinVeilAlpha = 0.32;  // the win panel lets the smiling field show most

// A HUD caption beside an icon, readable over any play field.
void caption(cairo_t* cr, const std::string& text, double x, double y, double size, double maxWidth) {
    TextStyle t;
    t.size = size;
    t.rimWidth = 0.18;
    t.align = Align::Left;
    t.maxWidth = maxWidth;
    drawText(cr, text, x, y, t);
}

}  // namespace

// The game writes the HUD numbers from about the middle of each picture rightwards, in its
// upper half: the symbol keeps to the left and the caption sits under the number. The HUD lies
// over the play field's top corners, so it is see-through: a faint chip, and a symbol drawn
// half-transparent, so a ball beneath still shows.
constexpr double kHudChipAlpha = 0.22;
constexpr double kHudSymbolAlpha = 0.55;

void paintHudChip(cairo_t* cr, double W, double H) {
    const double x = W * 0.02, y = H * 0.1, w = W * 0.96, h = H * 0.8;
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, h * 0.3);
    setColor(cr, withAlpha(kInk, kHudChipAlpha));
    cairo_fill_preserve(cr);
    setColor(cr, withAlpha(kWhite, kHudChipAlpha));
    cairo_set_line_width(cr, H * 0.02);
    cairo_stroke(cr);
}

/// The HUD's symbol: a glossy disc with `inside` drawn over it, all half-transparent.
template <class Paint>
void paintHudSymbol(cairo_t* cr, double cx, double cy, double r, double H, Color color, Paint&& inside) {
    cairo_push_group(cr);
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    glossyFill(cr, cx, cy, r, lighten(color, 0.4), color, darken(color, 0.3));
    setColor(cr, kInk);
    cairo_set_line_width(cr, H * 0.05);
    cairo_stroke(cr);
    inside();
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, kHudSymbolAlpha);
}

void paintHudScore(const Canvas& canvas, bool captioned) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double r = H * 0.34, cx = H * 0.48, cy = H * 0.5;
    paintHudChip(cr, W, H);
    paintHudSymbol(cr, cx, cy, r, H, kPurple, [&] { paintStarShape(cr, cx, cy, r * 0.78); });
    if (captioned) caption(cr, say("SCORE"), W * 0.5, H * 0.76, H * 0.2, W * 0.45);
}

// Not a ball: a shot is drawn as the aim it takes, a target.
void paintHudShots(const Canvas& canvas, bool captioned) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double r = H * 0.34, cx = H * 0.48, cy = H * 0.5;
    paintHudChip(cr, W, H);
    paintHudSymbol(cr, cx, cy, r, H, kOrange, [&] {
        for (double ring : {0.66, 0.34}) {
            cairo_new_path(cr);
            circle(cr, cx, cy, r * ring);
            setColor(cr, kWhite);
            cairo_set_line_width(cr, H * 0.045);
            cairo_stroke(cr);
        }
        cairo_new_path(cr);
        circle(cr, cx, cy, r * 0.12);
        setColor(cr, kWhite);
        cairo_fill(cr);
    });
    if (captioned) caption(cr, say("SHOTS"), W * 0.57, H * 0.76, H * 0.2, W * 0.42);
}

void paintWinPanel(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintVeil(canvas, kWinVeilAlpha);
    paintConfetti(canvas, 7, 90, W * 0.05, H * 0.3, W * 0.9, H * 0.68);
    const double x = W * 0.28, y = H * 0.4, w = W * 0.44, h = H * 0.53;
    paintCard(canvas, x, y, w, h, kGreen, H * 0.09);
    paintFace(cr, W * 0.5, H * 0.555, H * 0.095, kWarmBall, Expression::Happy);
    paintFace(cr, W * 0.405, H * 0.575, H * 0.06, kPlayerBall, Expression::Happy);
    paintFace(cr, W * 0.595, H * 0.575, H * 0.06, kWarmBall, Expression::Smile);
    TextStyle top = heading(H, 0.05);
    top.maxWidth = w * 0.9;
    drawText(cr, say("Well done!"), W * 0.5, H * 0.445, top);
    TextStyle big = heading(H, 0.085, kGold);
    big.rim = kGoldRim;
    big.maxWidth = w * 0.92;
    drawText(cr, say("Level complete!"), W * 0.5, H * 0.74, big);
    TextStyle line = prose(H, 0.042);
    line.maxWidth = w * 0.92;
    drawText(cr, say("Every face is smiling."), W * 0.5, H * 0.85, line);
    twinkle(cr, x + w * 0.1, y + h * 0.45, H * 0.03, kGold);
    twinkle(cr, x + w * 0.9, y + h * 0.35, H * 0.025, kGold);
}

void paintEndingCard(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double x = W * 0.02, y = H * 0.03, w = W * 0.96, h = H * 0.92;
    paintCard(canvas, x, y, w, h, kGold, H * 0.17);
    paintConfetti(canvas, 11, 60, x + w * 0.04, y + h * 0.22, w * 0.92, h * 0.7);
    TextStyle top = heading(H, 0.11);
    top.rim = kGoldRim;
    top.maxWidth = w * 0.9;
    drawText(cr, say("The end!"), W * 0.5, y + H * 0.085, top);
    // Everyone met on the way, smiling together.
    const struct {
        double x, r;
        const BallLook& look;
        Expression e;
    } kCrowd[] = {{0.22, 0.085, kCoolBall, Expression::Happy},  {0.34, 0.1, kWarmBall, Expression::Smile},
                  {0.5, 0.13, kPlayerBall, Expression::Happy},  {0.66, 0.1, kWarmBall, Expression::Happy},
                  {0.78, 0.085, kCoolBall, Expression::Smile}};
    for (const auto& f : kCrowd) paintFace(cr, W * f.x, H * 0.4, H * f.r * 1.3, f.look, f.e);
    TextStyle big = heading(H, 0.12, kGold);
    big.rim = kGoldRim;
    big.maxWidth = w * 0.9;
    drawText(cr, say("Every face is smiling!"), W * 0.5, H * 0.67, big);
    // The closing lines below are the game's own: they say what this player has won.
    twinkle(cr, x + w * 0.07, y + h * 0.3, H * 0.05, kGold);
    twinkle(cr, x + w * 0.93, y + h * 0.3, H * 0.05, kGold);
}

void paintStarBackdrop(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double x = W * 0.03, y = H * 0.06, w = W * 0.95, h = H * 0.86;
    softShadow(canvas, [&](cairo_t* c) { roundedRect(c, x, y, w, h, h * 0.35); }, 0, H * 0.04,
               H * 0.06, withAlpha(kInk, 0.45));
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, h * 0.35);
    linearSource(cr, 0, y, 0, y + h,
                 {{0, withAlpha(hex(0x5B3FA8), 0.92)}, {1, withAlpha(hex(0x35236E), 0.92)}});
    cairo_fill_preserve(cr);
    strokeKeep(cr, kInk, H * 0.07);
    setColor(cr, kGold);
    cairo_set_line_width(cr, H * 0.025);
    cairo_stroke(cr);
}

void paintScoreBackdrop(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double x = W * 0.02, y = H * 0.06, w = W * 0.96, h = H * 0.84;
    softShadow(canvas, [&](cairo_t* c) { pill(c, x, y, w, h); }, 0, H * 0.04, H * 0.06,
               withAlpha(kInk, 0.45));
    cairo_new_path(cr);
    pill(cr, x, y, w, h);
    linearSource(cr, 0, y, 0, y + h,
                 {{0, withAlpha(hex(0x5B3FA8), 0.92)}, {1, withAlpha(hex(0x35236E), 0.92)}});
    cairo_fill_preserve(cr);
    strokeKeep(cr, kInk, H * 0.07);
    setColor(cr, kGold);
    cairo_set_line_width(cr, H * 0.025);
    cairo_stroke(cr);
    // The game writes the total in the right half; the caption keeps to the left.
    paintStarShape(cr, x + h * 0.55, H * 0.48, h * 0.32);
    TextStyle t;
    t.size = H * 0.26;
    t.fill = kGoldLight;
    t.rimWidth = 0.14;
    t.align = Align::Left;
    t.maxWidth = W * 0.47 - (x + h * 0.95);
    drawText(cr, say("TOTAL"), x + h * 0.95, H * 0.48, t);
}

void paintStarWon(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double s = canvas.width(), c = s / 2;
    cairo_new_path(cr);
    circle(cr, c, c, c);
    radialSource(cr, c, c, 0, c, c, c,
                 {{0, withAlpha(kGoldLight, 0.7)}, {0.6, withAlpha(kGold, 0.3)},
                  {1, withAlpha(kGold, 0)}});
    cairo_fill(cr);
    softShadow(canvas, [&](cairo_t* k) { starPath(k, c, c, s * 0.42, s * 0.21); }, 0, s * 0.03,
               s * 0.04, withAlpha(kInk, 0.4));
    paintStarShape(cr, c, c, s * 0.45);
}

void paintStarEmpty(const Canvas& canvas) {
    const double s = canvas.width();
    paintStarShape(canvas.cr(), s / 2, s / 2, s * 0.44, true);
}

void paintLosePanel(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintVeil(canvas, kOverlayVeilAlpha);
    const double x = W * 0.07, y = H * 0.16, w = W * 0.52, h = H * 0.68;
    paintCard(canvas, x, y, w, h, hex(0x7A8CFF), H * 0.1);
    TextStyle top = heading(H, 0.05);
    top.maxWidth = w * 0.9;
    drawText(cr, say("Try again!"), x + w / 2, y + H * 0.05, top);
    paintFace(cr, x + w / 2, y + h * 0.38, H * 0.12, kWarmBall, Expression::Cry);
    TextStyle big = heading(H, 0.1, kRed);
    big.maxWidth = w * 0.9;
    drawText(cr, say("Out of shots!"), x + w / 2, y + h * 0.7, big);
    TextStyle line = prose(H, 0.038);
    line.maxWidth = w * 0.94;
    drawText(cr, say("Every face needs four hits to smile."), x + w / 2, y + h * 0.86, line);
}

void paintExitDialog(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintVeil(canvas, kWindowVeilAlpha);
    const double x = W * 0.21, y = H * 0.13, w = W * 0.58, h = H * 0.73;
    paintCard(canvas, x, y, w, h, kOrange, H * 0.1);
    TextStyle top = heading(H, 0.05);
    top.maxWidth = w * 0.9;
    drawText(cr, say("Wait!"), W * 0.5, y + H * 0.05, top);
    paintFace(cr, W * 0.5, H * 0.33, H * 0.085, kWarmBall, Expression::Present);
    TextStyle q = heading(H, 0.075, hex(0xFF8A1E));
    q.maxWidth = w * 0.9;
    drawText(cr, say("Leave this level?"), W * 0.5, H * 0.465, q);
    TextStyle line = prose(H, 0.034);
    line.maxWidth = w * 0.94;
    drawText(cr, say("Its shots and stars will be lost."), W * 0.5, H * 0.535, line);
}

void paintPauseMenu(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintVeil(canvas, kWindowVeilAlpha);
    const double x = W * 0.27, y = H * 0.08, w = W * 0.46, h = H * 0.58;
    paintCard(canvas, x, y, w, h, kBlue, H * 0.1);
    TextStyle top = heading(H, 0.05);
    top.maxWidth = w * 0.9;
    drawText(cr, say("Time out"), W * 0.5, y + H * 0.05, top);
    paintFace(cr, W * 0.41, H * 0.33, H * 0.075, kWarmBall, Expression::Present);
    paintFace(cr, W * 0.5, H * 0.31, H * 0.09, kPlayerBall, Expression::Determined);
    paintFace(cr, W * 0.59, H * 0.33, H * 0.075, kCoolBall, Expression::Present);
    TextStyle big = heading(H, 0.13, kBlue);
    big.maxWidth = w * 0.92;
    drawText(cr, say("Paused"), W * 0.5, H * 0.5, big);
    TextStyle line = prose(H, 0.036);
    line.maxWidth = w * 0.94;
    drawText(cr, say("Everything waits for you."), W * 0.5, H * 0.6, line);
    // A tray along the bottom for the game's four buttons.
    const double ty = H * 0.735, th = H * 0.255;
    cairo_new_path(cr);
    roundedRect(cr, W * 0.025, ty, W * 0.95, th, th * 0.3);
    setColor(cr, withAlpha(hex(0x2B1D3A), 0.45));
    cairo_fill_preserve(cr);
    setColor(cr, withAlpha(kWhite, 0.35));
    cairo_set_line_width(cr, H * 0.006);
    cairo_stroke(cr);
}

}  // namespace artgen

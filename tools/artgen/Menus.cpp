/*
 * Paints the full-screen pictures behind the menus: the title scene, help, about, store, settings,
 * loading and the level selection pages. Each painter works from back to front on one canvas, a
 * sky or veil first, then cards, then words and faces, so the order of calls decides what covers
 * what. Places across come mostly from the width W, while text and shape sizes come mostly from
 * the height H. Translatable words go through say() during the paint, and maxWidth or a
 * paragraph's height tells the text code how much room they have; the game's own name is drawn as
 * it stands. The small helpers keep no state, so a painter can run for several languages.
 */
#include "Menus.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "Faces.hpp"
#include "Gadgets.hpp"
#include "Icons.hpp"
#include "Palette.hpp"
#include "Props.hpp"
#include "Scenery.hpp"
#include "Shapes.hpp"
#include "Text.hpp"
#include "Words.hpp"

// Layout notes. Every picture here is 1920x1080 and shown stretched over the whole screen,
// under buttons that the game places at fixed screen fractions:
// - main menu: a column of five buttons in the right third, a small button top left —
//   the title and the faces live in the left half, below that small button;
// - help and about windows: their back button sits in the bottom-left corner, kept clear;
// - selection pages: a 4x3 grid of level buttons in the middle, page arrows at the left and
//   right edges halfway down, a back button bottom left — the page's words go along the top.

namespace artgen {

namespace {
using namespace palette;

// A double, since std::min below needs the same type as the line count from std::ceil.
constexpr double kRuleLines = 3;  // a help rule's card holds three lines

// Dots sit about three `dot` apart and grow towards (x1, y1), from 0.6 to 1 times `dot`. Both ends
// are skipped, as a ball or pointer is drawn there. On the main menu at 1920x1080 the line is 261
// px long and `dot` is 13, so n = 6 and five dots appear. A line shorter than six `dot` draws
// nothing. `dot` must be above zero, because the length is divided by it.
void dottedAim(cairo_t* cr, double x0, double y0, double x1, double y1, double dot) {
    const double len = std::hypot(x1 - x0, y1 - y0);
    const int n = static_cast<int>(len / (dot * 3));
    for (int i = 1; i < n; ++i) {
        const double t = static_cast<double>(i) / n;
        cairo_new_path(cr);
        circle(cr, x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, dot * (0.6 + 0.4 * t));
        setColor(cr, kWhite);
        cairo_fill_preserve(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, dot * 0.4);
        cairo_stroke(cr);
    }
}

// A pointer dot: where the finger or mouse holds.
void pointerDot(cairo_t* cr, double x, double y, double r) {
    cairo_new_path(cr);
    circle(cr, x, y, r * 1.7);
    setColor(cr, withAlpha(kWhite, 0.45));
    cairo_fill(cr);
    // cairo_fill has already emptied the path, so the halo's circle is not filled again in pink.
    circle(cr, x, y, r);
    setColor(cr, kPink);
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, r * 0.35);
    cairo_stroke(cr);
}

// The rim is stroked on the circle that glossyFill leaves in the path, so no new path may come
// between the two. The icon is about r high, half the button's width, which leaves colour showing
// round it.
void miniButton(cairo_t* cr, double cx, double cy, double r, Color color, void (*icon)(cairo_t*, double, double, double)) {
    cairo_new_path(cr);
    circle(cr, cx, cy, r);
    glossyFill(cr, cx, cy, r, lighten(color, 0.4), color, darken(color, 0.25));
    setColor(cr, kInk);
    cairo_set_line_width(cr, r * 0.12);
    cairo_stroke(cr);
    icon(cr, cx, cy, r * 1.0);
}

}  // namespace

// Pages count from 1, so page 1 takes the first colour and page 9 the last; page 10 starts over.
// The + 9 keeps the index from going negative for a page just below 1: page 0 gives 8, the last
// colour. The 9 must match the table's length.
Color pageColor(int page) {
    constexpr Color kColors[] = {hex(0x3FA2FF), hex(0x46C76A), hex(0xFF9A2E),
                                 hex(0xB46BFA), hex(0xFF5F8F), hex(0x22B8AA),
                                 hex(0x6C7BFF), hex(0xF0B418), hex(0xE2553F)};
    return kColors[(page - 1 + 9) % 9];
}

void paintMenuBackground(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintSky(canvas, kSkyTop, kSkyBottom);
    paintBubbles(canvas, 3, 30, hex(0xFFFFFF, 0.22), H * 0.01, H * 0.05);
    paintCloud(cr, W * 0.36, H * 0.09, H * 0.07, 0.75);
    paintCloud(cr, W * 0.66, H * 0.16, H * 0.05, 0.5);
    paintCloud(cr, W * 0.9, H * 0.06, H * 0.06, 0.6);
    paintHills(canvas, kHillFar, kHillNear);
    // A soft light behind the title, so it pops out of the sky.
    cairo_new_path(cr);
    // The rectangle covers the whole picture, but the light fades to nothing at H * 0.5 from its
    // centre, so no edge shows.
    cairo_rectangle(cr, 0, 0, W, H);
    radialSource(cr, W * 0.31, H * 0.36, 0, W * 0.31, H * 0.36, H * 0.5,
                 {{0, withAlpha(kWhite, 0.55)}, {1, withAlpha(kWhite, 0)}});
    cairo_fill(cr);

    // The two words of the title are literals and not say() calls: the name stays the same in each
    // language, and the light above is centred on the same W * 0.31.
    TextStyle smile = heading(H, 0.2, kGold);
    smile.rimWidth = 0.1;
    smile.rim = kInk;
    drawText(cr, "Smile", W * 0.31, H * 0.28, smile);
    TextStyle shot = heading(H, 0.2, kGreen);
    shot.rimWidth = 0.1;
    drawText(cr, "Shot", W * 0.31, H * 0.49, shot);
    twinkle(cr, W * 0.52, H * 0.19, H * 0.04, kWhite);
    twinkle(cr, W * 0.1, H * 0.45, H * 0.03, kWhite);

    // Under the title: the player's ball aiming at a grumpy face, a smile already won.
    paintFace(cr, W * 0.1, H * 0.79, H * 0.085, kPlayerBall, Expression::Determined);
    dottedAim(cr, W * 0.14, H * 0.75, W * 0.27, H * 0.68, H * 0.012);
    paintFace(cr, W * 0.31, H * 0.67, H * 0.07, kWarmBall, Expression::VeryAngry);
    paintFace(cr, W * 0.44, H * 0.8, H * 0.075, kCoolBall, Expression::Cry);
    paintFace(cr, W * 0.56, H * 0.69, H * 0.07, kWarmBall, Expression::Happy);
}

namespace {

/// The props beyond stars and blocks, one tile each: a picture and what it does.
void paintPropStrip(const Canvas& canvas, double top) {
    // `top` is the strip's upper edge, while its foot is fixed at H * 0.805, just inside the help
    // card, which ends at H * 0.83. Moving `top` down therefore makes the tiles shorter and leaves
    // their text less room.
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    // A plain function pointer, so the lambdas in the table can't capture anything: centre and
    // radius come in as arguments, and each lambda turns them into what its shape takes, such as a
    // corner and a size for the ice block.
    struct Tile {
        void (*icon)(cairo_t*, double, double, double);
        std::string text;
    };
    // Built anew on each call so that say() answers in the language being painted. A static table
    // would keep the words of whichever language came first.
    const Tile tiles[] = {
        {[](cairo_t* c, double x, double y, double r) { paintBumperShape(c, x, y, r, false); },
         say("Bumpers kick balls away.")},
        {[](cairo_t* c, double x, double y, double r) { paintBreakableShape(c, x - r, y - r, 2 * r, 2 * r, 2); },
         say("Ice blocks crack with each hit, then break.")},
        {[](cairo_t* c, double x, double y, double r) {
             // The centres are 1.1 r apart and each ring has a radius of 0.75 r, so the pair
             // overlaps by 0.4 r, with the orange one in front.
             paintPortalShape(c, x - r * 0.55, y, r * 0.75, kPortalBlue);
             paintPortalShape(c, x + r * 0.55, y, r * 0.75, kPortalOrange);
         },
         say("A ball into one portal comes out of its twin.")},
        {[](cairo_t* c, double x, double y, double r) { paintMoverShape(c, x - r * 1.6, y - r * 0.4, r * 3.2, r * 0.8); },
         say("Moving platforms go to and fro.")},
        {[](cairo_t* c, double x, double y, double r) { paintLaunchPadShape(c, x, y, r, 3.14159265358979323846 / 4); },
         say("Launch pads throw balls their way.")},
        {[](cairo_t* c, double x, double y, double r) { paintSpinnerShape(c, x, y, r * 1.1, 0.35); },
         say("Spinners turn and swat balls away.")},
    };
    const int n = static_cast<int>(std::size(tiles));
    // The tiles share out 90% of the width after the gaps are taken off. With six tiles at 1920 px
    // that is (1728 - 5 * 19.2) / 6 = 272 px each; a seventh entry in the table would narrow them
    // all without any other change.
    const double gap = W * 0.01, tileW = (W * 0.9 - (n - 1) * gap) / n, tileH = H * 0.805 - top;
    const double left = W * 0.5 - (n * tileW + (n - 1) * gap) / 2;
    const double iconR = H * 0.038;
    for (int i = 0; i < n; ++i) {
        const double x = left + i * (tileW + gap);
        cairo_new_path(cr);
        roundedRect(cr, x, top, tileW, tileH, tileH * 0.14);
        setColor(cr, withAlpha(hex(0xFFFFFF), 0.7));
        cairo_fill_preserve(cr);
        setColor(cr, withAlpha(kInk, 0.15));
        cairo_set_line_width(cr, H * 0.003);
        cairo_stroke(cr);
        tiles[i].icon(cr, x + tileW / 2, top + iconR * 1.2, iconR);
        TextStyle t = prose(H, 0.023);
        t.align = Align::Center;
        // The words start 2.45 icon radii below the tile's top, under the picture, and the last
        // argument is the height left from there to the tile's foot.
        drawParagraph(cr, tiles[i].text, x + tileW * 0.06, top + iconR * 2.45, tileW * 0.88, t, 1.25,
                      top + tileH - (top + iconR * 2.45));
    }
}

// Under the card, between the back button (bottom left) and the sign-off: how a win is rated
// and when a hint comes.
void paintMasteryNote(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    // The box ends at W * 0.675, just short of the W * 0.68 where the sign-off's words may begin,
    // and starts below the main card's foot at H * 0.83. Widening it or moving it up runs into one
    // of them.
    const double x = W * 0.235, y = H * 0.848, w = W * 0.44, h = H * 0.136;
    cairo_new_path(cr);
    roundedRect(cr, x, y, w, h, h * 0.2);
    setColor(cr, withAlpha(hex(0xFFFFFF), 0.8));
    cairo_fill_preserve(cr);
    setColor(cr, withAlpha(kInk, 0.2));
    cairo_set_line_width(cr, H * 0.003);
    cairo_stroke(cr);
    const double r = h * 0.2;
    for (int i = 0; i < 3; ++i) {
        // The medals stand in a column at 0.2, 0.5 and 0.8 of the box's height. Each has a radius
        // of 0.136 h, so they neither touch one another nor the box's edge.
        const double cx = x + h * 0.3, cy = y + h * 0.5 + (i - 1) * r * 1.5;
        cairo_new_path(cr);
        circle(cr, cx, cy, r * 0.68);
        glossyFill(cr, cx, cy, r * 0.68, kGoldLight, kGold, kGoldShade);
        strokeKeep(cr, kInk, H * 0.003);
    }
    TextStyle t = prose(H, 0.021);
    // The words begin at 0.6 h, right of the medals, which end near 0.44 h, and stop 0.1 h before
    // the right edge. Their room of 0.9 h starts 0.1 h down and so ends at the box's foot.
    drawParagraph(cr,
                  say("A win earns 1 to 3 marks: 2 with every star or a shot to spare, 3 within par "
                      "(the shots of the level's own solution). Lost twice in a row? A faint line "
                      "shows the next shot; a win with it earns at most 2 marks."),
                  x + h * 0.6, y + h * 0.1, w - h * 0.7, t, 1.25, h * 0.9);
}

}  // namespace

// The page is stacked by height and nearly full: card from 0.03 to 0.83 of H, row of faces at
// 0.235, rules from 0.29 to 0.605, strip of props from 0.615 to 0.805, rating note below the card.
// The strip starts where the rules end, so taller rule rows eat into the tiles. Every other block
// has its own fixed place and must be moved by hand.
void paintHelpWindow(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintSky(canvas, hex(0x7FC8FF), hex(0xDFF3FF));
    paintBubbles(canvas, 5, 24, hex(0xFFFFFF, 0.25), H * 0.01, H * 0.04);
    const double cardX = W * 0.03, cardY = H * 0.03, cardW = W * 0.94, cardH = H * 0.8;
    paintCard(canvas, cardX, cardY, cardW, cardH, kBlue, H * 0.11);
    TextStyle title = heading(H, 0.07);
    title.maxWidth = cardW * 0.9;
    drawText(cr, say("How to play"), W * 0.5, cardY + H * 0.055, title);

    // Four hits, five faces.
    const double rowY = H * 0.235;
    TextStyle lead = prose(H, 0.034);
    lead.maxWidth = cardW * 0.96;
    drawText(cr, say("Four hits turn a face into a smile (its ring counts them, +1 each):"), W * 0.5, H * 0.168, lead);
    // The face before any hit, then after each of the four hits, in order. The loop below draws
    // one arrow fewer than there are faces.
    const Expression stages[] = {Expression::Present, Expression::VeryAngry, Expression::Angry,
                                 Expression::Cry, Expression::Smile};
    for (int i = 0; i < 5; ++i) {
        const double x = W * (0.3 + 0.1 * i);
        paintFace(cr, x, rowY, H * 0.042, kWarmBall, stages[i]);
        if (i < 4) {
            iconArrowRight(cr, x + W * 0.05, rowY, H * 0.04);
        }
    }
    TextStyle small = prose(H, 0.026);
    small.fill = withAlpha(kInk, 0.75);
    small.maxWidth = W * 0.075;  // a gap between the faces' words
    // The captions are centred at 0.35, 0.45, 0.55 and 0.65 of W, which is under the arrows, not
    // the faces: each names the step from one face to the next. The number is filled into the
    // translated text, so a language can put it where its grammar wants it.
    for (int i = 1; i <= 4; ++i)
        drawText(cr, smile::fillIn(say("hit {n}"), "n", std::to_string(i)), W * (0.25 + 0.1 * i), rowY + H * 0.042, small);

    // Six rules, two columns of three.
    struct Rule {
        std::string text;
        // Picks the case in the switch below; the rule's place on the page comes from its index in
        // the table instead.
        int icon;
    };
    const Rule rules[] = {
        {say("Drag from your ball and let go to shoot. Keys: arrows aim, Space shoots; pad: stick, triggers, A."), 0},
        {say("Make every yellow face smile before your shots run out. Its ring counts the hits, some taken before you start."), 1},
        {say("Each star you collect is worth 100 points."), 2},
        {say("Blue faces never need to smile: they are in the way, and they bounce."), 3},
        {say("Touch the green pad to move the sliding blocks."), 4},
        {say("Pause with II or Start; Escape (B) asks before you leave. Menus: Tab or arrows pick, Return (A) presses."), 5},
    };
    const double top = H * 0.29, rowH = H * 0.105, iconR = H * 0.04;
    for (int i = 0; i < 6; ++i) {
        // The table is read across, then down: entry 3 lands in the right column of the middle
        // row. An odd count would leave the last right-hand box out.
        const int col = i % 2, row = i / 2;
        const double x = W * (0.055 + 0.47 * col), y = top + row * rowH;
        // The icon is centred 1.5 radii in from the box's left edge and the words start at 3.2, so
        // a picture may reach 1.7 radii to the right of its centre before it meets them.
        const double ix = x + iconR * 1.5, iy = y + rowH * 0.5;
        cairo_new_path(cr);
        roundedRect(cr, x, y + rowH * 0.06, W * 0.43, rowH * 0.88, rowH * 0.2);
        setColor(cr, withAlpha(hex(0xFFFFFF), 0.7));
        cairo_fill_preserve(cr);
        setColor(cr, withAlpha(kInk, 0.15));
        cairo_set_line_width(cr, H * 0.003);
        cairo_stroke(cr);
        switch (rules[i].icon) {
            case 0:
                paintFace(cr, ix - iconR * 0.4, iy + iconR * 0.35, iconR * 0.62, kPlayerBall,
                          Expression::Determined);
                // At this size the line has room for just one dot, halfway between the ball and
                // the pointer.
                dottedAim(cr, ix - iconR * 0.1, iy + iconR * 0.1, ix + iconR * 0.85,
                          iy - iconR * 0.6, H * 0.006);
                pointerDot(cr, ix + iconR * 0.95, iy - iconR * 0.68, H * 0.011);
                break;
            case 1:
                paintFace(cr, ix, iy, iconR * 0.9, kWarmBall, Expression::Smile);
                break;
            case 2: paintStarShape(cr, ix, iy, iconR * 0.95); break;
            case 3:
                paintFace(cr, ix - iconR * 0.3, iy, iconR * 0.75, kCoolBall, Expression::Angry);
                paintFace(cr, ix + iconR * 0.6, iy + iconR * 0.45, iconR * 0.45, kPlayerBall,
                          Expression::Determined);
                break;
            case 4: {
                cairo_save(cr);
                cairo_new_path(cr);
                roundedRect(cr, ix - iconR * 0.8, iy - iconR * 0.8, iconR * 1.6, iconR * 1.6,
                            iconR * 0.35);
                setColor(cr, hex(0x3A4658));
                cairo_fill_preserve(cr);
                setColor(cr, kInk);
                cairo_set_line_width(cr, H * 0.004);
                cairo_stroke(cr);
                circle(cr, ix, iy, iconR * 0.55);
                glossyFill(cr, ix, iy, iconR * 0.55, hex(0xB9FFD6), kPadGreen,
                           darken(kPadGreen, 0.35));
                cairo_stroke(cr);
                cairo_restore(cr);
                break;
            }
            // Rule 5 lands here, and so would a number that has no case of its own.
            default: miniButton(cr, ix, iy, iconR * 0.8, kBlue, iconPause); break;
        }
        const double textX = x + iconR * 3.2;
        TextStyle t = prose(H, 0.026);
        // Estimates how many lines the words will wrap to, so that short rules sit level with
        // their icon. Words 1.5 times as wide as the room count as 2 lines, making `used` 2.5 text
        // sizes, and the paragraph starts 1.25 text sizes above the box's middle. The cap at
        // kRuleLines stops a long translation from pushing the start ever higher. The width here
        // must stay the same as the one given to drawParagraph.
        const double lines = std::ceil(textWidth(cr, rules[i].text, t.size) /
                                       (W * 0.43 - iconR * 3.5));
        const double used = std::min(kRuleLines, lines) * t.size * 1.25;
        drawParagraph(cr, rules[i].text, textX, iy - used / 2, W * 0.43 - iconR * 3.5, t, 1.25,
                      kRuleLines * t.size * 1.25);
    }
    paintPropStrip(canvas, top + 3 * rowH + H * 0.01);

    paintMasteryNote(canvas);

    // Bottom right: a friendly sign-off, away from the back button at the bottom left.
    paintFace(cr, W * 0.9, H * 0.915, H * 0.06, kWarmBall, Expression::Happy);
    TextStyle fun = heading(H, 0.055, kGold);
    fun.align = Align::Right;
    // The words end at W * 0.86, just left of the face, and may grow leftwards to W * 0.68, where
    // the rating note's box has already ended.
    fun.maxWidth = W * 0.86 - W * 0.68;
    drawText(cr, say("Have fun!"), W * 0.86, H * 0.915, fun);
}

// The paragraphs are chained through `ty`, since their heights depend on the language:
// drawParagraph's result is added to it along with a gap, and the next one gets what is left down
// to wordsEnd. A longer first paragraph thus lowers the others and shrinks their room. The counts
// of levels and pages are part of the translated text and don't follow the code.
void paintAboutWindow(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintSky(canvas, hex(0xA8E6CF), hex(0xE8FFF4));
    paintBubbles(canvas, 9, 24, hex(0xFFFFFF, 0.3), H * 0.01, H * 0.04);
    const double x = W * 0.14, y = H * 0.06, w = W * 0.72, h = H * 0.76;
    paintCard(canvas, x, y, w, h, kTeal, H * 0.11);
    TextStyle title = heading(H, 0.07);
    title.maxWidth = w * 0.9;
    drawText(cr, say("About"), W * 0.5, y + H * 0.055, title);
    TextStyle name = heading(H, 0.1, kGold);
    drawText(cr, "Smile Shot", W * 0.5, H * 0.27, name);
    const double textX = x + w * 0.08, textW = w * 0.84;
    double ty = H * 0.35;
    TextStyle t = prose(H, 0.036);
    // The words keep above the row of faces.
    const double wordsEnd = H * 0.705;
    ty += drawParagraph(cr,
                        say("A physics puzzle about cheering up grumpy faces. Aim, shoot and bounce "
                            "your ball until every face smiles."),
                        textX, ty, textW, t, 1.25, wordsEnd - ty) + H * 0.025;
    ty += drawParagraph(cr, say("100 levels on 9 pages. Every star is worth 100 points."), textX, ty,
                        textW, t, 1.25, wordsEnd - ty) + H * 0.025;
    // A copy, so it takes over the body text's other settings and later changes to `t` would not
    // reach it.
    TextStyle quiet = t;
    quiet.fill = withAlpha(kInk, 0.7);
    quiet.size = H * 0.03;
    drawParagraph(cr,
                  say("Made with SDL2, Box2D and cairo. Every picture in the game is drawn by code."),
                  textX, ty, textW, quiet, 1.25, wordsEnd - ty);
    const Expression row[] = {Expression::Present, Expression::Smile, Expression::Happy};
    for (int i = 0; i < 3; ++i)
        paintFace(cr, W * (0.42 + 0.08 * i), H * 0.74, H * 0.045, i == 1 ? kCoolBall : kWarmBall,
                  row[i]);
}

void paintStoreWindow(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    // A veil in place of the sky the other pictures begin with: this one is a window, not a screen
    // of its own.
    paintVeil(canvas, kWindowVeilAlpha);
    const double x = W * 0.25, y = H * 0.16, w = W * 0.5, h = H * 0.62;
    paintCard(canvas, x, y, w, h, kPurple, H * 0.11);
    TextStyle title = heading(H, 0.07);
    title.maxWidth = w * 0.9;
    drawText(cr, say("Store"), W * 0.5, y + H * 0.055, title);
    miniButton(cr, W * 0.5, H * 0.43, H * 0.1, kPurple, iconBag);
    TextStyle soon = heading(H, 0.07, kPurple);
    soon.maxWidth = w * 0.98;
    drawText(cr, say("Store \u2014 coming soon"), W * 0.5, H * 0.6, soon);
    TextStyle more = prose(H, 0.035);
    more.maxWidth = w * 0.98;
    drawText(cr, say("New balls and faces are on their way!"), W * 0.5, H * 0.69, more);
}

// `page` runs from 1 to 9. It picks the colour from which sky, board and badge are all mixed, and
// it also chooses the face and the lit dot. The number 9 stands apart in pageColor's table, in the
// badge's text, in the loop over the dots and in the about window's words, so a change in the
// number of pages has to be made in each of them.
void paintSelectionPage(const Canvas& canvas, int page) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const Color tone = pageColor(page);
    paintSky(canvas, lighten(tone, 0.45), lighten(tone, 0.85));
    paintBubbles(canvas, 100 + page, 34, hex(0xFFFFFF, 0.25), H * 0.01, H * 0.05);
    paintTwinkles(canvas, 200 + page, 12, withAlpha(kWhite, 0.8), 0.02, 0.98, H * 0.02);

    // A board behind the grid of level buttons; the grid area itself stays plain.
    const double bx = W * 0.165, by = H * 0.165, bw = W * 0.67, bh = H * 0.63;
    cairo_new_path(cr);
    roundedRect(cr, bx, by, bw, bh, H * 0.05);
    setColor(cr, withAlpha(lighten(tone, 0.92), 0.6));
    cairo_fill_preserve(cr);
    strokeKeep(cr, withAlpha(darken(tone, 0.45), 0.9), H * 0.012);
    cairo_new_path(cr);
    // A light line inside the dark rim. The rim reaches 0.006 H inwards and this line starts at
    // 0.0095 H, so a thin strip of the board shows between them. The corner radius shrinks about
    // as much as the inset, which keeps the two curves parallel.
    roundedRect(cr, bx + H * 0.012, by + H * 0.012, bw - H * 0.024, bh - H * 0.024, H * 0.04);
    setColor(cr, withAlpha(kWhite, 0.7));
    cairo_set_line_width(cr, H * 0.005);
    cairo_stroke(cr);

    // Words along the top edge.
    TextStyle title = heading(H, 0.085);
    title.maxWidth = W * 0.56;  // between the face at the left and the page badge
    drawText(cr, say("Choose a level"), W * 0.5, H * 0.08, title);
    const double badgeW = W * 0.17, badgeH = H * 0.085;
    const double badgeX = W * 0.81, badgeY = H * 0.04;
    cairo_new_path(cr);
    pill(cr, badgeX, badgeY, badgeW, badgeH);
    // The gradient is given in picture coordinates, so it has to start and end at the badge's own
    // top and bottom; otherwise the pill would show just a slice of it.
    linearSource(cr, 0, badgeY, 0, badgeY + badgeH, {{0, lighten(tone, 0.2)}, {1, darken(tone, 0.1)}});
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, H * 0.007);
    cairo_stroke(cr);
    TextStyle badge = heading(H, 0.045);
    badge.maxWidth = badgeW * 0.88;
    drawText(cr, smile::fillIn(say("Page {n} of 9"), "n", std::to_string(page)), badgeX + badgeW / 2,
             badgeY + badgeH / 2, badge);
    // Odd pages get the warm face and even ones the cool one, and each third page a happier look,
    // so the same pairing comes back after six pages: page 1 and page 7 match.
    paintFace(cr, W * 0.09, H * 0.085, H * 0.055, page % 2 ? kWarmBall : kCoolBall,
              page % 3 == 0 ? Expression::Happy : Expression::Smile);

    // Page dots along the bottom middle, clear of the back button at the bottom left.
    for (int i = 1; i <= 9; ++i) {
        // Dot 5 is the middle of nine and falls on the centre line; the row runs from W * 0.38 to
        // W * 0.62. With another number of dots, the 5 has to become their new middle. A page
        // outside 1 to 9 leaves them all small and white.
        const double dx = W * (0.5 + (i - 5) * 0.03), dy = H * 0.9;
        const bool current = i == page;
        cairo_new_path(cr);
        circle(cr, dx, dy, H * (current ? 0.017 : 0.011));
        setColor(cr, current ? kGold : withAlpha(kWhite, 0.85));
        cairo_fill_preserve(cr);
        setColor(cr, kInk);
        cairo_set_line_width(cr, H * 0.004);
        cairo_stroke(cr);
    }
}

void paintLoading(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintSky(canvas, hex(0x5E9CFF), hex(0xBFE3FF));
    paintBubbles(canvas, 13, 40, hex(0xFFFFFF, 0.22), H * 0.01, H * 0.05);
    paintCloud(cr, W * 0.15, H * 0.16, H * 0.07, 0.6);
    paintCloud(cr, W * 0.85, H * 0.22, H * 0.08, 0.6);
    paintHills(canvas, hex(0xA9E5A0), hex(0x7ACB6E));
    TextStyle loading = heading(H, 0.12);
    loading.maxWidth = W * 0.9;
    drawText(cr, say("Loading\u2026"), W * 0.5, H * 0.4, loading);
    // A ball caught mid-bounce, with its trail of hops.
    for (int i = 0; i < 4; ++i) {
        // Four dots trace one hop as half a sine wave: `t` is 0, 0.25, 0.5 and 0.75, which puts
        // them 0, 0.035, 0.05 and 0.035 of H above the start. They grow more solid to the right,
        // from 0.4 to 0.85, so the trail fades away behind the ball.
        const double t = i / 4.0;
        cairo_new_path(cr);
        circle(cr, W * (0.36 + 0.06 * i), H * (0.62 - 0.05 * std::sin(t * 3.14)), H * 0.012);
        setColor(cr, withAlpha(kWhite, 0.4 + 0.15 * i));
        cairo_fill(cr);
    }
    paintFace(cr, W * 0.62, H * 0.6, H * 0.065, kPlayerBall, Expression::Determined);
    paintFace(cr, W * 0.28, H * 0.62, H * 0.05, kWarmBall, Expression::Present);
    TextStyle tip = heading(H, 0.04);
    tip.rimWidth = 0.14;
    tip.maxWidth = W * 0.94;
    drawText(cr, say("Tip: a longer pull is a stronger shot."), W * 0.5, H * 0.93, tip);
}

namespace {

// A centred title with an icon at its left, placed for the English: a wider translation moves
// the icon out by half the difference, so the two never meet.
double iconBesideTitle(cairo_t* cr, const std::string& english, const std::string& shown, const TextStyle& style,
                       double englishX) {
    // The rim adds its width on both sides of the words. It cancels out when the two widths are
    // compared, but it matters for the limit below, which the rimmed title has to meet.
    const double rim = style.size * style.rimWidth * 2;
    const double englishW = textWidth(cr, english, style.size) + rim;
    // A title wider than maxWidth is taken to be drawn at maxWidth, so the icon moves no further
    // than that. The caller must therefore set style.maxWidth first.
    const double shownW = std::min(textWidth(cr, shown, style.size) + rim, style.maxWidth);
    // If the English is 400 px wide and the translation 600, the centred title grows 100 px on
    // each side and the icon moves 100 px left. A shorter translation gives a negative difference,
    // which the max turns into 0, so the icon never moves in towards the words.
    return englishX - std::max(0.0, shownW - englishW) / 2;
}

}  // namespace

void paintSettingsScreen(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintSky(canvas, hex(0xFFB65C), hex(0xFFF0D6));
    paintBubbles(canvas, 21, 30, hex(0xFFFFFF, 0.25), H * 0.01, H * 0.05);
    TextStyle title = heading(H, 0.11);
    title.maxWidth = W * 0.5;
    // Kept in a variable so that the text measured for the icon's place is the very text drawn.
    // The English passed to iconBesideTitle must match the one given to say(), or the icon shifts
    // by the wrong amount.
    const std::string words = say("Settings");
    drawText(cr, words, W * 0.5, H * 0.11, title);
    miniButton(cr, iconBesideTitle(cr, "Settings", words, title, W * 0.3), H * 0.11, H * 0.055, kOrange, iconGear);
    paintFace(cr, W * 0.88, H * 0.85, H * 0.08, kWarmBall, Expression::Smile);
}

void paintStoreScreen(const Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    paintSky(canvas, hex(0xC58BFF), hex(0xF3E6FF));
    paintBubbles(canvas, 23, 30, hex(0xFFFFFF, 0.25), H * 0.01, H * 0.05);
    TextStyle title = heading(H, 0.11);
    title.maxWidth = W * 0.5;
    const std::string words = say("Store");
    drawText(cr, words, W * 0.5, H * 0.11, title);
    // Starts further right than on the settings screen, W * 0.37 against W * 0.3, because the
    // shorter English title leaves more space beside it.
    miniButton(cr, iconBesideTitle(cr, "Store", words, title, W * 0.37), H * 0.11, H * 0.055, kPurple, iconBag);
    const double x = W * 0.3, y = H * 0.32, w = W * 0.4, h = H * 0.36;
    // The last argument is 0 where the cards with a title of their own pass H * 0.11: here the
    // title stands above the card, not on it.
    paintCard(canvas, x, y, w, h, kPurple, 0);
    TextStyle soon = heading(H, 0.08, kPurple);
    soon.maxWidth = w * 0.94;
    drawText(cr, say("Coming soon"), W * 0.5, H * 0.45, soon);
    TextStyle more = prose(H, 0.032);
    more.maxWidth = w * 0.98;
    drawText(cr, say("New balls and faces are on their way!"), W * 0.5, H * 0.57, more);
    paintFace(cr, W * 0.88, H * 0.85, H * 0.08, kCoolBall, Expression::Happy);
}

}  // namespace artgen

#include "Buttons.hpp"

#include <algorithm>

#include "Palette.hpp"
#include "Shapes.hpp"
#include "Text.hpp"
#include "Words.hpp"

namespace artgen {

namespace {

using namespace palette;

// Vertical layout of a button, as fractions of the picture height.
constexpr double kTopMargin = 0.05;
constexpr double kLipDepth = 0.08;      // the dark slab the button stands on
constexpr double kShadowRoom = 0.07;    // below the lip, for the drop shadow
constexpr double kSideMargin = 0.045;   // left and right, also for the shadow
constexpr double kPressedSink = 0.065;  // how far a pressed button moves down onto its lip
constexpr double kOutlineRatio = 0.05;  // ink outline, of the body height
constexpr double kHoverLift = 0.2;      // hover brightens by this much
constexpr double kPressedDim = 0.15;    // pressed darkens by this much

struct Body {
    double x, y, w, h;
};

Body bodyFor(const Canvas& c, const ButtonDesign& design) {
    const double W = c.width(), H = c.height();
    const double top = std::max(kTopMargin, design.bodyTop);
    const double h = H * (1 - top - kLipDepth - kShadowRoom);
    const double margin = H * kSideMargin;
    if (design.shape == ButtonShape::Round) {
        const double d = std::min(h, W - 2 * margin);
        const double cx = std::clamp(design.contentX * W, margin + d / 2, W - margin - d / 2);
        return {cx - d / 2, H * top, d, d};
    }
    const double left = std::max(margin, W * design.bodyLeft);
    const double right = std::min(W - margin, W * design.bodyRight);
    return {left, H * top, right - left, h};
}

void bodyPath(cairo_t* cr, const ButtonDesign& design, const Body& b) {
    cairo_new_path(cr);
    switch (design.shape) {
        case ButtonShape::Pill: pill(cr, b.x, b.y, b.w, b.h); break;
        case ButtonShape::Round: circle(cr, b.x + b.w / 2, b.y + b.h / 2, b.w / 2); break;
        case ButtonShape::Tile: roundedRect(cr, b.x, b.y, b.w, b.h, b.h * 0.24); break;
    }
}

Color lookColor(Color c, Look look) {
    if (look == Look::Hover) return lighten(c, kHoverLift);
    if (look == Look::Pressed) return darken(c, kPressedDim);
    return c;
}

void paintContent(cairo_t* cr, const ButtonDesign& design, const Body& b, double canvasWidth) {
    const double cy = b.y + b.h * 0.47;
    const double iconSize = b.h * design.iconSize;
    const std::string label = design.label.empty() || design.numeral ? design.label : say(design.label);
    const double gap = label.empty() || !design.icon ? 0 : b.h * 0.14;
    TextStyle t;
    t.size = b.h * design.labelSize;
    const double iconW = design.icon ? iconSize : 0;
    const double share =
        design.contentRoom > 0 ? design.contentRoom : (design.shape == ButtonShape::Pill ? 0.78 : 0.84);
    const double room = b.w * share - iconW - gap;
    double labelW = label.empty() ? 0 : textWidth(cr, label, t.size);
    if (labelW > room) {
        checkShrink(label, room / labelW);
        t.size *= room / labelW;
        labelW = room;
    }
    const double total = iconW + gap + labelW;
    const double centre =
        design.shape == ButtonShape::Round ? b.x + b.w / 2 : design.contentX * canvasWidth;
    const double left =
        std::clamp(centre - total / 2, b.x + b.h * 0.2, b.x + b.w - b.h * 0.2 - total);
    if (design.icon) design.icon(cr, left + iconW / 2, cy, iconSize);
    if (!label.empty()) {
        t.align = Align::Left;
        drawText(cr, label, left + iconW + gap, cy, t);
    }
}

}  // namespace

void paintButton(const Canvas& canvas, const ButtonDesign& design, Look look) {
    cairo_t* cr = canvas.cr();
    const Body rest = bodyFor(canvas, design);
    const double lip = canvas.height() * kLipDepth;
    Body body = rest;
    if (look == Look::Pressed) body.y += canvas.height() * kPressedSink;
    const Color base = lookColor(design.color, look);

    // Drop shadow and the lip the button stands on.
    Body slab = rest;
    slab.y += lip;
    softShadow(canvas, [&](cairo_t* c) { bodyPath(c, design, slab); }, 0, lip * 0.35, lip * 0.8,
               withAlpha(kInk, look == Look::Pressed ? 0.3 : 0.4));
    bodyPath(cr, design, slab);
    setColor(cr, darken(base, 0.38));
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, rest.h * kOutlineRatio);
    cairo_stroke(cr);

    // The face of the button: a top-lit gradient, a gloss band, an ink outline.
    bodyPath(cr, design, body);
    linearSource(cr, 0, body.y, 0, body.y + body.h,
                 {{0, lighten(base, 0.35)}, {0.5, base}, {1, darken(base, 0.12)}});
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, rest.h * kOutlineRatio);
    cairo_stroke(cr);

    cairo_save(cr);
    bodyPath(cr, design, body);
    cairo_clip(cr);
    const double inset = body.h * 0.09;
    cairo_new_path(cr);
    pill(cr, body.x + inset * 1.6, body.y + inset, body.w - inset * 3.2, body.h * 0.38);
    linearSource(cr, 0, body.y + inset, 0, body.y + body.h * 0.45,
                 {{0, withAlpha(kWhite, look == Look::Hover ? 0.6 : 0.45)},
                  {1, withAlpha(kWhite, 0.0)}});
    cairo_fill(cr);
    cairo_restore(cr);

    paintContent(cr, design, body, canvas.width());
}

namespace {
// Where the level's button lies inside the locked mark. The game stretches the mark over a
// rectangle much larger than a level button and offset up and to the left of it; the button's
// slot sits at these fractions of the mark's width and height.
// The lock keeps clear of the button to its left, which takes the taps there on the larger
// grid of the later pages.
constexpr double kSlotLeft = 0.36, kSlotRight = 0.76;
constexpr double kSlotTop = 0.33, kSlotBottom = 0.665;
constexpr double kLockedTileAlpha = 0.5;
}  // namespace

void paintLockedMark(const Canvas& canvas, Look look) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double x = W * kSlotLeft, w = W * (kSlotRight - kSlotLeft);
    double y = H * kSlotTop;
    const double h = H * (kSlotBottom - kSlotTop);
    if (look == Look::Pressed) y += h * 0.03;
    const double inset = h * 0.06;
    auto tile = [&](cairo_t* c) {
        roundedRect(c, x + inset, y + inset, w - 2 * inset, h - 2 * inset, h * 0.2);
    };
    Color fill = withAlpha(hex(0x3A2E5C), kLockedTileAlpha);
    if (look == Look::Hover) fill = withAlpha(hex(0x5A4B86), kLockedTileAlpha);
    if (look == Look::Pressed) fill = withAlpha(hex(0x2A2045), kLockedTileAlpha + 0.1);
    cairo_new_path(cr);
    tile(cr);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    setColor(cr, withAlpha(kWhite, 0.55));
    cairo_set_line_width(cr, h * 0.025);
    cairo_stroke(cr);
    iconPadlock(cr, x + w / 2, y + h * 0.5, h * 0.62);
}

void paintSwitch(const Canvas& canvas, const char* label, IconFn icon, bool on, Look look) {
    ButtonDesign design;
    design.shape = ButtonShape::Pill;
    design.color = on ? kGreen : kStone;
    design.label = label;
    design.icon = icon;
    design.labelSize = 0.3;
    design.iconSize = 0.42;
    design.contentX = 0.37;
    design.contentRoom = 0.6;  // the switch takes the right end
    paintButton(canvas, design, look);

    // A switch at the right end: knob right and green when on, left and grey when off.
    cairo_t* cr = canvas.cr();
    Body b = bodyFor(canvas, design);
    if (look == Look::Pressed) b.y += canvas.height() * kPressedSink;
    const double th = b.h * 0.46, tw = th * 1.8;
    const double tx = b.x + b.w - b.h * 0.32 - tw, ty = b.y + b.h * 0.47 - th / 2;
    cairo_new_path(cr);
    pill(cr, tx, ty, tw, th);
    setColor(cr, on ? darken(kGreen, 0.35) : darken(kStone, 0.45));
    cairo_fill_preserve(cr);
    setColor(cr, kInk);
    cairo_set_line_width(cr, th * 0.1);
    cairo_stroke(cr);
    const double kr = th * 0.42;
    const double kx = on ? tx + tw - th / 2 : tx + th / 2;
    cairo_new_path(cr);
    circle(cr, kx, ty + th / 2, kr);
    glossyFill(cr, kx, ty + th / 2, kr, kWhite, hex(0xF4F1FF), hex(0xC9C3DD));
    setColor(cr, kInk);
    cairo_stroke(cr);
    TextStyle t;
    t.size = th * 0.42;
    t.rimWidth = 0.12;
    t.dropOffset = 0;
    t.maxWidth = tw - th * 0.62;
    drawText(cr, on ? say("ON") : say("OFF"), on ? tx + th * 0.62 : tx + tw - th * 0.62, ty + th / 2, t);
}

}  // namespace artgen

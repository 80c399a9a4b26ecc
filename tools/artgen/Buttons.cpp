#include "Buttons.hpp"

#include <algorithm>

#include "Palette.hpp"
#include "Shapes.hpp"
#include "Text.hpp"

namespace artgen {

namespace {

using namespace palette;

// Vertical layout of a button, as fractions of the picture height.
constexpr double topMargin = 0.05;
constexpr double lipDepth = 0.08;      // the dark slab the button stands on
constexpr double shadowRoom = 0.07;    // below the lip, for the drop shadow
constexpr double sideMargin = 0.045;   // left and right, also for the shadow
constexpr double pressedSink = 0.065;  // how far a pressed button moves down onto its lip
constexpr double outlineRatio = 0.05;  // ink outline, of the body height
constexpr double hoverLift = 0.2;      // hover brightens by this much
constexpr double pressedDim = 0.15;    // pressed darkens by this much

struct Body {
    double x, y, w, h;
};

Body bodyFor(const Canvas& c, const ButtonDesign& design) {
    const double W = c.width(), H = c.height();
    const double top = std::max(topMargin, design.bodyTop);
    const double h = H * (1 - top - lipDepth - shadowRoom);
    const double margin = H * sideMargin;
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
    if (look == Look::Hover) return lighten(c, hoverLift);
    if (look == Look::Pressed) return darken(c, pressedDim);
    return c;
}

void paintContent(cairo_t* cr, const ButtonDesign& design, const Body& b, double canvasWidth) {
    const double cy = b.y + b.h * 0.47;
    const double iconSize = b.h * design.iconSize;
    const double gap = design.label.empty() || !design.icon ? 0 : b.h * 0.14;
    TextStyle t;
    t.size = b.h * design.labelSize;
    const double iconW = design.icon ? iconSize : 0;
    const double share =
        design.contentRoom > 0 ? design.contentRoom : (design.shape == ButtonShape::Pill ? 0.78 : 0.84);
    const double room = b.w * share - iconW - gap;
    double labelW = design.label.empty() ? 0 : textWidth(cr, design.label, t.size);
    if (labelW > room) {
        t.size *= room / labelW;
        labelW = room;
    }
    const double total = iconW + gap + labelW;
    const double centre =
        design.shape == ButtonShape::Round ? b.x + b.w / 2 : design.contentX * canvasWidth;
    const double left =
        std::clamp(centre - total / 2, b.x + b.h * 0.2, b.x + b.w - b.h * 0.2 - total);
    if (design.icon) design.icon(cr, left + iconW / 2, cy, iconSize);
    if (!design.label.empty()) {
        t.align = Align::Left;
        drawText(cr, design.label, left + iconW + gap, cy, t);
    }
}

}  // namespace

void paintButton(const Canvas& canvas, const ButtonDesign& design, Look look) {
    cairo_t* cr = canvas.cr();
    const Body rest = bodyFor(canvas, design);
    const double lip = canvas.height() * lipDepth;
    Body body = rest;
    if (look == Look::Pressed) body.y += canvas.height() * pressedSink;
    const Color base = lookColor(design.color, look);

    // Drop shadow and the lip the button stands on.
    Body slab = rest;
    slab.y += lip;
    softShadow(canvas, [&](cairo_t* c) { bodyPath(c, design, slab); }, 0, lip * 0.35, lip * 0.8,
               withAlpha(ink, look == Look::Pressed ? 0.3 : 0.4));
    bodyPath(cr, design, slab);
    setColor(cr, darken(base, 0.38));
    cairo_fill_preserve(cr);
    setColor(cr, ink);
    cairo_set_line_width(cr, rest.h * outlineRatio);
    cairo_stroke(cr);

    // The face of the button: a top-lit gradient, a gloss band, an ink outline.
    bodyPath(cr, design, body);
    linearSource(cr, 0, body.y, 0, body.y + body.h,
                 {{0, lighten(base, 0.35)}, {0.5, base}, {1, darken(base, 0.12)}});
    cairo_fill_preserve(cr);
    setColor(cr, ink);
    cairo_set_line_width(cr, rest.h * outlineRatio);
    cairo_stroke(cr);

    cairo_save(cr);
    bodyPath(cr, design, body);
    cairo_clip(cr);
    const double inset = body.h * 0.09;
    cairo_new_path(cr);
    pill(cr, body.x + inset * 1.6, body.y + inset, body.w - inset * 3.2, body.h * 0.38);
    linearSource(cr, 0, body.y + inset, 0, body.y + body.h * 0.45,
                 {{0, withAlpha(white, look == Look::Hover ? 0.6 : 0.45)},
                  {1, withAlpha(white, 0.0)}});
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
constexpr double slotLeft = 0.36, slotRight = 0.76;
constexpr double slotTop = 0.33, slotBottom = 0.665;
constexpr double lockedTileAlpha = 0.5;
}  // namespace

void paintLockedMark(const Canvas& canvas, Look look) {
    cairo_t* cr = canvas.cr();
    const double W = canvas.width(), H = canvas.height();
    const double x = W * slotLeft, w = W * (slotRight - slotLeft);
    double y = H * slotTop;
    const double h = H * (slotBottom - slotTop);
    if (look == Look::Pressed) y += h * 0.03;
    const double inset = h * 0.06;
    auto tile = [&](cairo_t* c) {
        roundedRect(c, x + inset, y + inset, w - 2 * inset, h - 2 * inset, h * 0.2);
    };
    Color fill = withAlpha(hex(0x3A2E5C), lockedTileAlpha);
    if (look == Look::Hover) fill = withAlpha(hex(0x5A4B86), lockedTileAlpha);
    if (look == Look::Pressed) fill = withAlpha(hex(0x2A2045), lockedTileAlpha + 0.1);
    cairo_new_path(cr);
    tile(cr);
    setColor(cr, fill);
    cairo_fill_preserve(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    setColor(cr, withAlpha(white, 0.55));
    cairo_set_line_width(cr, h * 0.025);
    cairo_stroke(cr);
    iconPadlock(cr, x + w / 2, y + h * 0.5, h * 0.62);
}

void paintSwitch(const Canvas& canvas, const char* label, IconFn icon, bool on, Look look) {
    ButtonDesign design;
    design.shape = ButtonShape::Pill;
    design.color = on ? green : stone;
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
    if (look == Look::Pressed) b.y += canvas.height() * pressedSink;
    const double th = b.h * 0.46, tw = th * 1.8;
    const double tx = b.x + b.w - b.h * 0.32 - tw, ty = b.y + b.h * 0.47 - th / 2;
    cairo_new_path(cr);
    pill(cr, tx, ty, tw, th);
    setColor(cr, on ? darken(green, 0.35) : darken(stone, 0.45));
    cairo_fill_preserve(cr);
    setColor(cr, ink);
    cairo_set_line_width(cr, th * 0.1);
    cairo_stroke(cr);
    const double kr = th * 0.42;
    const double kx = on ? tx + tw - th / 2 : tx + th / 2;
    cairo_new_path(cr);
    circle(cr, kx, ty + th / 2, kr);
    glossyFill(cr, kx, ty + th / 2, kr, white, hex(0xF4F1FF), hex(0xC9C3DD));
    setColor(cr, ink);
    cairo_stroke(cr);
    TextStyle t;
    t.size = th * 0.42;
    t.rimWidth = 0.12;
    t.dropOffset = 0;
    drawText(cr, on ? "ON" : "OFF", on ? tx + th * 0.62 : tx + tw - th * 0.62, ty + th / 2, t);
}

}  // namespace artgen

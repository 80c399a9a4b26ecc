#pragma once
// Face balls and the player ball. A face is painted into any circle, so the same faces fill
// the 512-pixel sprites and decorate the menus, the help page and the result panels.

#include <cairo.h>

#include "Color.hpp"
#include "Palette.hpp"

namespace artgen {

/// The stages a face ball goes through, plus the player ball's own determined look.
enum class Expression { Present, VeryAngry, Angry, Cry, Smile, Happy, Determined };

struct BallLook {
    Color light, base, shade, rim;
    /// Dark spots round the rim: the blue faces' own pattern, so they are told from the yellow
    /// ones without their colour.
    bool spotted = false;
};

constexpr BallLook kWarmBall{palette::kWarmLight, palette::kWarmBase, palette::kWarmShade,
                             palette::kWarmRim};
constexpr BallLook kCoolBall{palette::kCoolLight, palette::kCoolBase, palette::kCoolShade,
                             palette::kCoolRim, true};
constexpr BallLook kPlayerBall{palette::kPlayerLight, palette::kPlayerBase, palette::kPlayerShade,
                               palette::kPlayerRim};

/// Paints a ball of outer radius r (outline included) centred at (cx, cy).
void paintFace(cairo_t* cr, double cx, double cy, double r, const BallLook& look, Expression e);

}  // namespace artgen

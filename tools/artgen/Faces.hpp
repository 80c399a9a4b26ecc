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
};

constexpr BallLook warmBall{palette::warmLight, palette::warmBase, palette::warmShade,
                            palette::warmRim};
constexpr BallLook coolBall{palette::coolLight, palette::coolBase, palette::coolShade,
                            palette::coolRim};
constexpr BallLook playerBall{palette::playerLight, palette::playerBase, palette::playerShade,
                              palette::playerRim};

/// Paints a ball of outer radius r (outline included) centred at (cx, cy).
void paintFace(cairo_t* cr, double cx, double cy, double r, const BallLook& look, Expression e);

}  // namespace artgen

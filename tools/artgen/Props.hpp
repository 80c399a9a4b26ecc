#pragma once
// The play field's things other than balls: stars, blocks, walls, the trigger pad,
// obstacles, particle bits and the four level backgrounds.

#include <cairo.h>

#include "Canvas.hpp"

namespace artgen {

/// A shiny gold star of outer radius r; `empty` paints the grey slot a star is missing from.
void paintStarShape(cairo_t* cr, double cx, double cy, double r, bool empty = false);

void paintStarPickup(const Canvas& canvas);
void paintSlidingBlock(const Canvas& canvas);
void paintTriggerPad(const Canvas& canvas);
void paintWall(const Canvas& canvas);
void paintObstacle(const Canvas& canvas);
void paintParticleHit(const Canvas& canvas);
void paintParticleStar(const Canvas& canvas);
void paintParticleDot(const Canvas& canvas);
/// A white cartoon hand pointing up and to the left, its fingertip at (0.18, 0.1) of the picture.
void paintHintHand(const Canvas& canvas);
/// Level backgrounds 1 to 4: calm skies and patterns that stay behind the balls.
void paintLevelBackground(const Canvas& canvas, int which);

}  // namespace artgen

#pragma once
// Progress marks drawn over other pictures: the stars and the finished badge on a level's
// button, and the goal rings around face balls. Each is its own picture, so the button and
// ball art underneath keep their own margins.

#include "Canvas.hpp"

namespace artgen {

/// Segments of a goal ring: one per hit a face ball needs.
constexpr int kGoalRingSegments = 4;

/// A star on a level button, lit for one the best win collected, empty for the rest.
void paintTileStar(const Canvas& canvas, bool lit);
/// The badge of a level won at least once.
void paintFinishedBadge(const Canvas& canvas);
/// The ring around a tested face ball, `filled` of its segments lit (hits counted so far).
void paintGoalRing(const Canvas& canvas, int filled);
/// The faint dashed ring around a face ball the level does not test.
void paintNotGoalRing(const Canvas& canvas);

}  // namespace artgen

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
/// The dashed ring around a face ball the level does not test.
void paintNotGoalRing(const Canvas& canvas);
/// The "+1" that rises from a face ball at each counted hit.
void paintHitPop(const Canvas& canvas);
/// One mark of a won level's rating: a gold smile medal, lit, or its dim empty place.
void paintRatingMark(const Canvas& canvas, bool lit);
/// The hint's ghost aim line: one faint dot, and the faint ring where the pointer goes.
void paintHintDot(const Canvas& canvas);
/// One flat colour over the whole picture: the focus ring's bands, stretched to any length.
void paintFlat(const Canvas& canvas, Color color);
void paintHintTarget(const Canvas& canvas);
/// The pennant on the level button where a world begins; gold with a check once the world is
/// finished. The game writes the world's number on the flag's cloth (its left two thirds).
void paintWorldFlag(const Canvas& canvas, bool finished);

}  // namespace artgen

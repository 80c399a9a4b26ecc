#pragma once
// Marks a level's button on the selection screen carries beside its stars and badge: the best
// rating, a column of three at the button's left edge, lit from the top; and, on the button of
// a world's first level, the world's pennant with its number, gold once every level of the
// world is won. Pictures and labels only: they take no taps.

#include "platform/api/Assets.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class Gui;

/// The part of a button's rectangle its picture shows: the larger buttons leave more of their
/// left to the button beside them.
Rect tileFace(Rect tile, bool largeButtons);
/// `rating` of 1 to 3 marks lit; nothing for 0 (a level never won) or without art.
void drawTileRating(Gui& gui, const Texture& lit, const Texture& dim, int rating, Rect face);
/// The pennant of world `number` (1-based), standing on the button's top left corner.
void drawWorldFlag(Gui& gui, const Texture& flag, const LabelStyle& font, int number, Rect face);

}  // namespace smile

#pragma once
// The level's GUI pictures: HUD icons, the win and lose panels with their backdrops and stars,
// the exit dialog and the pause menu. The full-screen ones are overlays: a see-through veil
// and a card placed where the game's buttons, stars and numbers leave room.

#include "Canvas.hpp"

namespace artgen {

/// With `captioned` false the caption under the number is left out: large text needs its room.
void paintHudScore(const Canvas& canvas, bool captioned = true);
void paintHudShots(const Canvas& canvas, bool captioned = true);
void paintWinPanel(const Canvas& canvas);
/// The last level's ending, a card laid over the win panel's own the first time it is won.
void paintEndingCard(const Canvas& canvas);
void paintStarBackdrop(const Canvas& canvas);
void paintScoreBackdrop(const Canvas& canvas);
void paintStarWon(const Canvas& canvas);
void paintStarEmpty(const Canvas& canvas);
void paintLosePanel(const Canvas& canvas);
void paintExitDialog(const Canvas& canvas);
void paintPauseMenu(const Canvas& canvas);

}  // namespace artgen

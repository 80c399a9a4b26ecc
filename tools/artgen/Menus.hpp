#pragma once
// Front-end pictures: main menu, its help, about and store windows, the nine level selection
// pages, the loading screen and the settings and store screens.

#include "Canvas.hpp"
#include "Color.hpp"

namespace artgen {

void paintMenuBackground(const Canvas& canvas);
void paintHelpWindow(const Canvas& canvas);
void paintAboutWindow(const Canvas& canvas);
void paintStoreWindow(const Canvas& canvas);
/// Page 1 to 9 of the level selection.
void paintSelectionPage(const Canvas& canvas, int page);
void paintLoading(const Canvas& canvas);
void paintSettingsScreen(const Canvas& canvas);
void paintStoreScreen(const Canvas& canvas);

/// The colour that page `page` (1 to 9) and its level buttons share.
Color pageColor(int page);

}  // namespace artgen

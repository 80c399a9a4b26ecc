#pragma once
// The table of every picture artgen draws: its file name, pixel size, the aspect it is shown
// at, and its painter. This table is artgen's half of the contract in docs/ART.md.

#include <functional>
#include <string>
#include <vector>

#include "Canvas.hpp"

namespace artgen {

struct Asset {
    std::string name;  // file name without ".png"
    int width = 0, height = 0;
    /// Width / height of the rectangle the game stretches it over; 0 for the pixel aspect.
    double shownAspect = 0;
    std::function<void(const Canvas&)> paint;
};

/// Every asset, buttons expanded into their three looks (N, N_hover, N_pressed).
std::vector<Asset> catalogue();

}  // namespace artgen

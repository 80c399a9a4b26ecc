#pragma once
// The aim pixels worth trying from a position: straight and cut shots at every face, bank
// shots off each wall, the "block" pad while its gates are shut, and an even ring of
// directions; each at a few pull lengths. Pixels on a GUI button are left out (a press there
// is a click, not a shot), and so is every pixel off the screen.

#include <vector>

#include "app/solver/SolverGame.hpp"

namespace smile {

struct AimPixel {
    int x = 0, y = 0;
    friend bool operator==(AimPixel a, AimPixel b) { return a.x == b.x && a.y == b.y; }
};

class SolverCandidates {
public:
    /// Candidates in a fixed order (most promising first), each pixel once.
    static std::vector<AimPixel> from(const GameView& view);
};

}  // namespace smile

#pragma once
// The aim pixels worth trying from a position: straight and cut shots at every face, bank
// shots off each wall, the "block" pad while its gates are shut, the stars, and an even ring of
// directions; each at a few pull lengths. Pixels on a GUI button are left out (a press there
// is a click, not a shot), and so is every pixel off the screen.
//
// A person aims at something and pulls as far as the shot asks; a pull to the screen's edge is
// a blast that nothing on the field suggests. Moderate candidates keep the pointer well inside
// the screen; full ones add the pull as far as the screen allows.

#include <vector>

#include "app/solver/SolverGame.hpp"

namespace smile {

struct AimPixel {
    int x = 0, y = 0;
    friend bool operator==(AimPixel a, AimPixel b) { return a.x == b.x && a.y == b.y; }
};

enum class Pulls { Moderate, Full };

class SolverCandidates {
public:
    /// Pixels this close to the screen's edge are a full pull.
    static constexpr int kFullPullPixels = 24;

    /// Candidates in a fixed order (most promising first), each pixel once.
    static std::vector<AimPixel> from(const GameView& view, Pulls pulls = Pulls::Full);
    /// The aim is at the screen's edge: as hard as the screen lets the shot go.
    static bool fullPull(AimPixel aim, const ScreenMap& screen);
};

}  // namespace smile

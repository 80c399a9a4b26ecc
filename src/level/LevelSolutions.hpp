#pragma once
// The shots of each level's shipped solution (scenes/solutions/levelNN.txt), read when the game
// is built: where each release was aimed, in order. A level's par is the number of its shots;
// the hints offer them one by one.

#include <array>
#include <span>

#include "game/SceneCatalogue.hpp"

namespace smile {

/// Aim pixel of one shot, on a screen of the solutions' size.
struct SolutionShot {
    float x = 0, y = 0;
};
inline constexpr int kSolutionScreenWidth = 1280;
inline constexpr int kSolutionScreenHeight = 720;

/// Every level's shots, level after level. Written at build time.
extern const std::span<const SolutionShot> kSolutionShots;
/// Index into kSolutionShots of level K's first shot (K = 1..100); entry 101 is the end.
extern const std::array<int, kLastLevel + 2> kFirstSolutionShot;

/// Level K's shots in order; none outside 1..100 or for a level shipped without a solution.
std::span<const SolutionShot> solutionShots(int level);
/// The shots level K's solution takes; 0 when it has none.
int levelPar(int level);

}  // namespace smile

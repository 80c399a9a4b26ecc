/*
 * Cuts one level's shots out of the flat array, between its start index and the next level's; par
 * is their count.
 */
#include "level/LevelSolutions.hpp"

namespace smile {

std::span<const SolutionShot> solutionShots(int level) {
    if (level < kFirstLevel || level > kLastLevel) return {};
    const int first = kFirstSolutionShot[level], end = kFirstSolutionShot[level + 1];
    return kSolutionShots.subspan(first, end - first);
}

int levelPar(int level) { return static_cast<int>(solutionShots(level).size()); }

}  // namespace smile

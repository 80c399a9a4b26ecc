#pragma once
// What a level holds, by its place in the game: how many faces are tested, which props appear
// and how hard the layout is. Difficulty and the set of props grow over the 100 levels; the
// layout itself comes from a seed (LevelLayout).

#include <string>

namespace smile::levelgen {

struct LevelPlan {
    int index = 0;         ///< scene suffix NN, 0..99 ("level" + NN)
    int tested = 3;        ///< faces the level's ball group tests (ballMove, first in `balls`)
    int decoys = 0;        ///< blue changeSprites faces, listed after the tested ones
    int stars = 0;
    int obstacles = 0;     ///< fixed blocks inside the field
    int gates = 0;         ///< tested faces shut in a pocket that a "block" trigger opens
    std::string background = "bg_level1";
    float faceRadius = 0.5f;
    float faceRestitution = 0.6f;
    /// 0: the faces sit close together in one group; 1: spread over the whole field.
    float spread = 0;
    /// Shots allowed before a solution is known; the final budget comes from the solution.
    int searchBudget = 12;
    /// Shots granted on top of the solution's.
    int slack = 1;
    /// A layout the solver wins in fewer shots is too easy for its place and is drawn again.
    int minShots = 1;

    static constexpr int kLevels = 100;
    /// The plan of scene suffix `index` (0..99).
    static LevelPlan forIndex(int index);
};

}  // namespace smile::levelgen

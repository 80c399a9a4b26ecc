#pragma once
// Which leading entries of the level manager's `balls` the win test checks, by level. Every
// level 1..100 belongs to exactly one group; the table is fixed by the level designs.

#include <cstddef>
#include <optional>

namespace smile {

enum class BallGroup { FourBall, FiveBall, ThreeBall };

class BallGroups {
public:
    /// The group of level `levelNumber` (1..100); nothing outside that range.
    static std::optional<BallGroup> ofLevel(int levelNumber);
    /// How many leading entries of `balls` a level of the group tests: 4, 5 or 3.
    static std::size_t testedBalls(BallGroup group);
};

}  // namespace smile

#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "game/SceneCatalogue.hpp"
#include "level/BallGroups.hpp"
#include "LevelTestSupport.hpp"

namespace smile::test {
namespace {

// The groups as the level designs list them, suffix by suffix (the table in the code is written
// as runs, so this catches a run typed wrong).
const std::set<int> kFourBall{5,  6,  7,  10, 11, 15, 16, 20, 26, 27, 30, 31, 33, 34, 37, 38,
                              39, 41, 42, 43, 44, 45, 46, 47, 49, 77, 78, 79, 80, 81, 82, 83};
const std::set<int> kThreeBall{0, 1, 2, 3, 4, 24, 25, 28, 76};

BallGroup listedGroup(int suffix) {
    if (kFourBall.count(suffix)) return BallGroup::FourBall;
    if (kThreeBall.count(suffix)) return BallGroup::ThreeBall;
    return BallGroup::FiveBall;  // the rest: 08, 09, 12 ... 50 to 75, 84 to 99
}

TEST(BallGroups, EveryLevelHasItsListedGroupAndTheGroupsHaveTheirSizes) {
    int four = 0, five = 0, three = 0;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        const std::optional<BallGroup> g = BallGroups::ofLevel(level);
        ASSERT_TRUE(g.has_value()) << level;
        EXPECT_EQ(*g, listedGroup(level - 1)) << "level " << level;
        four += *g == BallGroup::FourBall;
        five += *g == BallGroup::FiveBall;
        three += *g == BallGroup::ThreeBall;
    }
    EXPECT_EQ(four, 32);
    EXPECT_EQ(five, 59);
    EXPECT_EQ(three, 9);
    EXPECT_EQ(BallGroups::testedBalls(BallGroup::FourBall), 4u);
    EXPECT_EQ(BallGroups::testedBalls(BallGroup::FiveBall), 5u);
    EXPECT_EQ(BallGroups::testedBalls(BallGroup::ThreeBall), 3u);
    EXPECT_FALSE(BallGroups::ofLevel(0).has_value());
    EXPECT_FALSE(BallGroups::ofLevel(101).has_value());
}

// Through the level manager itself, for all 100 scene names: the level number it derives, and
// that exactly the group's leading entries of `balls` decide the win test.
TEST(BallGroups, TheManagerTestsExactlyTheGroupsLeadingBallsInEveryLevelScene) {
    const char* names[] = {"f0", "f1", "f2", "f3", "f4", "f5"};
    for (int suffix = 0; suffix < 100; ++suffix) {
        const std::string scene = *levelSceneName(suffix + 1);
        SCOPED_TRACE(scene);
        Harness h;
        loadSixFaces(h, scene);
        const std::size_t tested = BallGroups::testedBalls(listedGroup(suffix));
        // Every tested ball smiling, the first untested one not.
        for (std::size_t n = 0; n < tested; ++n) h.behaviour<ballMove>(names[n])->count = 1;
        h.frames(1);
        EXPECT_EQ(gameMnanger::levelnum, suffix + 1);
        EXPECT_TRUE(gameMnanger::gameOver);
        // The last tested ball back one stage: no longer won.
        h.behaviour<ballMove>(names[tested - 1])->count = 2;
        h.frames(1);
        EXPECT_FALSE(gameMnanger::gameOver);
    }
}

TEST(BallGroups, OtherSceneNamesLeaveLevelNumberAndWinTestAlone) {
    for (const char* scene : {"level100", "level5", "Level05", "sandbox"}) {
        SCOPED_TRACE(scene);
        Harness h;
        loadSixFaces(h, scene);
        gameMnanger::levelnum = 42;
        gameMnanger::gameOver = true;
        h.frames(1);
        EXPECT_EQ(gameMnanger::levelnum, 42);
        EXPECT_TRUE(gameMnanger::gameOver);
    }
}

}  // namespace
}  // namespace smile::test

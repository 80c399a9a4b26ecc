// The marks of a win: the rule as a table, and the par read from the shipped solutions.

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "level/LevelRating.hpp"
#include "level/LevelSolutions.hpp"

namespace smile {
namespace {

// Every win earns one mark. A shot to spare, or all pickups of a level that has some, makes it
// two, and staying within a par above zero without a hint makes it three. With par 3, using 3
// shots gives three marks, while 4 shots with one left give two.
TEST(LevelRating, MarksFollowHowTheLevelWasWon) {
    struct Case {
        const char* what;
        WinRecord win;
        int marks;
    };
    // shotsUsed, shotsLeft, pickups, collected, par, hinted
    const Case cases[] = {
        {"last shot, over par, no pickups", {4, 0, 0, 0, 3, false}, 1},
        {"last shot, over par, a pickup missed", {4, 0, 2, 1, 3, false}, 1},
        {"every pickup collected", {4, 0, 2, 2, 3, false}, 2},
        {"more collected than counted still all", {4, 0, 1, 3, 3, false}, 2},
        {"a shot to spare", {4, 1, 0, 0, 3, false}, 2},
        {"a level without pickups has none to collect all of", {4, 0, 0, 0, 0, false}, 1},
        {"within par", {3, 2, 0, 0, 3, false}, 3},
        {"below par", {1, 4, 0, 0, 3, false}, 3},
        {"within par on the last shot", {3, 0, 0, 0, 3, false}, 3},
        {"one over par, shots to spare", {4, 1, 0, 0, 3, false}, 2},
        {"no solution shipped: no par to beat", {1, 4, 0, 0, 0, false}, 2},
        {"a hint caps par", {2, 1, 0, 0, 3, true}, 2},
        {"a hint leaves a plain win", {4, 0, 0, 0, 3, true}, 1},
        {"a hint leaves two", {4, 0, 1, 1, 3, true}, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ratingOf(c.win), c.marks) << c.what;
        // Each win needs a text for its rating; only its presence is checked, not the wording.
        EXPECT_FALSE(ratingReason(c.win).empty()) << c.what;
    }
}

// Replays each solution script as text, without playing it: a Move sets the pointer and a Release
// records it as an aim, so the par is the number of releases.
TEST(LevelRating, ParIsTheShippedSolutionsShotCount) {
    for (int index = LevelRange::kFirstIndex; index <= LevelRange::kLastIndex; ++index) {
        const std::string name = LevelRange::sceneName(index);
        std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/" + name + ".txt");
        auto script = parseScript(in);
        ASSERT_TRUE(script) << name;
        // Lives outside the loop, so a release without a new move repeats the previous aim.
        SolutionShot pointer;
        std::vector<SolutionShot> aims;
        for (const ScriptCommand& c : *script) {
            if (c.kind == ScriptCommand::Kind::Move) pointer = {c.x, c.y};
            if (c.kind == ScriptCommand::Kind::Release) aims.push_back(pointer);
        }
        // The scene index counts from 0, the level number from 1.
        const int level = index + 1;
        ASSERT_EQ(levelPar(level), static_cast<int>(aims.size())) << name;
        const auto shots = solutionShots(level);
        for (std::size_t n = 0; n < shots.size(); ++n) {
            EXPECT_EQ(shots[n].x, aims[n].x) << name << " shot " << n;
            EXPECT_EQ(shots[n].y, aims[n].y) << name << " shot " << n;
        }
    }
    // Numbers on either side of the level range give a par of 0 and no shots, which the rating
    // treats as having no par to beat.
    EXPECT_EQ(levelPar(0), 0);
    EXPECT_EQ(levelPar(kLastLevel + 1), 0);
    EXPECT_TRUE(solutionShots(-5).empty());
}

}  // namespace
}  // namespace smile

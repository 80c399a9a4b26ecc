// The level check: each threshold fails on the figures that break it and names the level or
// stretch and the figure; figures that keep them all pass; and a fixture level boxed so tight
// that any shot wins is caught by the random shooter.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/solver/LevelCheck.hpp"
#include "app/solver/LevelCheckCommand.hpp"
#include "app/solver/PlaytestCommand.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"
#include "../support/Harness.hpp"
#include "../support/TempFiles.hpp"

namespace smile {
namespace {

/// A game that keeps every threshold: the careful curve falls from 80% to 20%, a steady hand
/// wins 15 points more than a shaky one, solutions hold, random shooters lose.
std::vector<LevelFigures> goodGame() {
    std::vector<LevelFigures> levels;
    for (int level = 1; level <= 100; ++level) {
        LevelFigures f;
        f.level = level;
        f.steady = 0.8 - 0.6 * (level - 1) / 99.0;
        f.shaky = level <= 20 ? *f.steady : *f.steady - 0.15;
        f.solution = 0.8;
        f.random = level <= 14 ? 0.2 : 0.02;
        f.power = 0.5;
        levels.push_back(f);
    }
    return levels;
}

bool mentions(const std::vector<std::string>& failures, const std::string& a, const std::string& b) {
    for (const std::string& f : failures)
        if (f.find(a) != std::string::npos && f.find(b) != std::string::npos) return true;
    return false;
}

TEST(LevelCheck, EveryThresholdFailsOnTheFiguresThatBreakItAndNamesThem) {
    EXPECT_TRUE(LevelCheck::failures(goodGame()).empty()) << LevelCheck::failures(goodGame()).front();
    struct Case {
        const char* what;
        void (*breakIt)(std::vector<LevelFigures>&);
        const char* names;   ///< the level or stretch the failure names
        const char* figure;  ///< and a word of its figure
    };
    const Case cases[] = {
        {"a fragile solution", [](auto& l) { l[49].solution = 0.3; }, "level 50:", "solution"},
        {"fragile solutions in a world", [](auto& l) { for (int i = 14; i < 28; ++i) l[i].solution = 0.6; }, "world 2", "solutions"},
        {"a lucky level after world 1", [](auto& l) { l[14].random = 0.06; }, "level 15:", "random"},
        {"a careful level below the floor", [](auto& l) { l[70].steady = 0.04; l[70].shaky = 0.0; }, "level 71:", "careful"},
        {"a shaky hand winning more in a world", [](auto& l) { for (int i = 0; i < 14; ++i) l[i].shaky = *l[i].steady + 0.02; }, "world 1", "12 px"},
        {"no clear gain for a steady hand late", [](auto& l) { for (int i = 20; i < 100; ++i) l[i].shaky = *l[i].steady - 0.05; }, "levels 21-100", "points more"},
        {"a hard first page", [](auto& l) { for (int i = 0; i < 5; ++i) l[i].steady = 0.6; }, "levels 1-5", "careful"},
        {"a hard second half page", [](auto& l) { for (int i = 5; i < 10; ++i) l[i].steady = 0.45; }, "levels 6-10", "careful"},
        {"an easy end", [](auto& l) { for (int i = 90; i < 100; ++i) l[i].steady = 0.3; }, "levels 91-100", "careful"},
        {"a cliff", [](auto& l) { for (int i = 42; i < 56; ++i) l[i].steady = 0.2; }, "world 4", "cliff"},
        {"a world easier than the one before", [](auto& l) { for (int i = 56; i < 70; ++i) l[i].steady = 0.65; }, "world 5", "more than"},
    };
    for (const Case& c : cases) {
        std::vector<LevelFigures> levels = goodGame();
        c.breakIt(levels);
        const auto failures = LevelCheck::failures(levels);
        EXPECT_TRUE(mentions(failures, c.names, c.figure)) << c.what << ": " << (failures.empty() ? "passed" : failures.front());
    }
    // The first world may be won by luck: it teaches.
    std::vector<LevelFigures> levels = goodGame();
    levels[13].random = 0.5;
    EXPECT_TRUE(LevelCheck::failures(levels).empty());
    // Missing figures are not checked, and a sample of levels is checked on what it holds.
    std::vector<LevelFigures> sample;
    for (int i = 0; i < 100; i += 5) sample.push_back(goodGame()[i]);
    sample[3].solution.reset();
    EXPECT_TRUE(LevelCheck::failures(sample).empty()) << LevelCheck::failures(sample).front();
    // A world's step is judged over most of its levels, not over a sample of three.
    sample[9].steady = 0.9;  // level 46, in world 4
    EXPECT_TRUE(LevelCheck::failures(sample).empty()) << LevelCheck::failures(sample).front();
}

TEST(LevelCheck, ASampleIsHeldToEachLevelsThresholdsAndTheSteadierLeadOverAll) {
    std::vector<LevelFigures> sample;
    for (int i = 0; i < 100; i += 5) sample.push_back(goodGame()[i]);
    ASSERT_TRUE(LevelCheck::failures(sample, LevelCheck::Scope::Sample).empty());
    struct Case {
        const char* what;
        void (*breakIt)(std::vector<LevelFigures>&);
        const char* names;
        bool sampleFails;  ///< a sample judges it; otherwise only a run over every level does
    };
    // Indices into the sample: level 5i+1.
    const Case cases[] = {
        {"a fragile solution", [](auto& l) { l[12].solution = 0.3; }, "level 61:", true},
        {"a lucky level", [](auto& l) { l[4].random = 0.2; }, "level 21:", true},
        {"a careful level below the floor", [](auto& l) { l[19].steady = 0.02; }, "level 96:", true},
        {"a shaky hand winning more over the game",
         [](auto& l) { for (auto& f : l) f.shaky = *f.steady + 0.05; }, "all levels", true},
        {"a shaky hand winning more on two levels of a world",
         [](auto& l) { l[12].shaky = *l[12].steady + 0.1; l[13].shaky = *l[13].steady + 0.1; }, "world 5", false},
        {"fragile solutions on a world's two levels", [](auto& l) { l[12].solution = l[13].solution = 0.5; }, "world 5", false},
        {"an easy end on its two levels", [](auto& l) { l[18].steady = l[19].steady = 0.4; }, "levels 91-100", false},
        {"a small late lead", [](auto& l) { for (int i = 4; i < 20; ++i) l[i].shaky = *l[i].steady - 0.05; }, "levels 21-100", false},
    };
    for (const Case& c : cases) {
        std::vector<LevelFigures> levels = sample;
        c.breakIt(levels);
        EXPECT_TRUE(mentions(LevelCheck::failures(levels), c.names, "")) << c.what << ": judged on the levels themselves";
        EXPECT_EQ(mentions(LevelCheck::failures(levels, LevelCheck::Scope::Sample), c.names, ""), c.sampleFails) << c.what;
    }
}

TEST(LevelCheck, CatchesAFixtureLevelThatARandomShooterWins) {
    TrySet set;
    set.model = {ModelKind::Random, 0};
    set.seeds = SeedSet::Report;
    set.tries = 20;
    SolverPool pool(2);
    // Played as level 21, in the second world: four faces a hit short of a smile in a pen.
    const LevelTries tries = PlaytestCommand::measureLevel({"level20", test::fixture("app/lucky/level20.json")}, 20, set, pool);
    ASSERT_TRUE(tries.error.empty()) << tries.error;
    const double share = static_cast<double>(tries.wins()) / static_cast<double>(tries.tries.size());
    EXPECT_GT(share, 0.5);
    LevelFigures f;
    f.level = 21;
    f.random = share;
    const auto failures = LevelCheck::failures({f});
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_TRUE(mentions(failures, "level 21:", "random shooter")) << failures.front();
}

TEST(LevelCheck, TheCommandRefusesBadOptionsAndFailsALevelWithoutASolution) {
    LevelCheckOptions bad;
    bad.seeds = "both";
    EXPECT_EQ(LevelCheckCommand::run(bad), 2);
    bad = {};
    bad.levels = "100";
    EXPECT_EQ(LevelCheckCommand::run(bad), 2);

    const test::TempDir empty;
    LevelCheckOptions o;
    o.levels = "0";
    o.tries = 2;
    o.replays = 1;
    o.solutions = empty.path();
    EXPECT_EQ(LevelCheckCommand::run(o), 1) << "no solution to replay is a failure, not a pass";
}

TEST(LevelCheck, PlaytestRefusesAModelItDoesNotKnowAndAnAimErrorAModelDoesNotTake) {
    PlaytestOptions o;
    o.levels = "0";
    o.tries = 1;
    o.model = "sniper";
    EXPECT_EQ(PlaytestCommand::run(o), 2);
    o.model = "random";
    o.aimError = 3;
    EXPECT_EQ(PlaytestCommand::run(o), 2);
    o.model = "careful";
    o.seeds = "everything";
    EXPECT_EQ(PlaytestCommand::run(o), 2);
}

}  // namespace
}  // namespace smile

// The player models the level tools compare: each try is fixed by its seed and plays again
// through the headless runner; the careful aimer misses by no more than its aim error, the power
// shooter always pulls to the screen's edge, and the tuning and reporting seeds never meet.

#include <cmath>
#include <set>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/PlayerModels.hpp"
#include "app/solver/PlaytestCommand.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"
#include "app/solver/TryLoop.hpp"
#include "app/solver/WorldTable.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

constexpr int kTries = 6;
constexpr float kRounding = 0.71f;  // a pixel rounded to whole pixels moves by at most half its diagonal

ModelChoice careful(float px) { return {ModelKind::Careful, px}; }
const ModelChoice kPower{ModelKind::Power, PlayerModels::kPowerDefaultError};
const ModelChoice kRandom{ModelKind::Random, 0};

TryOutcome playOnce(int index, const ModelChoice& m, std::uint32_t seed) {
    auto t = PlayerModels::play(LevelScene::catalogue(index), m, seed);
    EXPECT_TRUE(t.ok()) << t.error().message;
    return t.ok() ? *t : TryOutcome{};
}

bool finalGameOver(const std::string& scene, const std::string& text) {
    std::istringstream in(text);
    auto script = parseScript(in);
    EXPECT_TRUE(script.ok());
    HeadlessOptions options;
    options.scene = scene;
    std::ostringstream out, err;
    EXPECT_EQ(runHeadless(options, *script, out, err, {}), 0) << err.str();
    std::istringstream lines(out.str());
    std::string state;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("state ", 0) == 0) state = line.substr(6);
    return nlohmann::json::parse(state)["vars"]["gameMnanger.gameOver"].get<bool>();
}

TEST(PlayerModels, EveryModelsTryIsAScriptTheRunnerPlaysToTheSameEnd) {
    for (const ModelChoice& m : PlaytestCommand::comparedModels()) {
        for (int index : {1, 44}) {
            const std::string name = LevelRange::sceneName(index);
            for (int n = 0; n < 3; ++n) {
                SCOPED_TRACE(m.label() + " " + name + " try " + std::to_string(n));
                const TryOutcome t = playOnce(index, m, PlayerModels::trySeed(SeedSet::Report, 1, index, n));
                EXPECT_EQ(static_cast<int>(t.played.shots.size()), t.shots);
                EXPECT_EQ(t.intended.size(), t.played.shots.size());
                EXPECT_EQ(finalGameOver(name, t.played.text(name)), t.won);
            }
        }
    }
}

TEST(PlayerModels, TheRandomShootersTriesDependOnlyOnTheSeed) {
    TrySet set;
    set.model = kRandom;
    set.seeds = SeedSet::Tune;
    set.tries = kTries;
    const std::vector<int> levels{3, 60};
    const auto one = PlaytestCommand::measure(levels, set, 1);
    const auto four = PlaytestCommand::measure(levels, set, 4);
    for (std::size_t l = 0; l < levels.size(); ++l) {
        ASSERT_TRUE(one[l].error.empty()) << one[l].error;
        ASSERT_EQ(one[l].tries.size(), four[l].tries.size());
        for (int n = 0; n < kTries; ++n) {
            EXPECT_EQ(one[l].tries[n].played.text(""), four[l].tries[n].played.text("")) << levels[l] << " try " << n;
            const TryOutcome again = playOnce(levels[l], kRandom, PlayerModels::trySeed(SeedSet::Tune, 1, levels[l], n));
            EXPECT_EQ(again.played.text(""), one[l].tries[n].played.text("")) << "the same seed plays the same try";
        }
    }
    const TryOutcome a = playOnce(3, kRandom, 11), b = playOnce(3, kRandom, 12);
    EXPECT_NE(a.played.text(""), b.played.text("")) << "another seed shoots elsewhere";
}

TEST(PlayerModels, TheCarefulAimersMissStaysWithinItsAimError) {
    for (float px : {0.0f, 2.0f, 12.0f}) {
        float widest = 0;
        for (int index : {0, 20, 50}) {
            for (int n = 0; n < kTries; ++n) {
                const TryOutcome t = playOnce(index, careful(px), PlayerModels::trySeed(SeedSet::Report, 1, index, n));
                for (std::size_t s = 0; s < t.played.shots.size(); ++s) {
                    const float miss = std::hypot(t.played.shots[s].x - t.intended[s].x, t.played.shots[s].y - t.intended[s].y);
                    EXPECT_LE(miss, px + kRounding) << LevelRange::sceneName(index) << " try " << n << " shot " << s;
                    widest = std::max(widest, miss);
                }
            }
        }
        // The hand does miss: over a few dozen shots some miss lands in the outer half of the disc.
        if (px > 0) {
            EXPECT_GT(widest, px / 2) << px << " px";
        }
    }
}

// Three faces in a pocket whose roof has a gap a launch pad throws through, the pad level with
// the ball: no straight way, no bank. The careful aimer's first shot goes into the pad.
TEST(PlayerModels, TheCarefulAimerShootsIntoALaunchPadThrownAtAFace) {
    const LevelScene pocket{"level00", test::fixture("app/relay/level00.json")};
    Vec2 ball;
    {
        SolverGame game;
        ASSERT_TRUE(game.start(pocket).ok());
        const GameView v = game.view();
        ball = v.screen.toPixel(v.player);
    }
    TrySet set;
    set.model = careful(2);
    set.seeds = SeedSet::Report;
    set.tries = 10;
    SolverPool pool(2);
    const LevelTries aimed = PlaytestCommand::measureLevel(pocket, 0, set, pool);
    ASSERT_TRUE(aimed.error.empty()) << aimed.error;
    for (const TryOutcome& t : aimed.tries) {
        ASSERT_FALSE(t.intended.empty());
        EXPECT_GT(t.intended.front().x, ball.x);
        EXPECT_NEAR(t.intended.front().y, ball.y, 1.0f) << "the first shot goes level, into the pad";
    }
    EXPECT_GE(aimed.wins(), 8);
}

TEST(PlayerModels, ThePowerShooterAlwaysPullsToTheScreensEdge) {
    constexpr float kNearEdge = 2.5f;  // its pointer sits a pixel inside, then rounds
    for (int index : {0, 33, 80}) {
        for (int n = 0; n < kTries; ++n) {
            const TryOutcome t = playOnce(index, kPower, PlayerModels::trySeed(SeedSet::Report, 1, index, n));
            for (const Shot& s : t.played.shots) {
                const float edge = std::min({static_cast<float>(s.x), static_cast<float>(s.y),
                                             static_cast<float>(SolverGame::kWidth - 1 - s.x),
                                             static_cast<float>(SolverGame::kHeight - 1 - s.y)});
                EXPECT_LE(edge, kNearEdge) << LevelRange::sceneName(index) << " try " << n << " at " << s.x << "," << s.y;
            }
        }
    }
}

TEST(PlayerModels, TuningAndReportingSeedsNeverMeetAndRunSeedsAreTheFirstModels) {
    std::set<std::uint32_t> tune, report;
    for (std::uint32_t run : {1u, 2u, 1000u})
        for (int index = 0; index < 100; ++index)
            for (int n = 0; n < 50; ++n) {
                tune.insert(PlayerModels::trySeed(SeedSet::Tune, run, index, n));
                report.insert(PlayerModels::trySeed(SeedSet::Report, run, index, n));
                ASSERT_EQ(PlayerModels::trySeed(SeedSet::Run, run, index, n), PlayerModel::trySeed(run, index, n));
            }
    for (std::uint32_t s : tune) ASSERT_EQ(report.count(s), 0u) << s;
    EXPECT_GT(tune.size(), 14000u) << "tries get seeds of their own";
}

// Faces no straight line or one-wall bank reaches: shut in a room whose door is a portal, or
// behind a post with a bumper above the way. The careful aimer finds the prop's way in (it won
// none of these tries when it only knew faces, pads, stars and walls).
TEST(PlayerModels, TheCarefulAimerTakesThePortalOrTheBumperToFacesItCannotSee) {
    TrySet set;
    set.model = careful(PlayerModels::kSteadyHand);
    set.seeds = SeedSet::Report;
    set.tries = 12;
    SolverPool pool(2);
    for (const char* name : {"level70", "level56"}) {
        const int index = std::stoi(std::string(name).substr(5));
        const LevelTries tries = PlaytestCommand::measureLevel(
            {name, test::fixture(std::string("app/shut/") + name + ".json")}, index, set, pool);
        ASSERT_TRUE(tries.error.empty()) << name << ": " << tries.error;
        EXPECT_GE(tries.wins(), 9) << name << ": won " << tries.wins() << " of " << tries.tries.size();
    }
}

TEST(PlayerModels, ATryThatLeavesTheLevelThroughItsMenusEndsLost) {
    // A hand that presses whatever button it sees: the pause icon, then the menu's buttons in
    // turn, one of which leads to another screen where no shot is ever spent.
    int presses = 0;
    const Aimer buttons = [&](const GameView& v, const Scene&, TryRng&) {
        const Rect& r = v.buttons.at(static_cast<std::size_t>(presses++) % v.buttons.size());
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        return Aim{centre, centre};
    };
    auto t = TryLoop::play(LevelScene::catalogue(0), 1, buttons);
    ASSERT_TRUE(t.ok()) << t.error().message;
    EXPECT_FALSE(t->won);
    EXPECT_EQ(t->stars, 0);
    EXPECT_GE(presses, 2);  // through the menu, not stopped at the first press
}

TEST(PlayerModels, ParsingNamesTheBadPart) {
    struct Case {
        const char* name;
        float aimError;
        bool ok;
        const char* label;  ///< or a piece of the error
    };
    const Case cases[] = {
        {"careful", -1, true, "careful 2 px"},  {"careful", 12, true, "careful 12 px"}, {"power", -1, true, "power"},
        {"random", -1, true, "random"},          {"person", -1, true, "person"},         {"random", 3, false, "--aim-error"},
        {"person", 3, false, "--aim-error"},     {"sniper", -1, false, "sniper"},
    };
    for (const Case& c : cases) {
        auto m = PlayerModels::parse(c.name, c.aimError);
        ASSERT_EQ(m.ok(), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(m->label(), c.label);
        } else {
            EXPECT_NE(m.error().message.find(c.label), std::string::npos) << m.error().message;
        }
    }
    EXPECT_FALSE(PlayerModels::parseSeeds("both").ok());
    EXPECT_EQ(*PlayerModels::parseSeeds("report"), SeedSet::Report);
}

TEST(WorldTable, SumsUpEachWorldTheLateLevelsAndAll) {
    std::vector<LevelFigureRow> rows;
    for (int level : {1, 2, 14, 15, 30, 100}) rows.push_back({level, {level / 100.0, std::nullopt}});
    rows[1].shares[1] = 0.5;
    const auto worlds = WorldTable::summarize(rows, 2);
    ASSERT_EQ(worlds.size(), 6u);  // worlds 1, 2, 3 and 7, then 21-100 and all
    EXPECT_EQ(worlds[0].levels, 3);
    EXPECT_NEAR(*worlds[0].columns[0].mean, (0.01 + 0.02 + 0.14) / 3, 1e-9);
    EXPECT_EQ(worlds[0].columns[0].lowestLevel, 1);
    EXPECT_NEAR(*worlds[0].columns[1].mean, 0.5, 1e-9) << "a missing figure is left out, not a zero";
    EXPECT_FALSE(worlds[1].columns[1].mean);
    EXPECT_EQ(worlds[4].label, "21-100");
    EXPECT_EQ(worlds[4].levels, 2);
    EXPECT_EQ(worlds[5].label, "all");
    EXPECT_EQ(worlds[5].columns[0].lowestLevel, 1);
}

}  // namespace
}  // namespace smile

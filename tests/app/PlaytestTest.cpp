// The player model: a run is the same for a seed whatever the threads, every try is a script
// the headless runner plays to the same end, each shot leaves from a table at rest, and the
// budget is the level's own.

#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/PlayerModel.hpp"
#include "app/solver/PlaytestCommand.hpp"
#include "app/solver/SolverGame.hpp"
#include "playfield/DragBall.hpp"

namespace smile {
namespace {

constexpr int kTries = 8;
constexpr float kRestSpeed = 0.15f;  // the model's own idea of a table at rest

TEST(Playtest, GivesTheSameTriesForASeedOnOneThreadAndOnFour) {
    const std::vector<int> levels{0, 41};
    const auto one = PlaytestCommand::measure(levels, kTries, 7, 1);
    const auto four = PlaytestCommand::measure(levels, kTries, 7, 4);
    ASSERT_EQ(one.size(), levels.size());
    for (std::size_t l = 0; l < levels.size(); ++l) {
        ASSERT_TRUE(one[l].error.empty()) << one[l].error;
        ASSERT_EQ(one[l].tries.size(), static_cast<std::size_t>(kTries));
        ASSERT_EQ(four[l].tries.size(), one[l].tries.size());
        for (int n = 0; n < kTries; ++n) {
            EXPECT_EQ(one[l].tries[n].won, four[l].tries[n].won) << levels[l] << " try " << n;
            EXPECT_EQ(one[l].tries[n].played.text(""), four[l].tries[n].played.text("")) << levels[l] << " try " << n;
        }
    }
    const auto other = PlaytestCommand::measure({0}, kTries, 8, 2);
    bool differs = false;
    for (int n = 0; n < kTries; ++n) differs = differs || other[0].tries[n].played.text("") != one[0].tries[n].played.text("");
    EXPECT_TRUE(differs) << "another seed plays other tries";
}

/// The `state` line's JSON at the end of the script.
nlohmann::json finalState(const std::string& scene, const std::string& text) {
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
    return nlohmann::json::parse(state);
}

TEST(Playtest, EveryTryIsAScriptTheRunnerPlaysToTheSameEndWithShotsFromRestWithinTheBudget) {
    int wins = 0, losses = 0;
    for (int index : {0, 12, 77}) {
        const std::string name = LevelRange::sceneName(index);
        for (int n = 0; n < kTries; ++n) {
            SCOPED_TRACE(name + " try " + std::to_string(n));
            auto t = PlayerModel::play(name, PlayerModel::trySeed(3, index, n));
            ASSERT_TRUE(t.ok()) << t.error().message;
            const auto state = finalState(name, t->played.text(name));
            EXPECT_EQ(state["vars"]["gameMnanger.gameOver"].get<bool>(), t->won);
            (t->won ? wins : losses) += 1;
            EXPECT_EQ(state["vars"]["Destroyer.star"].get<int>(), t->stars);
            EXPECT_EQ(static_cast<int>(t->played.shots.size()), t->shots);

            SolverGame game;
            ASSERT_TRUE(game.start(name).ok());
            EXPECT_LE(t->shots, DragBall::chance);
            game.frames(SolverScript::kLeadFrames);
            for (const Shot& s : t->played.shots) {
                EXPECT_LT(game.fastestSpeed(), kRestSpeed) << "a shot into a moving table";
                EXPECT_GE(s.x, 0);
                EXPECT_LT(s.x, SolverGame::kWidth);
                EXPECT_GE(s.y, 0);
                EXPECT_LT(s.y, SolverGame::kHeight);
                game.shoot(s.x, s.y);
                game.frames(s.waitFrames);
            }
        }
    }
    EXPECT_GT(wins, 0) << "both ends of a level were played";
    EXPECT_GT(losses, 0);
}

// The first page is where a new player decides to stay: most tries of a person win there.
TEST(Playtest, WinsMostTriesOfTheFirstLevels) {
    constexpr int kTriesALevel = 40;
    struct Band {
        int first, last;  ///< scene suffixes
        double least;     ///< share of tries won over the band
    };
    const Band bands[] = {{0, 4, 0.7}, {5, 9, 0.5}};
    for (const Band& b : bands) {
        std::vector<int> levels;
        for (int i = b.first; i <= b.last; ++i) levels.push_back(i);
        int wins = 0, tries = 0;
        for (const LevelTries& l : PlaytestCommand::measure(levels, kTriesALevel, 1, 4)) {
            ASSERT_TRUE(l.error.empty()) << l.error;
            wins += l.wins();
            tries += static_cast<int>(l.tries.size());
            EXPECT_GT(l.wins(), 0) << LevelRange::sceneName(l.index) << " is never won";
        }
        EXPECT_GE(static_cast<double>(wins) / tries, b.least) << "levels " << b.first + 1 << " to " << b.last + 1;
    }
}

}  // namespace
}  // namespace smile

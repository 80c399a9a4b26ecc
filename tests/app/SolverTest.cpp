// The level solver: its game plays exactly like the headless runner, its aim pixels are
// shots and not clicks, its scripts replay to the wins it found, and `solve --verify` refuses
// a script that does not win.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/SolutionReplay.hpp"
#include "app/solver/SolveCommand.hpp"
#include "app/solver/SolverCandidates.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"
#include "app/solver/SolverScript.hpp"
#include "app/solver/SolverSearch.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

struct RangeCase {
    const char* text;
    std::vector<int> levels;  ///< empty: refused
};

TEST(LevelRange, ReadsNumbersRangesAndListsAndRefusesTheRest) {
    const RangeCase cases[] = {
        {"7", {7}},
        {"0-3", {0, 1, 2, 3}},
        {"9,2,4-5,2", {2, 4, 5, 9}},
        {"98-99", {98, 99}},
        {"100", {}},
        {"-1", {}},
        {"5-3", {}},
        {"3-", {}},
        {"a", {}},
        {"", {}},
        {"1,,2", {}},
    };
    for (const RangeCase& c : cases) {
        auto got = LevelRange::parse(c.text);
        if (c.levels.empty()) {
            EXPECT_FALSE(got.ok()) << "'" << c.text << "' should be refused";
        } else {
            ASSERT_TRUE(got.ok()) << "'" << c.text << "': " << got.error().message;
            EXPECT_EQ(*got, c.levels) << "'" << c.text << "'";
        }
    }
}

SolverScript twoShots() {
    SolverScript s;
    s.shots = {{900, 300, 150}, {700, 420, 200}};
    return s;
}

TEST(SolverScript, ReadsBackAsTheShotsItWasMadeOf) {
    const SolverScript s = twoShots();
    std::istringstream in(s.text("level00: a test"));
    auto script = parseScript(in);
    ASSERT_TRUE(script.ok()) << script.error().message;
    int moves = 0, presses = 0, releases = 0, states = 0;
    long long frames = 0;
    for (const ScriptCommand& c : *script) {
        moves += c.kind == ScriptCommand::Kind::Move;
        presses += c.kind == ScriptCommand::Kind::Press;
        releases += c.kind == ScriptCommand::Kind::Release;
        states += c.kind == ScriptCommand::Kind::State;
        if (c.kind == ScriptCommand::Kind::Frames) frames += c.count;
    }
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(releases, 2);
    EXPECT_EQ(states, 1);
    EXPECT_EQ(frames, s.totalFrames());
    EXPECT_EQ(s.totalFrames(), SolverScript::kLeadFrames + 150 + 200);
    EXPECT_EQ(script->back().kind, ScriptCommand::Kind::State);
}

TEST(SolverGame, EndsWhereTheRunnerEndsOnTheSameScript) {
    const SolverScript s = twoShots();
    SolverGame game;
    ASSERT_TRUE(game.start("level00").ok());
    game.frames(SolverScript::kLeadFrames);
    for (const Shot& shot : s.shots) {
        game.shoot(shot.x, shot.y);
        game.frames(shot.waitFrames);
    }
    const GameView mine = game.view();

    std::istringstream in(s.text("level00") + "objects\n");
    auto script = parseScript(in);
    ASSERT_TRUE(script.ok());
    HeadlessOptions options;
    options.scene = "level00";
    std::ostringstream out, err;
    ASSERT_EQ(runHeadless(options, *script, out, err, {}), 0) << err.str();
    std::istringstream lines(out.str());
    nlohmann::json objects;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("objects ", 0) == 0) objects = nlohmann::json::parse(line.substr(8));
    ASSERT_TRUE(objects.is_array());

    int compared = 0;
    for (const auto& o : objects) {
        const auto& p = o["position"];
        if (o["tag"] == "Player") {
            EXPECT_FLOAT_EQ(p[0].get<float>(), mine.player.x);
            EXPECT_FLOAT_EQ(p[1].get<float>(), mine.player.y);
            ++compared;
        }
        for (const BallView& b : mine.balls) {
            if (b.name != o["name"]) continue;
            EXPECT_FLOAT_EQ(p[0].get<float>(), b.position.x) << b.name;
            EXPECT_FLOAT_EQ(p[1].get<float>(), b.position.y) << b.name;
            EXPECT_EQ(o["fields"][b.counted ? "ballMove" : "changeSprites"]["touches"].get<int>(), b.touches) << b.name;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 1 + static_cast<int>(mine.balls.size()));
    // The shots did something, or the comparison above proves little.
    EXPECT_GT(game.testedProgress(), 0);
}

TEST(SolverCandidates, AreOnScreenOffTheButtonsAndEachOnce) {
    SolverGame game;
    ASSERT_TRUE(game.start("level50").ok());
    game.frames(1);
    const GameView view = game.view();
    ASSERT_FALSE(view.buttons.empty()) << "the level shows its pause icon";
    const std::vector<AimPixel> aims = SolverCandidates::from(view);
    EXPECT_GT(aims.size(), 50u);
    for (std::size_t i = 0; i < aims.size(); ++i) {
        const AimPixel a = aims[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x < SolverGame::kWidth && a.y < SolverGame::kHeight) << a.x << "," << a.y;
        for (const Rect& r : view.buttons)
            EXPECT_FALSE(r.contains(static_cast<float>(a.x), static_cast<float>(a.y))) << a.x << "," << a.y;
        for (std::size_t j = i + 1; j < aims.size(); ++j) EXPECT_FALSE(aims[i] == aims[j]) << a.x << "," << a.y;
    }
}

TEST(SolverSearch, SolvesTheFirstLevelAndTheRunnerPlaysItsScriptToTheWin) {
    SolverPool pool(2);
    SearchOptions options;
    options.maxShots = 4;
    const SearchResult found = SolverSearch("level00", pool, options).run();
    ASSERT_TRUE(found.error.empty()) << found.error;
    ASSERT_TRUE(found.solved);
    EXPECT_LE(static_cast<int>(found.script.shots.size()), found.budget);

    auto verdict = SolutionReplay::run(0, found.script.text("level00"), 0);
    ASSERT_TRUE(verdict.ok()) << verdict.error().message;
    EXPECT_TRUE(verdict->winPanel);
    EXPECT_EQ(verdict->savedLevel, 1);
    EXPECT_EQ(verdict->shots, static_cast<int>(found.script.shots.size()));
}

class SolveVerify : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("smile-solve-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int verify(const std::string& levelText) {
        std::ofstream(dir_ / "level00.txt") << levelText;
        SolveOptions o;
        o.levels = "0";
        o.jobs = 1;
        o.out = dir_.string();
        o.verifyOnly = true;
        return SolveCommand::run(o);
    }
    fs::path dir_;
};

TEST_F(SolveVerify, AcceptsTheShippedSolution) {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/level00.txt");
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_EQ(verify(text.str()), 0);
}

TEST_F(SolveVerify, RefusesAScriptThatNeverWins) { EXPECT_EQ(verify("frames 1\nstate\n"), 1); }

TEST_F(SolveVerify, RefusesAScriptThatIsNoScript) { EXPECT_EQ(verify("frames many\n"), 1); }

}  // namespace
}  // namespace smile

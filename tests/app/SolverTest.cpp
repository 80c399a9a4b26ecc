// The level solver: its game plays exactly like the headless runner, its aim pixels are
// shots and not clicks, its scripts replay to the wins it found, playing on from a snapshot
// finds exactly what replaying finds, a person's misses are drawn the same way every time, and
// `solve --verify` refuses a script that does not win.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/RobustReplay.hpp"
#include "app/solver/ShotJitter.hpp"
#include "app/solver/ShotTrials.hpp"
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

// An empty list stands for refusal, so a case cannot ask for text that is accepted and yields no
// levels.
struct RangeCase {
    const char* text;
    std::vector<int> levels;  ///< empty: refused
};

TEST(LevelRange, ReadsNumbersRangesAndListsAndRefusesTheRest) {
    // The accepted cases also fix the form of the result: "9,2,4-5,2" comes back sorted and with
    // the second 2 dropped, as 2, 4, 5, 9. Taking "98-99" and refusing "100" pins the upper end at
    // 99.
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

// Both shots give an aim pixel and then the frames to wait after the release: the first aims at
// 900, 300 and waits 150 frames. Several tests share this script, and their expected counts (two
// moves, three waits, 350 frames after the lead) follow from it.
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
        // The frames are summed over all the commands that wait, so the check holds the total and
        // not how the text splits it: the lead, then 150, then 200.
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

// The same shots are played twice, once by direct calls and once as script text through the
// runner. The calls must keep the script's order of lead frames, shot, wait, or the two games
// would be compared at different moments.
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

    // The extra command makes the runner print its objects after the last wait, which is the
    // moment at which the view above was taken. Joining it on this way relies on the script text
    // ending with a line break.
    std::istringstream in(s.text("level00") + "objects\n");
    auto script = parseScript(in);
    ASSERT_TRUE(script.ok());
    HeadlessOptions options;
    options.scene = "level00";
    std::ostringstream out, err;
    ASSERT_EQ(runHeadless(options, *script, out, err, {}), 0) << err.str();
    std::istringstream lines(out.str());
    nlohmann::json objects;
    // The last matching line wins, and substr(8) cuts off the word and its space. If no such line
    // is printed, objects stays null and the array check below stops the test.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("objects ", 0) == 0) objects = nlohmann::json::parse(line.substr(8));
    ASSERT_TRUE(objects.is_array());

    int compared = 0;
    for (const auto& o : objects) {
        const auto& p = o["position"];
        if (o["tag"] == "Player") {
            // The runner's numbers have been through JSON text, so they are compared as nearly
            // equal floats, within four units in the last place, and not bit for bit.
            EXPECT_FLOAT_EQ(p[0].get<float>(), mine.player.x);
            EXPECT_FLOAT_EQ(p[1].get<float>(), mine.player.y);
            ++compared;
        }
        for (const BallView& b : mine.balls) {
            if (b.name != o["name"]) continue;
            EXPECT_FLOAT_EQ(p[0].get<float>(), b.position.x) << b.name;
            EXPECT_FLOAT_EQ(p[1].get<float>(), b.position.y) << b.name;
            // Counted balls keep their touches in one component and the rest in another, so the
            // view's counted flag picks which fields to read.
            EXPECT_EQ(o["fields"][b.counted ? "ballMove" : "changeSprites"]["touches"].get<int>(), b.touches) << b.name;
            ++compared;
        }
    }
    // Objects are matched by tag or name, and one without a match is passed over silently. This
    // total catches that: one player plus one match for every ball in the view.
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
    // The lower bound keeps the loops below from passing on an empty or tiny list.
    EXPECT_GT(aims.size(), 50u);
    for (std::size_t i = 0; i < aims.size(); ++i) {
        const AimPixel a = aims[i];
        EXPECT_TRUE(a.x >= 0 && a.y >= 0 && a.x < SolverGame::kWidth && a.y < SolverGame::kHeight) << a.x << "," << a.y;
        for (const Rect& r : view.buttons)
            EXPECT_FALSE(r.contains(static_cast<float>(a.x), static_cast<float>(a.y))) << a.x << "," << a.y;
        // Starting at i + 1 compares each pair once and never an aim with itself.
        for (std::size_t j = i + 1; j < aims.size(); ++j) EXPECT_FALSE(aims[i] == aims[j]) << a.x << "," << a.y;
    }
}

// The portal is added to a copy of the view, not to the game, so the two candidate lists differ by
// that one point alone. Both ends of the line are turned into pixels first, because the aims are
// pixels and an angle means the same only within one space.
TEST(SolverCandidates, AimStraightIntoPortalsAndLaunchPads) {
    SolverGame game;
    ASSERT_TRUE(game.start("level50").ok());
    game.frames(1);
    GameView view = game.view();
    EXPECT_TRUE(view.throughs.empty()) << "the shipped level has none";
    const std::vector<AimPixel> without = SolverCandidates::from(view);
    const Vec2 portal{view.player.x + 3, view.player.y + 4.2f};
    view.throughs.push_back(portal);
    const std::vector<AimPixel> with = SolverCandidates::from(view);
    // New aims, each on the line from the ball to the portal's centre.
    const Vec2 from = view.screen.toPixel(view.player), to = view.screen.toPixel(portal);
    const float want = std::atan2(to.y - from.y, to.x - from.x);
    int added = 0;
    for (const AimPixel a : with) {
        // An aim that was offered without the portal proves nothing about it, so only the new ones
        // are counted and held to the line. The tolerance of 0.02 radians is a little over one
        // degree.
        if (std::find(without.begin(), without.end(), a) != without.end()) continue;
        ++added;
        EXPECT_NEAR(std::atan2(a.y - from.y, a.x - from.x), want, 0.02) << a.x << "," << a.y;
    }
    EXPECT_GE(added, 3);
}

TEST(ShotJitter, CopiesAreSmallMissesDrawnTheSameEveryTime) {
    for (int shot = 0; shot < 8; ++shot) {
        // Copy 0 is the shot exactly as aimed, with no shift and no added wait. The misses start
        // at copy 1.
        const Jitter exact = ShotJitter(7, 0).at(shot);
        EXPECT_EQ(exact.dx, 0);
        EXPECT_EQ(exact.dy, 0);
        EXPECT_EQ(exact.extraWait, 0);
    }
    int moved = 0, later = 0, leftOrUp = 0, draws = 0;
    for (int copy = 1; copy <= 50; ++copy)
        for (int shot = 0; shot < 6; ++shot) {
            const Jitter j = ShotJitter(7, copy).at(shot);
            // A fresh object is asked for this shot directly, without drawing the earlier ones.
            // The result therefore has to follow from the seed, the copy and the shot number, and
            // not from how many draws came before.
            const Jitter again = ShotJitter(7, copy).at(shot);
            EXPECT_EQ(j.dx, again.dx);
            EXPECT_EQ(j.dy, again.dy);
            EXPECT_EQ(j.extraWait, again.extraWait);
            // The squared length is checked, so a miss lies within a circle around the aim. A
            // shift at the limit on both axes at once would fail.
            EXPECT_LE(j.dx * j.dx + j.dy * j.dy, ShotJitter::kAimPixels * ShotJitter::kAimPixels);
            EXPECT_GE(j.extraWait, 0);
            EXPECT_LE(j.extraWait, ShotJitter::kMostExtraWait);
            moved += j.dx != 0 || j.dy != 0;
            later += j.extraWait > 0;
            leftOrUp += j.dx < 0 || j.dy < 0;
            ++draws;
        }
    // Misses go every way and most shots miss a little.
    EXPECT_GT(moved, draws * 3 / 4);
    // With 50 copies of 6 shots there are 300 draws, so more than 225 must move the aim, more than
    // 225 must wait longer, and more than 100 must go left or up.
    EXPECT_GT(later, draws * 3 / 4);
    EXPECT_GT(leftOrUp, draws / 3);
    // The draws are compared as whole triples, since two different copies may well agree in one of
    // the three values.
    const Jitter a = ShotJitter(7, 1).at(0), b = ShotJitter(8, 1).at(0), c = ShotJitter(7, 2).at(0);
    EXPECT_FALSE(a.dx == b.dx && a.dy == b.dy && a.extraWait == b.extraWait) << "the seed picks the copies";
    EXPECT_FALSE(a.dx == c.dx && a.dy == c.dy && a.extraWait == c.extraWait) << "copies differ";
}

TEST(RobustReplay, MovesEveryAimAndLengthensEveryWaitAndNothingElse) {
    std::istringstream in(twoShots().text("level00"));
    auto script = parseScript(in);
    ASSERT_TRUE(script.ok());
    const ShotJitter jitter(3, 5);
    const std::vector<ScriptCommand> moved = RobustReplay::jittered(*script, jitter);
    ASSERT_EQ(moved.size(), script->size());
    int moves = 0, waits = 0;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const ScriptCommand& was = (*script)[i];
        const ScriptCommand& now = moved[i];
        ASSERT_EQ(now.kind, was.kind);
        if (was.kind == ScriptCommand::Kind::Move) {
            // Moves and waits are numbered separately. The lead wait takes the extra frames of
            // jitter 0, the wait after the first shot those of jitter 1, and the wait after the
            // second those of jitter 2, though there are just two moves.
            const Jitter j = jitter.at(moves++);
            EXPECT_EQ(now.x, was.x + static_cast<float>(j.dx));
            EXPECT_EQ(now.y, was.y + static_cast<float>(j.dy));
        } else if (was.kind == ScriptCommand::Kind::Frames) {
            EXPECT_EQ(now.count, was.count + jitter.at(waits++).extraWait);
        }
    }
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(waits, 3);  // before each shot, and after the last

    // A script that runs but does not win is a good result with 0 wins out of 3 replays. One that
    // cannot be parsed is an error instead, so callers must check for it before they read the
    // counts.
    auto never = RobustReplay::run(0, "frames 1\nstate\n", 3);
    ASSERT_TRUE(never.ok()) << never.error().message;
    EXPECT_EQ(never->replays, 3);
    EXPECT_EQ(never->wins, 0);
    EXPECT_FALSE(RobustReplay::run(0, "frames many\n", 3).ok());
}

// Positions are compared with EXPECT_EQ, which for floats means exact equality: a snapshot has to
// give the very same numbers as a replay, not close ones. The ball counts are asserted, so the
// helper returns before the loop could index past the shorter list.
void expectSameOutcome(const ShotOutcome& a, const ShotOutcome& b, const std::string& what) {
    EXPECT_EQ(a.valid, b.valid) << what;
    EXPECT_EQ(a.rested, b.rested) << what;
    EXPECT_EQ(a.won, b.won) << what;
    EXPECT_EQ(a.opened, b.opened) << what;
    EXPECT_EQ(a.frames, b.frames) << what;
    EXPECT_EQ(a.progress, b.progress) << what;
    EXPECT_EQ(a.stars, b.stars) << what;
    EXPECT_EQ(a.view.player.x, b.view.player.x) << what;
    EXPECT_EQ(a.view.player.y, b.view.player.y) << what;
    ASSERT_EQ(a.view.balls.size(), b.view.balls.size()) << what;
    for (std::size_t i = 0; i < a.view.balls.size(); ++i) {
        EXPECT_EQ(a.view.balls[i].name, b.view.balls[i].name) << what;
        EXPECT_EQ(a.view.balls[i].position.x, b.view.balls[i].position.x) << what << " " << a.view.balls[i].name;
        EXPECT_EQ(a.view.balls[i].position.y, b.view.balls[i].position.y) << what << " " << a.view.balls[i].name;
        EXPECT_EQ(a.view.balls[i].touches, b.view.balls[i].touches) << what << " " << a.view.balls[i].name;
    }
    EXPECT_EQ(a.view.buttons.size(), b.view.buttons.size()) << what;
}

TEST(ShotTrials, ASnapshotPlaysEveryCandidateExactlyAsAReplayDoes) {
    const std::vector<Shot> earlier{{900, 300, 150}};
    std::vector<AimPixel> aims;
    {
        SolverGame game;
        const ShotTrials probe("level00", 11, false);
        // Preparing plays the earlier shot first, so the aims are chosen from the position that
        // the candidates will really be played from. The block ends this game before the trials
        // below begin.
        ASSERT_TRUE(probe.prepare(game, earlier, 0).ok());
        aims = SolverCandidates::from(game.view());
    }
    ASSERT_GT(aims.size(), 12u);
    // The assertion above makes this a cut: with fewer aims, resize would pad the list with
    // default ones.
    aims.resize(12);
    const ShotTrials replayed("level00", 11, false), snapshot("level00", 11, true, 1);
    // Both an exact copy and a missed one are tried, because the misses also change the earlier
    // shot that a snapshot is taken after.
    for (int copy : {0, 3}) {
        const std::vector<ShotOutcome> a = replayed.play(earlier, copy, aims);
        const std::vector<ShotOutcome> b = snapshot.play(earlier, copy, aims);
        ASSERT_EQ(a.size(), aims.size());
        ASSERT_EQ(b.size(), aims.size());
        int hits = 0;
        for (std::size_t i = 0; i < aims.size(); ++i) {
            EXPECT_TRUE(a[i].valid);
            expectSameOutcome(a[i], b[i], "copy " + std::to_string(copy) + " aim " + std::to_string(i));
            hits += a[i].progress;
        }
        EXPECT_GT(hits, 0) << "the shots did something, or the comparison proves little";
    }
}

/// The levels whose shipped solutions take two shots or more, first to last among the first
/// twenty: their searches play shots after a shared one, where snapshots come in.
std::vector<int> twoShotLevels() {
    std::vector<int> found;
    for (int index = 0; index < 20; ++index) {
        std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/" + LevelRange::sceneName(index) + ".txt");
        int releases = 0;
        // Only a line that is exactly this word counts. A solution that cannot be opened gives no
        // lines, so its level is left out and raises no error.
        for (std::string line; std::getline(in, line);) releases += line == "release";
        if (releases >= 2) found.push_back(index);
    }
    return found;
}

TEST(SolverSearch, ACancelCutsTheStepUnderWayShort) {
    // One thread, so the batches play one after another: the cancel comes after the first.
    SolverPool pool(1);
    SearchOptions options;
    options.maxShots = 1;
    options.pulls = Pulls::Moderate;
    const SearchResult whole = SolverSearch("level00", pool, options).run();
    ASSERT_TRUE(whole.solved);
    // The full search must have more to play than the cut one will, or stopping after one task
    // would show nothing.
    ASSERT_GT(whole.tasksPlayed, 2);

    int asked = 0;
    // The first two questions are answered no and the third yes. The step and its first batch go
    // ahead, and the search stops before the second batch, which leaves one task played.
    options.cancelled = [&asked] { return ++asked > 2; };  // before the step, before its first batch
    const SearchResult cut = SolverSearch("level00", pool, options).run();
    EXPECT_EQ(cut.error, "cancelled");
    EXPECT_FALSE(cut.solved);
    EXPECT_EQ(cut.tasksPlayed, 1);
}

TEST(SolverSearch, FindsWithSnapshotsExactlyWhatReplayingFindsAndTheRunnerWinsWithIt) {
    SolverPool pool(2);
    SearchOptions options;
    options.maxShots = 4;
    options.beamWidth = 2;
    options.copies = 4;
    options.checkCopies = 4;
    options.snapshotFromShots = 1;
    options.snapshots = false;
    // A small search may find one shot where the shipped solution takes two: the first level
    // whose small search takes two shows the snapshots at work.
    int index = 0;
    std::string level;
    SearchResult replayed;
    // If no candidate needs two shots, the loop ends on the last one tried and the check on the
    // number of shots below fails, so the test cannot pass without snapshots having been needed.
    for (int candidate : twoShotLevels()) {
        index = candidate;
        level = LevelRange::sceneName(index);
        replayed = SolverSearch(level, pool, options).run();
        if (replayed.script.shots.size() >= 2) break;
    }
    // This is the one option that changes between the two searches, so any difference in their
    // results comes from the snapshots.
    options.snapshots = true;
    const SearchResult snapshot = SolverSearch(level, pool, options).run();
    ASSERT_TRUE(replayed.error.empty()) << replayed.error;
    ASSERT_TRUE(replayed.solved);
    ASSERT_TRUE(snapshot.solved);
    EXPECT_GE(replayed.script.shots.size(), 2u) << level << ": no snapshot was needed";
    EXPECT_EQ(snapshot.script.text(level), replayed.script.text(level));
    // Equal counts show that both searches did the same work on the way, beyond ending at the same
    // script.
    EXPECT_EQ(snapshot.simulations, replayed.simulations);
    EXPECT_EQ(snapshot.copiesWon, replayed.copiesWon);
    // The 4 copies of the search and the 4 of the final check add up to 8.
    EXPECT_EQ(replayed.copies, 8);
    EXPECT_LE(static_cast<int>(replayed.script.shots.size()), replayed.budget);

    // The found script is then judged outside the search: replayed from its text, it must show the
    // win panel and store the next level's index.
    auto verdict = SolutionReplay::run(index, snapshot.script.text(level), 0);
    ASSERT_TRUE(verdict.ok()) << verdict.error().message;
    EXPECT_TRUE(verdict->winPanel);
    EXPECT_EQ(verdict->savedLevel, index + 1);
    EXPECT_EQ(verdict->shots, static_cast<int>(snapshot.script.shots.size()));
}

TEST(SolverPool, CountsTheCoresThisProcessMayUse) {
    EXPECT_GE(SolverPool::usableCpus(), 1);
    // The standard lets hardware_concurrency return 0 when the number is unknown, so the bound is
    // raised to at least 1.
    EXPECT_LE(SolverPool::usableCpus(), static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
}

class SolveVerify : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the folder's name, so the tests of this fixture do not
        // overwrite each other's level00.txt when they run side by side.
        dir_ = fs::temp_directory_path() / ("smile-solve-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    int verify(const std::string& levelText) {
        // The stream is a temporary that closes at the end of this statement, so the whole script
        // is on disk before the command reads it.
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

// This script parses and runs but takes no shot, so the refusal comes from the missing win.
TEST_F(SolveVerify, RefusesAScriptThatNeverWins) { EXPECT_EQ(verify("frames 1\nstate\n"), 1); }

// Here the frame count is not a number, so the script fails to parse. The command answers with the
// same status 1 as for a script that does not win.
TEST_F(SolveVerify, RefusesAScriptThatIsNoScript) { EXPECT_EQ(verify("frames many\n"), 1); }

}  // namespace
}  // namespace smile

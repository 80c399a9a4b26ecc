// Mastery: the marks on the win panel, the hint after two lost tries in a row, and the last
// level's ending. The shipped levels are played with their shipped solutions, as a player
// following them would.

#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "level/LevelSolutions.hpp"
#include "level/ShotHint.hpp"
#include "level/gameMnanger.hpp"
#include "platform/api/BestStore.hpp"
#include "platform/api/Object.hpp"
#include "playfield/DragBall.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

constexpr int kScreenW = 1280, kScreenH = 720;
constexpr int kMostFramesToPanel = 60 * 20;

/// Plays level K's shipped solution from where the level stands.
void playSolution(Harness& h, int level) {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/" + LevelRange::sceneName(level - 1) + ".txt");
    auto script = parseScript(in);
    ASSERT_TRUE(script) << script.error().message;
    for (const ScriptCommand& c : *script) {
        switch (c.kind) {
            case ScriptCommand::Kind::Frames: h.frames(static_cast<int>(c.count)); break;
            case ScriptCommand::Kind::Move: h.move(c.x, c.y); break;
            case ScriptCommand::Kind::Press: h.press(); break;
            case ScriptCommand::Kind::Release: h.release(); break;
            default: break;
        }
    }
}

template <class Done>
bool runUntil(Harness& h, Done done, int most = kMostFramesToPanel) {
    for (int n = 0; n < most && !done(); ++n) h.frames(1);
    return done();
}

Vec2 playerOnScreen(Harness& h) {
    Object* player = h.scene().findWithTag(kPlayerTag);
    return player ? h.scene().worldToScreen(player->position()) : Vec2{};
}

/// Spends every shot on taps on the player ball itself (no force), waits for the lose panel and
/// takes its restart; returns once the level is running again.
void loseAndRestart(Harness& h) {
    const std::string level = h.scene().name();
    const Vec2 ball = playerOnScreen(h);
    h.move(ball.x, ball.y);
    const int budget = DragBall::chance;
    for (int n = 0; n < budget; ++n) {
        h.press();
        h.release();
        h.frames(2);
    }
    ASSERT_TRUE(runUntil(h, [] { return gameMnanger::gameLooses; })) << "lost";
    h.frames(1);
    h.click(kScreenW / 4.9f + kScreenW / 2 + 50, kScreenH / 7.25f + kScreenH / 2 + 50);  // restart
    ASSERT_TRUE(runUntil(h, [&] { return h.scene().name() == level && !gameMnanger::gameLooses; }));
    h.frames(2);
}

int litMarks(const Harness& h) { return h.countDraws("ratingLit"); }

TEST(WinRating, TheWinPanelShowsTheMarksBesideWhatItDraws) {
    Harness h;
    h.open("level00");
    playSolution(h, 1);
    ASSERT_TRUE(runUntil(h, [] { return gameMnanger::gameEnd; }));
    h.frames(1);
    // The solution is par itself.
    EXPECT_EQ(litMarks(h), 3);
    EXPECT_EQ(h.countDraws("ratingDim"), 0);
    const DrawEntry* line = h.draw("ratingFont", 1);
    ASSERT_NE(line, nullptr);
    EXPECT_NE(line->text.find("par"), std::string::npos) << line->text;
    for (const char* drawn : {"gameWin", "displayStar", "displayScores", "font", "font01", "next"})
        EXPECT_NE(h.draw(drawn), nullptr) << drawn;
    EXPECT_EQ(h.draw("ending"), nullptr) << "only the last level has an ending";
    // The panel's own draws come first, untouched; the marks follow them.
    std::size_t next = 0, firstMark = 0;
    for (std::size_t n = 0; n < h.draws().size(); ++n) {
        if (h.draws()[n].name == "next") next = n;
        if (h.draws()[n].name == "ratingLit" && !firstMark) firstMark = n;
    }
    EXPECT_LT(next, firstMark);
}

TEST(WinRating, ShotsSpentDuringTheWinSequenceChangeNothing) {
    Harness h;
    h.open("level00");
    playSolution(h, 1);
    ASSERT_TRUE(gameMnanger::gameOver) << "the solution has won by its end";
    // Taps while the faces turn happy still spend shots, but the win was found before them.
    for (int n = 0; n < 3; ++n) {
        h.click(900, 600);
        h.frames(3);
    }
    ASSERT_TRUE(runUntil(h, [] { return gameMnanger::gameEnd; }));
    h.frames(1);
    EXPECT_EQ(litMarks(h), 3);
}

/// Everything the headless game prints for a script on a shipped level.
std::string runHeadless(const std::string& scene, const std::string& script) {
    const std::string path = std::string(::testing::TempDir()) + "mastery-" + scene + ".txt";
    std::ofstream(path) << script;
    const std::string cmd = std::string(SMILE_BINARY) + " --headless --scene " + scene + " --script " + path + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    std::array<char, 4096> buf{};
    while (std::size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    pclose(p);
    return out;
}

nlohmann::json lastLine(const std::string& out, const std::string& word) {
    nlohmann::json j;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(word + " ", 0) == 0) j = nlohmann::json::parse(line.substr(word.size() + 1), nullptr, false);
    return j;
}

TEST(WinRating, AScriptedWinShowsTheMarksAndKeepsThemAsTheLevelsBest) {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/level00.txt");
    std::ostringstream script;
    script << in.rdbuf() << "frames 420\ndraws\nstate\n";
    const std::string out = runHeadless("level00", script.str());
    const nlohmann::json draws = lastLine(out, "draws");
    ASSERT_TRUE(draws.is_array()) << out;
    int lit = 0;
    bool panel = false;
    for (const auto& d : draws) {
        lit += d["name"] == "ratingLit";
        panel = panel || d["name"] == "gameWin";
    }
    EXPECT_TRUE(panel) << out;
    EXPECT_EQ(lit, 3);
    const nlohmann::json state = lastLine(out, "state");
    EXPECT_EQ(state["best"], nlohmann::json::parse(R"({"1": {"stars": 0, "rating": 3}})")) << out;
}

TEST(WinRating, TheBestMarksAreOnlyRaised) {
    Harness h;
    h.best().raiseBest(1, 0, 3);
    h.store().set(kSavedLevelKey, 1);
    h.open("level00");
    h.frames(2);
    loseAndRestart(h);
    loseAndRestart(h);
    playSolution(h, 1);
    ASSERT_TRUE(runUntil(h, [] { return gameMnanger::gameEnd; }));
    h.frames(1);
    EXPECT_EQ(litMarks(h), 2) << "this win, helped";
    EXPECT_EQ(h.best().best(1).rating, 3) << "the best stays";
}

TEST(ShotHint, OfferedAfterTwoLostTriesInARowFromTheSolution) {
    const int level = 1;
    ASSERT_GT(levelPar(level), 0);
    Harness h;
    h.store().set(kSavedLevelKey, 1);  // no first-time hand over the line
    h.open("level00");
    h.frames(2);
    EXPECT_EQ(h.draw("hintTarget"), nullptr);
    loseAndRestart(h);
    EXPECT_EQ(ShotHint::lostInARow, 1);
    EXPECT_EQ(h.draw("hintTarget"), nullptr) << "one loss offers nothing";
    loseAndRestart(h);
    EXPECT_EQ(ShotHint::lostInARow, 2);

    const DrawEntry* target = h.draw("hintTarget");
    ASSERT_NE(target, nullptr) << "two losses in a row offer the first shot";
    const SolutionShot first = solutionShots(level)[0];
    EXPECT_NEAR(target->rect.x + target->rect.w / 2, first.x, 1.0f);
    EXPECT_NEAR(target->rect.y + target->rect.h / 2, first.y, 1.0f);
    // A faint line of dots runs from the ball to it.
    ASSERT_GT(h.countDraws("hintDot"), 2);
    const Vec2 ball = playerOnScreen(h);
    const DrawEntry* dot = h.draw("hintDot");
    const float towards = std::hypot(dot->rect.x - ball.x, dot->rect.y - ball.y);
    EXPECT_LT(towards, std::hypot(first.x - ball.x, first.y - ball.y) / 2) << "the first dot lies near the ball";
    EXPECT_TRUE(ShotHint::shown);

    // Following it wins, for at most two marks; the win ends the row.
    playSolution(h, level);
    ASSERT_TRUE(runUntil(h, [] { return gameMnanger::gameEnd; }));
    h.frames(1);
    EXPECT_EQ(litMarks(h), 2);
    EXPECT_EQ(h.countDraws("ratingDim"), 1);
    EXPECT_EQ(ShotHint::lostInARow, 0);
}

TEST(ShotHint, HiddenWhileTheBallMovesAndTheRowEndsOnAnotherLevel) {
    Harness h;
    h.store().set(kSavedLevelKey, 5);
    h.open("level00");
    h.frames(2);
    loseAndRestart(h);
    loseAndRestart(h);
    ASSERT_NE(h.draw("hintTarget"), nullptr);
    // A shot that moves the ball: no hint until it rests again.
    const Vec2 ball = playerOnScreen(h);
    h.click(ball.x + 300, ball.y + 40);
    h.frames(3);
    EXPECT_EQ(h.draw("hintTarget"), nullptr);

    // A loss on another level starts a row of its own.
    Harness other;
    other.open("level01");
    other.frames(2);
    loseAndRestart(other);
    EXPECT_EQ(ShotHint::lostLevel, 2);
    EXPECT_EQ(ShotHint::lostInARow, 1);
    EXPECT_EQ(other.draw("hintTarget"), nullptr);
    EXPECT_FALSE(ShotHint::offeredFor(1));
}

// The solution's aims are screen points meant for its own layout: its next aim from wherever
// another shot left the ball points nowhere useful.
TEST(ShotHint, FollowsTheSolutionOnlyWhileItsShotsAreFollowed) {
    const int level = 2;
    const auto shots = solutionShots(level);
    ASSERT_GE(shots.size(), 2u);
    struct Case {
        const char* what;
        Vec2 release;      // where the try's first release falls, from the ball's start
        bool fromTheBall;  // released over the ball itself
        int hintAfter;     // the solution's shot shown next; -1: none
    };
    const Case cases[] = {
        {"a hand's few pixels off the ring", {shots[0].x + 4, shots[0].y - 3}, false, 1},
        {"a tap on the ball moves nothing", {}, true, 0},
        {"a shot of one's own", {shots[0].x, shots[0].y + 200}, false, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.store().set(kSavedLevelKey, level);
        h.open("level01");
        h.frames(2);
        loseAndRestart(h);
        loseAndRestart(h);
        ASSERT_NE(h.draw("hintTarget"), nullptr);
        const Vec2 ball = playerOnScreen(h);
        const Vec2 at = c.fromTheBall ? ball : c.release;
        h.click(at.x, at.y);
        h.frames(3);
        const int ballAtRest = 60 * 15;
        if (c.hintAfter < 0) {
            // Long enough for the ball to stop; the hint stays away all the same.
            h.frames(ballAtRest);
            EXPECT_EQ(h.draw("hintTarget"), nullptr);
            continue;
        }
        ASSERT_TRUE(runUntil(h, [&] { return h.draw("hintTarget") != nullptr; }, ballAtRest));
        const DrawEntry* target = h.draw("hintTarget");
        const SolutionShot& meant = shots[static_cast<std::size_t>(c.hintAfter)];
        EXPECT_NEAR(target->rect.x + target->rect.w / 2, meant.x, 1.0f);
        EXPECT_NEAR(target->rect.y + target->rect.h / 2, meant.y, 1.0f);
    }
}

TEST(LevelEnding, ShownOverTheLastLevelsWinPanelTheFirstTimeOnly) {
    for (const bool first : {true, false}) {
        SCOPED_TRACE(first ? "first win" : "won before");
        Harness h;
        h.store().set(kSavedLevelKey, first ? kLastLevel - 1 : kLastLevel);
        h.open("level99");
        playSolution(h, kLastLevel);
        ASSERT_TRUE(runUntil(h, [] { return gameMnanger::gameEnd; }));
        h.frames(1);
        EXPECT_EQ(h.draw("ending") != nullptr, first);
        EXPECT_NE(h.draw("next"), nullptr) << "the way on stays";
        EXPECT_EQ(h.store().get(kSavedLevelKey), kLastLevel);
        h.frames(30);
        EXPECT_EQ(h.draw("ending") != nullptr, first) << "for the whole panel";
    }
}

// Progress alone says nothing of the levels before: a level opened directly raises it past
// levels never played. The ending claims every level only when each was won.
TEST(LevelEnding, ClaimsEveryLevelOnlyWhenEachBeforeItWasWon) {
    constexpr const char* kAll = "You have won all 100 levels.";
    constexpr const char* kLast = "You have won the last level.";
    const struct {
        const char* what;
        int progress;     // the highest level won, as stored
        int firstWon;     // the best table holds firstWon .. kLastLevel - 1, except `missing`
        int missing;
        const char* line;
    } kCases[] = {
        {"opened directly on a fresh store", 0, kLastLevel, 0, kLast},
        {"progress raised by opening the level before it", kLastLevel - 1, kLastLevel - 1, 0, kLast},
        {"every level but one", kLastLevel - 1, kFirstLevel, 50, kLast},
        {"every level", kLastLevel - 1, kFirstLevel, 0, kAll},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.what);
        Harness h;
        h.store().set(kSavedLevelKey, c.progress);
        for (int K = c.firstWon; K < kLastLevel; ++K)
            if (K != c.missing) h.best().raiseBest(K, 0, 1);
        h.open("level99");
        playSolution(h, kLastLevel);
        ASSERT_TRUE(runUntil(h, [] { return gameMnanger::gameEnd; }));
        h.frames(1);
        EXPECT_NE(h.draw("ending"), nullptr) << "the first win of the last level ends the game";
        const DrawEntry* line = h.draw("endingLine");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->text, c.line);
        EXPECT_EQ(h.best().allBest().count(kLastLevel), 1u) << "the win itself is kept";
    }
}

}  // namespace
}  // namespace smile

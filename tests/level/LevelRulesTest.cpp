/*
 * Checks when a level counts as won or lost and how long the sequences after it take. The win test
 * sets gameOver from the balls' stages, but nothing follows until DragBall::end leaves 0: it is 1
 * after a press and 2 once the shots have run out. A win then sets ballMove::all and later
 * gameEnd, a loss sets gameLooses. The flags are static and shared by the game's classes, so the
 * tests set or watch them directly, and waits are measured in game time.
 */
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "LevelTestSupport.hpp"
#include "playfield/Destroyer.hpp"
#include "playfield/changeSprites.hpp"

namespace smile::test {
namespace {

// Waits end on a frame boundary, so the checks allow an error of one or two frames, about 0.017 s
// each.
constexpr double kDt = 1.0 / 60.0;
constexpr double kSlack = 1e-6;

// ---- the win test -------------------------------------------------------------------------

TEST(WinTest, FourBallLevelNeedsItsFirstFourEntriesInOrder) {
    Harness h;
    loadSixFaces(h, "level05");  // four-ball group
    // f0 is left out, so four later balls at their last stage still do not make a win.
    atLastStage(h, {"f1", "f2", "f3", "f4", "f5"});
    h.frames(1);
    EXPECT_FALSE(gameMnanger::gameOver) << "balls[0] is not smiling";

    atLastStage(h, {"f0"});
    // Both balls are moved off the smiling stage, count 1, in opposite directions to show that
    // neither value matters.
    h.behaviour<ballMove>("f4")->count = 4;
    h.behaviour<ballMove>("f5")->count = 0;
    h.frames(1);
    EXPECT_TRUE(gameMnanger::gameOver) << "entries past the fourth do not count";
}

TEST(WinTest, MissingOrForeignEntriesCountAsNotClearedWithoutACrash) {
    struct Case {
        const char* why;
        std::string balls;  ///< the manager's list, as scene JSON
    };
    // Three-ball level: the first three entries are tested.
    const Case cases[] = {
        {"a list shorter than the group", R"(["f0", "f1"])"},
        {"an entry that is the player ball", R"(["f0", "player", "f1"])"},
        {"an entry that is a changeSprites ball", R"(["f0", "f1", "blue"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        Harness h;
        loadSixFaces(h, "level00", c.balls);
        // Every face is at its last stage, so only the faulty list can hold the win back.
        atLastStage(h, {"f0", "f1", "f2", "f3", "f4", "f5"});
        // This class has a count of its own; at 1 it looks cleared, yet it must not pass for a
        // ballMove.
        h.behaviour<changeSprites>("blue")->count = 1;
        DragBall::end = 1;
        h.frames(1);
        EXPECT_FALSE(gameMnanger::gameOver);
    }
}

TEST(WinTest, NoWinAndNoLossBeforeTheFirstPress) {
    Harness h;
    loadSixFaces(h, "level00");
    atLastStage(h, {"f0", "f1", "f2"});
    // Ten seconds is longer than the whole 6.5 s win sequence, so a sequence started too early
    // would show.
    h.seconds(10);
    EXPECT_TRUE(gameMnanger::gameOver);
    EXPECT_EQ(DragBall::end, 0);
    EXPECT_FALSE(ballMove::all);
    EXPECT_FALSE(gameMnanger::gameEnd);
    EXPECT_FALSE(gameMnanger::gameLooses);
    EXPECT_EQ(h.draw("gameWin"), nullptr);
    EXPECT_EQ(h.draw("gameLoose"), nullptr);
}

// ---- the win sequence ---------------------------------------------------------------------

TEST(WinSequence, FacesTurnHappyAfterFourSecondsAndThePanelShowsAfterSixAndAHalf) {
    Harness h;
    loadSixFaces(h, "level00");
    atLastStage(h, {"f0", "f1", "f2"});
    DragBall::end = 1;  // what the first press signals
    // The manager has to see the cleared balls and the press in a frame first; the clock starts
    // after it.
    h.frames(1);
    const double t0 = h.engine().gameTime();
    ASSERT_TRUE(gameMnanger::gameOver);

    const double happy = runUntil(h, [] { return ballMove::all; });
    EXPECT_NEAR(happy - t0, 4.0, kDt + kSlack);
    EXPECT_TRUE(DragBall::toHappy);
    EXPECT_TRUE(changeSprites::all) << "every face smiles at a win";
    EXPECT_FALSE(gameMnanger::gameEnd);

    const double panel = runUntil(h, [] { return gameMnanger::gameEnd; });
    // Two waits follow one another, 4 s and then 2.5 s, and each may run over by a frame.
    EXPECT_NEAR(panel - t0, 6.5, 2 * kDt + kSlack);
    EXPECT_NE(h.draw("gameWin"), nullptr) << "the panel shows on the pass of the frame it was set";
    EXPECT_EQ(gameMnanger::complete, 1);
    EXPECT_FALSE(gameMnanger::counter);
    EXPECT_FALSE(gameMnanger::gameLooses);

    // The happy faces show on the balls themselves.
    h.frames(1);
    EXPECT_EQ(h.object("f0")->spriteRenderer()->shown.field, "happy");
    EXPECT_EQ(h.object("player")->spriteRenderer()->shown.field, "happy");
}

// With two GUI passes a frame, the panel's code runs twice at once. Two stars turn 1000 into 1200;
// banking on both passes would give 1400.
TEST(WinSequence, ScoreIsBankedOnceWithTwoGuiPassesAndProgressStoredOnThePanelsFirstPass) {
    Harness h(HarnessOptions{.guiPasses = 2});
    // Stored before the load, because the level reads the saved total when it starts.
    h.store().set(kTotalScoreKey, 1000);
    loadSixFaces(h, "level00");
    EXPECT_EQ(gameMnanger::savedScore, 1000);
    atLastStage(h, {"f0", "f1", "f2"});
    Destroyer::star = 2;
    DragBall::end = 1;

    ASSERT_GT(runUntil(h, [] { return gameMnanger::gameEnd; }), 0);
    EXPECT_EQ(h.store().get(kTotalScoreKey), 1200);
    EXPECT_EQ(gameMnanger::savedScore, 1200);
    EXPECT_EQ(h.store().get(kSavedLevelKey), 1) << "a tap on next may leave in this pass";

    h.frames(1);
    EXPECT_EQ(h.store().get(kSavedLevelKey), 1);
    h.seconds(10);  // later change tasks repeat their writes; the score is not banked again
    EXPECT_EQ(h.store().get(kTotalScoreKey), 1200);
    EXPECT_EQ(h.store().get(kSavedLevelKey), 1);
}

TEST(WinSequence, WaitsWhileTheExitDialogHoldsTimeAndGoesOnAfterNo) {
    Harness h;
    loadSixFaces(h, "level00");
    atLastStage(h, {"f0", "f1", "f2"});
    DragBall::end = 1;
    h.frames(1);
    const double t0 = h.engine().gameTime();
    h.seconds(1);

    h.key("escape", true);
    h.frames(3);
    h.key("escape", false);
    const std::size_t tasksWhenFrozen = h.scene().pendingTasks();
    // Far longer than the 4 s wait, so a timer running on real time would have fired by now.
    h.seconds(20);
    EXPECT_FALSE(ballMove::all);
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    EXPECT_LE(h.scene().pendingTasks(), tasksWhenFrozen + 1) << "standing time starts no pile of tasks";

    clickDrawn(h, "no");
    const double happy = runUntil(h, [] { return ballMove::all; });
    // About 1 s passed before the dialog and the rest runs after it; the 20 s in between add
    // nothing.
    EXPECT_NEAR(happy - t0, 4.0, 2 * kDt + kSlack) << "game time stood still meanwhile";
}

// ---- the lose sequence --------------------------------------------------------------------

TEST(LoseSequence, LosePanelShowsTwoSecondsAfterTheShotsRanOutForFive) {
    Harness h;
    loadSixFaces(h, "level00");
    // With one shot left, a single tap uses up the budget and starts the countdown to the end.
    DragBall::chance = 1;
    tapPlayer(h);
    ASSERT_EQ(DragBall::chance, 0);

    const double out = runUntil(h, [] { return DragBall::end == 2; });
    ASSERT_GT(out, 0);
    EXPECT_FALSE(gameMnanger::gameLooses);
    const double shown = runUntil(h, [] { return gameMnanger::gameLooses; });
    EXPECT_NEAR(shown - out, 2.0, 2 * kDt + kSlack);
    EXPECT_NE(h.draw("gameLoose"), nullptr);
    EXPECT_FALSE(gameMnanger::gameEnd);
    EXPECT_EQ(h.store().all().size(), 0u) << "a loss stores nothing";
}

TEST(LoseSequence, BallsClearedAfterTheEndWinOnlyAfterAnotherPress) {
    Harness h;
    loadSixFaces(h, "level00");
    DragBall::chance = 1;
    tapPlayer(h);
    ASSERT_GT(runUntil(h, [] { return DragBall::end == 2; }), 0);
    h.frames(1);  // GameLose started
    atLastStage(h, {"f0", "f1", "f2"});
    // Longer than the 2 s the lose panel needs, so the tasks already running have finished.
    h.seconds(3);
    EXPECT_TRUE(gameMnanger::gameLooses) << "the GameLose tasks already started still finish";
    EXPECT_FALSE(ballMove::all);

    tapPlayer(h);  // end back to 1: the win sequence starts
    ASSERT_GT(runUntil(h, [] { return gameMnanger::gameEnd; }), 0);
    // The win sequence has to take back the earlier loss, or both panels would be on together.
    EXPECT_FALSE(gameMnanger::gameLooses);
}

}  // namespace
}  // namespace smile::test

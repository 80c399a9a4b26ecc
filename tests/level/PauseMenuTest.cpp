/*
 * Plays the pause menu inside running levels and checks what it does to time, drawing, the shot
 * budget and scene changes. The tests load a level into a Harness, open the menu by a click or a
 * platform request, and read the result from the scene, the draw list and class-wide variables
 * such as pauseButton::isPause and DragBall::chance. Those variables outlive a scene, so the next
 * level load has to clear them. Some effects show as soon as a click returns, while the refund of
 * shots and the change of scene need one more frame; the h.frames calls before such checks matter.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/levelSelection.hpp"
#include "LayoutTable.hpp"
#include "LevelTestSupport.hpp"

namespace smile::test {
namespace {

// The frame beforehand gives clickDrawn a drawn icon to find by name. On return the menu is open,
// but the two-shot refund is still owed and comes with the next frame, so a test that compares
// DragBall::chance has to run one more.
void openPauseMenu(Harness& h) {
    h.frames(1);
    clickDrawn(h, "pauseIcon");
}

TEST(PauseMenu, TheIconClickFreezesTheGameAndOpensTheMenuOnTheSamePass) {
    Harness h;
    loadSixFaces(h, "level00");
    openPauseMenu(h);
    EXPECT_TRUE(pauseButton::isPause);
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    EXPECT_FALSE(gameMnanger::displayScore);
    EXPECT_FALSE(DragBall::display);
    EXPECT_EQ(DragBall::count, 1);
    for (const char* shown : {"pauseMenu", "resume", "restart", "mainMenu", "store"})
        EXPECT_NE(h.draw(shown), nullptr) << shown;
    EXPECT_EQ(h.draw("faceBook"), nullptr);

    // The menu goes over the icon, and the HUD is gone from the next pass.
    const DrawList& d = h.draws();
    // The list is in drawing order. The score was drawn before this pass handled the click, so it
    // still leads here; one pass later it is gone, the icon comes first and the menu second, which
    // puts the menu over the icon.
    EXPECT_EQ(d.front().name, "score") << "the HUD of the click's pass was drawn before the click";
    h.frames(1);
    EXPECT_EQ(h.draw("score"), nullptr);
    EXPECT_EQ(h.draws().front().name, "pauseIcon");
    EXPECT_EQ(h.draws()[1].name, "pauseMenu");
}

// With a budget of 10, the icon's release leaves 9, the refund makes it 11 and the release on
// resume brings it back to 10. A refund of one shot would make every pause cost the player a shot.
TEST(PauseMenu, PauseThenResumeKeepsTheBudget) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    const std::int32_t budget = DragBall::chance;
    clickDrawn(h, "pauseIcon");  // this release costs one shot
    h.frames(1);                 // the two-shot refund
    EXPECT_EQ(DragBall::chance, budget + 1);
    clickDrawn(h, "resume");     // and this release another
    EXPECT_FALSE(pauseButton::isPause);
    EXPECT_EQ(h.scene().timeScale(), 1.0f);
    EXPECT_TRUE(gameMnanger::displayScore);
    // The score is drawn ahead of the click handling, so it can return only in the pass after the
    // resume.
    h.frames(1);
    EXPECT_EQ(DragBall::chance, budget);
    EXPECT_NE(h.draw("score"), nullptr);
}

// Starting from 10 shots, the first pause ends at 11, the click on the covered icon leaves 10 and
// the resume 9. The second pause then takes one and returns two, ending at 10, one above
// beforeSecond. It is the resume that makes a new refund possible.
TEST(PauseMenu, EachPauseRefundsOnceAndAClickOnTheIconUnderTheMenuRefundsNothing) {
    Harness h;
    loadSixFaces(h, "level00");
    openPauseMenu(h);
    h.frames(1);
    const std::int32_t afterFirst = DragBall::chance;
    clickDrawn(h, "pauseIcon");  // the icon still sits under the open menu
    h.frames(1);
    EXPECT_EQ(DragBall::chance, afterFirst - 1) << "its release costs a shot, no second refund";

    clickDrawn(h, "resume");
    h.frames(1);
    const std::int32_t beforeSecond = DragBall::chance;
    clickDrawn(h, "pauseIcon");
    h.frames(1);
    EXPECT_EQ(DragBall::chance, beforeSecond + 1) << "a new pause after a resume refunds again";
}

TEST(PauseMenu, PhysicsStandsStillWhileTheMenuIsOpen) {
    Harness h;
    loadSixFaces(h, "level00");
    Object* player = h.object("player");
    // The ball must be moving when the menu opens; at rest it would keep its place with or without
    // the pause.
    player->body()->setVelocity({3, 0});
    h.frames(5);
    openPauseMenu(h);
    h.frames(1);
    const Vec3 frozen = player->position();
    h.seconds(3);
    EXPECT_EQ(player->position().x, frozen.x);
    clickDrawn(h, "resume");
    h.seconds(0.5);
    EXPECT_NE(player->position().x, frozen.x);
}

// A level's number is one above the number in its scene name: level00 is level 1 and level99 is
// level 100. These two are the first and last levels, the ends of the range the restart has to
// handle.
TEST(PauseMenu, RestartLoadsTheLevelAgainThroughTheLoadingScreen) {
    struct Case {
        const char* scene;
        std::int32_t level;
    };
    for (const Case c : {Case{"level00", 1}, Case{"level99", 100}}) {
        SCOPED_TRACE(c.scene);
        Harness h;
        loadSixFaces(h, c.scene);
        openPauseMenu(h);
        clickDrawn(h, "restart");
        EXPECT_TRUE(pauseButton::levelsRestart);
        EXPECT_EQ(levelSelection::levelLoadNumber, c.level);
        // The click only sets the flag and the level number; the loading scene is in place one
        // frame later.
        h.frames(1);
        EXPECT_EQ(h.scene().name(), "loadLevels");
        EXPECT_EQ(h.scene().timeScale(), 0.0f) << "left frozen; the next level starts time again";
    }
}

TEST(PauseMenu, RestartOutsideALevelLoadsNothingAndKeepsTheMenuOpen) {
    Harness h;
    loadSixFaces(h, "sandbox");
    // A level number of 0 means no level is being played, so the restart has nothing to load. The
    // click is still noted in levelsRestart, yet the scene and the open menu stay as they are.
    gameMnanger::levelnum = 0;
    openPauseMenu(h);
    clickDrawn(h, "restart");
    h.frames(2);
    EXPECT_EQ(h.scene().name(), "sandbox");
    EXPECT_TRUE(pauseButton::levelsRestart);
    EXPECT_NE(h.draw("pauseMenu"), nullptr);
}

TEST(PauseMenu, MainMenuAndStoreLeaveWithTimeStillStopped) {
    struct Case {
        const char* button;
        const char* scene;
    };
    for (const Case c : {Case{"mainMenu", "Main_Menu"}, Case{"store", "store"}}) {
        SCOPED_TRACE(c.button);
        Harness h;
        loadSixFaces(h, "level00");
        openPauseMenu(h);
        clickDrawn(h, c.button);
        h.frames(1);
        EXPECT_EQ(h.scene().name(), c.scene);
        EXPECT_EQ(h.scene().timeScale(), 0.0f);
        EXPECT_TRUE(pauseButton::isPause) << "class-wide state survives until the next level";
        // The same harness is used again, so it is the level load itself that must clear isPause
        // and set time running.
        loadSixFaces(h, "level00");
        EXPECT_FALSE(pauseButton::isPause);
        EXPECT_EQ(h.scene().timeScale(), 1.0f);
    }
}

TEST(PauseMenu, EscapeWhileTheMenuIsOpenOpensTheExitDialogAboveItTakingTapsAsDrawn) {
    Harness h;
    loadSixFaces(h, "level00");
    openPauseMenu(h);
    h.key("escape", true);
    h.frames(1);
    // Escape is held for exactly one frame and then let go, so it counts as a single key press.
    h.key("escape", false);
    h.frames(1);
    EXPECT_TRUE(h.behaviour<gameMnanger>("levelManager")->exitGame);
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    EXPECT_EQ(h.draw("pauseIcon"), nullptr) << "the dialog withdraws the icon";
    for (const char* dialog : {"exit", "yes", "no"}) {
        ASSERT_NE(h.draw(dialog), nullptr) << dialog;
        EXPECT_TRUE(h.draw(dialog)->onTop) << dialog << " is drawn above the menu";
    }
    for (const char* menu : {"pauseMenu", "resume", "restart", "mainMenu", "store"}) {
        ASSERT_NE(h.draw(menu), nullptr) << menu << ": the dialog leaves the menu open";
        EXPECT_FALSE(h.draw(menu)->onTop) << menu;
    }

    // Where "yes" and the menu's restart overlap, the tap goes to "yes", which is on top.
    const Rect yes = drawnRect(h, "yes"), restart = drawnRect(h, "restart");
    // The shared area runs from the larger of the two left edges to the smaller of the two right
    // edges, and likewise in height. Spans of 100 to 200 and 150 to 260 share 150 to 200, and the
    // tap goes to the middle, 175. If x0 is not below x1 there is no overlap and the tap would
    // prove nothing.
    const float x0 = std::max(yes.x, restart.x), x1 = std::min(yes.x + yes.w, restart.x + restart.w);
    const float y0 = std::max(yes.y, restart.y), y1 = std::min(yes.y + yes.h, restart.y + restart.h);
    ASSERT_TRUE(x0 < x1 && y0 < y1) << "the layouts overlap";
    {
        // Tapping "yes" leaves the level, so it happens in a second harness while h keeps its
        // dialog for the "no" case. Class-wide variables are common to both; this one opens the
        // same menu, so isPause is still set when h carries on.
        Harness other;
        loadSixFaces(other, "level00");
        openPauseMenu(other);
        other.key("escape", true);
        other.frames(1);
        other.key("escape", false);
        other.click((x0 + x1) / 2, (y0 + y1) / 2);
        // The flag staying false shows that the tap did not also reach the restart button
        // underneath.
        EXPECT_FALSE(pauseButton::levelsRestart);
        other.frames(1);
        EXPECT_EQ(other.scene().name(), "levelSelection");
    }

    // "No" runs the level again with the menu still open over it, until resume.
    clickDrawn(h, "no");
    h.frames(1);
    // Running time and an open menu can go together: "no" restarts the clock but leaves isPause
    // set, and only the resume clears it.
    EXPECT_EQ(h.scene().timeScale(), 1.0f);
    EXPECT_TRUE(pauseButton::isPause);
    EXPECT_NE(h.draw("pauseMenu"), nullptr);
    EXPECT_EQ(h.draw("exit"), nullptr);
    clickDrawn(h, "resume");
    h.frames(1);
    EXPECT_FALSE(pauseButton::isPause);
    EXPECT_NE(h.draw("score"), nullptr);
}

/// A press and release on (the centre of) `r`, in one frame (a touch: no hover before it) or
/// held over a few frames.
void tapOn(Harness& h, Rect r, bool oneFrame) {
    h.move(r.x + r.w / 2, r.y + r.h / 2);
    h.press();
    // Without these frames the press and the release both arrive before the next frame, so no
    // frame ever sees the button held down.
    if (!oneFrame) h.frames(3);
    h.release();
    h.frames(1);
}

TEST(PauseMenu, PressesOnTheIconAndTheMenuCountForTheBallButNeverMoveIt) {
    for (bool oneFrame : {true, false}) {
        SCOPED_TRACE(oneFrame ? "tapped in one frame" : "held over frames");
        Harness h;
        loadSixFaces(h, "level00");
        h.frames(1);
        Object* player = h.object("player");
        const Vec3 before = player->position();
        const std::int32_t budget = DragBall::chance;
        const std::int32_t presses = h.behaviour<DragBall>("player")->i;

        tapOn(h, drawnRect(h, "pauseIcon"), oneFrame);
        EXPECT_TRUE(pauseButton::isPause);
        EXPECT_EQ(DragBall::chance, budget - 1) << "the release spends a shot";
        EXPECT_EQ(DragBall::end, DragBall::kEndPressed);
        EXPECT_EQ(h.behaviour<DragBall>("player")->i, presses + 1);
        EXPECT_TRUE(DragBall::noDrag);
        EXPECT_FALSE(DragBall::display);
        h.frames(1);
        EXPECT_EQ(DragBall::chance, budget + 1) << "and the pause gives two back";

        tapOn(h, drawnRect(h, "resume"), oneFrame);
        EXPECT_FALSE(pauseButton::isPause);
        // A ball shot by mistake gets 1.5 seconds of running time to move before its position is
        // compared exactly.
        h.seconds(1.5);
        EXPECT_EQ(DragBall::chance, budget);
        EXPECT_EQ(player->position().x, before.x) << "the ball stays where the player left it";
        EXPECT_EQ(player->position().y, before.y);

        // A press away from every button still shoots.
        const Vec2 at = h.scene().worldToScreen(player->position());
        // The press lies 300 pixels to the right of the ball, and the ball must then travel more
        // than one unit that way. This guards against a noDrag left set by the menu, which would
        // satisfy the checks above by blocking every shot.
        h.move(at.x + 300, at.y);
        h.press();
        h.frames(1);
        h.release();
        h.seconds(0.5);
        EXPECT_GT(player->position().x, before.x + 1);
    }
}

// No release opens the menu here, so only one shot is credited: 10 becomes 11, a second request
// leaves 11, and the release on resume brings back 10. The usual two would hand out a free shot
// with each platform pause.
TEST(PauseMenu, APauseAskedByThePlatformOpensTheMenuAndAResumeKeepsTheBudget) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    const std::int32_t budget = DragBall::chance;
    h.askPause();
    h.frames(1);
    EXPECT_TRUE(pauseButton::isPause);
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    EXPECT_NE(h.draw("pauseMenu"), nullptr);
    h.frames(1);
    EXPECT_EQ(DragBall::chance, budget + 1) << "no tap opened it: only the resume's release is paid";

    // Asked again while open, nothing more is paid back.
    h.askPause();
    h.frames(2);
    EXPECT_EQ(DragBall::chance, budget + 1);

    clickDrawn(h, "resume");
    h.frames(1);
    EXPECT_FALSE(pauseButton::isPause);
    EXPECT_EQ(DragBall::chance, budget);
}

TEST(PauseMenu, APauseAskedUnderTheExitDialogOpensNothing) {
    Harness h;
    loadSixFaces(h, "level00");
    h.key("escape", true);
    h.frames(1);
    h.key("escape", false);
    ASSERT_NE(h.draw("exit"), nullptr);
    h.askPause();
    h.frames(1);
    EXPECT_FALSE(pauseButton::isPause) << "the dialog already holds the level";
    EXPECT_EQ(h.draw("pauseMenu"), nullptr);
}

// Each side becomes the larger of the table's side and 56, while the bottom right corner stays
// fixed, so the icon grows to the left and upwards. An icon 40 wide that ends at x 680 would start
// at 624 instead of 640.
TEST(PauseMenu, OnAPhoneTheIconGrowsToAThumbsSideFromItsCornerAndTakesTapsThere) {
    Harness h(HarnessOptions{.width = 693, .height = 390});  // a phone's page, in its own pixels
    loadSixFaces(h, "level00");
    h.frames(1);
    const Rect table = drawnRect(h, "pauseIcon");
    constexpr float kThumb = 56;
    h.engine().setLeastTouchSide(kThumb);
    h.frames(1);
    const Rect grown = drawnRect(h, "pauseIcon");
    EXPECT_FLOAT_EQ(grown.w, std::max(table.w, kThumb));
    EXPECT_FLOAT_EQ(grown.h, std::max(table.h, kThumb));
    EXPECT_FLOAT_EQ(grown.x + grown.w, table.x + table.w) << "the corner stays where the table puts it";
    EXPECT_FLOAT_EQ(grown.y + grown.h, table.y + table.h);
    // The icon must really have grown, or the tap below would land inside the table's rectangle
    // and show nothing new.
    ASSERT_GT(grown.w * grown.h, table.w * table.h);

    // A tap on the grown part, outside the table's rectangle, pauses.
    h.click(grown.x + 1, grown.y + 1);
    EXPECT_TRUE(pauseButton::isPause);
}

TEST(PauseMenu, IconAndMenuFollowTheTableAtEveryScreenSize) {
    const std::pair<int, int> sizes[] = {{1280, 720}, {720, 1280}, {1366, 767}};
    // The first name of each pair is the element's key in kExpectedRects, the second the name it
    // is drawn under.
    const std::pair<const char*, const char*> elements[] = {
        {"P", "pauseIcon"}, {"R1", "resume"}, {"R2", "restart"}, {"R3", "mainMenu"}, {"R4", "store"}};
    for (auto [W, H] : sizes) {
        Harness h(HarnessOptions{.width = W, .height = H});
        loadSixFaces(h, "level00");
        openPauseMenu(h);
        for (auto [element, field] : elements) {
            SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H) + " " + element);
            const ExpectedRect* want = nullptr;
            // The loop takes a reference, so want points into the table itself and stays valid
            // after the loop. A size without an entry leaves it null and stops the test at the
            // assertion.
            for (const ExpectedRect& e : kExpectedRects)
                if (e.W == W && e.H == H && std::string(e.element) == element) want = &e;
            ASSERT_NE(want, nullptr);
            const Rect got = drawnRect(h, field);
            EXPECT_FLOAT_EQ(got.x, want->rect.x);
            EXPECT_FLOAT_EQ(got.y, want->rect.y);
            EXPECT_FLOAT_EQ(got.w, want->rect.w);
            EXPECT_FLOAT_EQ(got.h, want->rect.h);
        }
        const Rect menu = drawnRect(h, "pauseMenu");
        EXPECT_FLOAT_EQ(menu.w, static_cast<float>(W));
        EXPECT_FLOAT_EQ(menu.h, static_cast<float>(H));
    }
}

// The result of receive tells whether the operation is known, not whether anything was logged:
// InstallDidFail without a value is accepted silently, and an unknown name is refused silently.
TEST(AdEvents, ManagerAndPauseMenuBothAnswerEveryOperation) {
    Harness h;
    loadSixFaces(h, "level00");
    Behaviour* receivers[] = {h.behaviour<gameMnanger>("levelManager"), h.behaviour<pauseButton>("pauseMenu")};
    for (Behaviour* b : receivers) {
        ASSERT_NE(b, nullptr);
        // Emptied for each receiver, so that the second is not judged by the line the first one
        // logged.
        h.clearLog();
        EXPECT_TRUE(b->receive("AdDidReceive", std::string("video")));
        EXPECT_TRUE(b->receive("InstallDidFail", std::nullopt));
        EXPECT_FALSE(b->receive("NoSuchOperation", std::nullopt));
        EXPECT_EQ(h.logLines(), std::vector<std::string>{">>> AdDidReceive: video"}) << b->className();
    }
}

}  // namespace
}  // namespace smile::test

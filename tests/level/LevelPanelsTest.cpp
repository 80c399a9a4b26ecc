/*
 * Loads level scenes into a harness and checks what the HUD, the win and lose panels and the exit
 * dialog draw, and what their buttons do. Most tests skip real play: they set statics such as
 * Destroyer::star, gameMnanger::gameEnd or gameMnanger::gameLooses, run a frame, and read the draw
 * list back by field name and occurrence. A changed flag reaches the draw list only once a frame
 * has run, so each change is followed by h.frames before it is checked. These statics are set
 * after the scene has loaded, except where a test checks that loading clears them. Positions are
 * compared with the rows of kExpectedRects through expectLayout.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/levelSelection.hpp"
#include "LayoutTable.hpp"
#include "LevelTestSupport.hpp"
#include "playfield/Destroyer.hpp"

namespace smile::test {
namespace {

/// Where one element of a layout shows up in the draw list: its field name and which of the
/// entries of that name it is.
struct Drawn {
    // Key into kExpectedRects, which can differ from the drawn field: element "shots" is looked up
    // in the table but drawn as the second "font".
    const char* element;
    const char* field;
    // Counts from zero in draw order, so "font" 0 is the score and "font" 1 the shots left.
    int nth;
};

// Finds the table row for the size and element, then compares it with the rectangle drawn for that
// field and occurrence. A missing row ends this helper through ASSERT_NE, skipping the elements
// after it, but the calling test goes on.
void expectLayout(Harness& h, int W, int H, const std::vector<Drawn>& elements) {
    for (const Drawn& d : elements) {
        const ExpectedRect* want = nullptr;
        // The scan doesn't stop at a hit, so with duplicate rows the last one would count.
        // Wrapping one side in std::string compares the text rather than the pointers.
        for (const ExpectedRect& e : kExpectedRects)
            if (e.W == W && e.H == H && std::string(e.element) == d.element) want = &e;
        ASSERT_NE(want, nullptr) << d.element;
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H) + " " + d.element);
        const Rect got = drawnRect(h, d.field, d.nth);
        EXPECT_FLOAT_EQ(got.x, want->rect.x);
        EXPECT_FLOAT_EQ(got.y, want->rect.y);
        EXPECT_FLOAT_EQ(got.w, want->rect.w);
        EXPECT_FLOAT_EQ(got.h, want->rect.h);
    }
}

// Keeps draw order, so a later name lies over an earlier one; the layering checks rely on this.
std::vector<std::string> drawnNames(const Harness& h) {
    std::vector<std::string> names;
    for (const DrawEntry& d : h.draws()) names.push_back(d.name);
    return names;
}

// ---- HUD ----------------------------------------------------------------------------------

TEST(Hud, ShowsScoreAndShotsLeftAsPlainNumbersInTwoLayers) {
    struct Case {
        std::int32_t stars, shotsLeft;
        const char *score, *shots;
    };
    // The score text is stars times 100, without padding or caption: 12 stars give "1200". The
    // zeros check that an empty count is still written out.
    const Case cases[] = {{0, 5, "0", "5"}, {3, 0, "300", "0"}, {12, 17, "1200", "17"}};
    for (const Case& c : cases) {
        Harness h;
        loadSixFaces(h, "level00");
        // Has to follow the load, because starting a level sets the star count back to zero.
        Destroyer::star = c.stars;
        DragBall::chance = c.shotsLeft;
        h.frames(1);
        // Each number is drawn twice, as "font" and then "font01", so occurrence 0 of either
        // belongs to the score and occurrence 1 to the shots.
        const std::vector<std::string> order{"score", "font", "font01", "shots", "font", "font01", "pauseIcon"};
        EXPECT_EQ(drawnNames(h), order);
        EXPECT_EQ(h.draw("font", 0)->text, c.score);
        EXPECT_EQ(h.draw("font01", 0)->text, c.score);
        EXPECT_EQ(h.draw("font", 1)->text, c.shots);
        EXPECT_EQ(h.draw("font01", 1)->text, c.shots);
        EXPECT_EQ(gameMnanger::scores, c.stars * 100);
    }
}

// Large text on a small screen grows the HUD's numbers into the room of the captions under
// them: the icons are drawn without captions, under their own names and in their own places.
TEST(Hud, LargeTextOnASmallScreenShowsTheIconsWithoutCaptionsAndLargerNumbers) {
    struct Case {
        bool largeText;
        int w, h;
        const char *scoreArt, *shotsArt;
    };
    // The larger art needs both conditions: large text at 1280x720 and normal text at 640x360 each
    // keep the ordinary icons.
    const Case cases[] = {
        {false, 640, 360, "hud_score", "hud_shots"},
        {true, 1280, 720, "hud_score", "hud_shots"},
        {true, 640, 360, "hud_score_large", "hud_shots_large"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.largeText << " " << c.w << "x" << c.h);
        // The baseline has the same screen size but leaves the large text setting alone, so a
        // difference between the two harnesses comes from that setting.
        Harness plain({.width = c.w, .height = c.h});
        plain.open("level00");
        plain.frames(1);
        Harness h({.width = c.w, .height = c.h});
        // Stored before the level opens, so the first pass that is compared already uses it.
        h.settings().set(Gui::kLargeTextKey, c.largeText ? 1 : 0);
        h.open("level00");
        h.frames(1);
        EXPECT_EQ(drawnNames(h), drawnNames(plain));
        EXPECT_EQ(h.draw("score")->asset, c.scoreArt);
        EXPECT_EQ(h.draw("shots")->asset, c.shotsArt);
        for (const char* field : {"score", "shots", "font", "font01"})
            EXPECT_EQ(h.draw(field)->rect, plain.draw(field)->rect) << field;
        // Derived from the expected art, so it is true for the third case only. The comparison
        // below must equal it, which also proves that the first two cases do not enlarge the
        // number.
        const bool grown = std::string(c.scoreArt) != "hud_score";
        EXPECT_EQ(h.draw("font")->label.screenSize > plain.draw("font")->label.screenSize, grown);
    }
}

// The star count is static and outlives a scene, so a level without pickups has to clear it on
// loading as well.
TEST(Hud, EveryLevelStartsWithNoStarsAlsoOneWithoutPickups) {
    Harness h;
    Destroyer::star = 2;  // collected in a level that was then left
    loadSixFaces(h, "level00");  // no star pickups
    h.frames(1);
    EXPECT_EQ(h.draw("font")->text, "0");
    gameMnanger::gameEnd = true;
    h.frames(1);
    // Had the 2 stars survived the load, the win would have stored 200.
    EXPECT_EQ(h.store().get(kTotalScoreKey), 0) << "the left level's stars are not banked";
}

// ---- win panel ----------------------------------------------------------------------------

TEST(WinPanel, StarRowShowsSlotsAndStarsOnlyForOneToThreeStars) {
    struct Case {
        std::int32_t stars;
        int slots, won;
    };
    // Slots appear as a full row of three or not at all: one star draws three slots and one star
    // over them, while 0 and 4 draw neither.
    const Case cases[] = {{0, 0, 0}, {1, 3, 1}, {2, 3, 2}, {3, 3, 3}, {4, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stars);
        Harness h;
        loadSixFaces(h, "level00");
        Destroyer::star = c.stars;
        h.frames(1);
        // Read before the win is flagged, since the score entry is gone once the panel has made
        // its first pass.
        EXPECT_EQ(h.draw("font")->text, std::to_string(c.stars * 100)) << "the HUD before the panel";
        gameMnanger::gameEnd = true;
        h.frames(1);
        EXPECT_EQ(h.countDraws("unStars"), c.slots);
        EXPECT_EQ(h.countDraws("stars"), c.won);
        EXPECT_EQ(h.draw("score"), nullptr) << "the panel hides the HUD on its first pass";
        // Slots first, then the stars over them.
        if (c.won > 0) {
            const std::vector<std::string> names = drawnNames(h);
            // firstStar starts past the end so that the first hit replaces it, while lastSlot
            // keeps moving to the latest slot. The row is layered correctly when even the last
            // slot precedes the first star.
            std::size_t lastSlot = 0, firstStar = names.size();
            for (std::size_t n = 0; n < names.size(); ++n) {
                if (names[n] == "unStars") lastSlot = n;
                if (names[n] == "stars" && n < firstStar) firstStar = n;
            }
            EXPECT_LT(lastSlot, firstStar);
        }
    }
}

// The click only asks for the change of scene; the new scene is in place after the following
// frame.
TEST(WinPanel, NextReturnsToTheSelectionScreen) {
    Harness h;
    loadSixFaces(h, "level00");
    gameMnanger::gameEnd = true;
    h.frames(1);
    clickDrawn(h, "next");
    h.frames(1);
    EXPECT_EQ(h.scene().name(), "levelSelection");
}

// ---- lose panel ---------------------------------------------------------------------------

TEST(LosePanel, RestartReloadsTheSameLevelThroughTheLoadingScreen) {
    Harness h;
    loadSixFaces(h, "level36");
    gameMnanger::gameLooses = true;
    h.frames(1);
    clickDrawn(h, "restart");
    EXPECT_TRUE(gameMnanger::levelRestart);
    // Scene names count from 0 and level numbers from 1, so level36 is loaded as number 37.
    EXPECT_EQ(levelSelection::levelLoadNumber, 37);
    h.frames(1);
    EXPECT_EQ(h.scene().name(), "loadLevels");
}

// The HUD stays on under the lose panel, so the pause icon and the main-menu button overlap. The
// first part checks at three screen shapes that none of the icon's art shows, the second that a
// tap there goes to the menu button.
TEST(LosePanel, OffersThePauseIconUnderItsMainMenuButtonWithItsArtHiddenThere) {
    const std::pair<int, int> sizes[] = {{1280, 720}, {720, 1280}, {1024, 768}};
    for (auto [W, H] : sizes) {
        SCOPED_TRACE(std::to_string(W) + "x" + std::to_string(H));
        Harness h(HarnessOptions{.width = W, .height = H});
        loadSixFaces(h, "level04");
        h.frames(1);
        ASSERT_NE(h.draw("pauseIcon"), nullptr);
        EXPECT_FALSE(h.draw("pauseIcon")->partlyShown) << "nothing covers it during play";
        gameMnanger::gameLooses = true;
        h.frames(1);
        const DrawEntry* icon = h.draw("pauseIcon");
        ASSERT_NE(icon, nullptr) << "still offered over the lose panel";
        EXPECT_EQ(icon->kind, DrawKind::Button);
        // The main-menu button, handled first, holds the whole icon: none of its art shows.
        EXPECT_TRUE(icon->partlyShown);
        // Together with partlyShown, an empty list means that no piece of the icon is visible,
        // though its entry is still in the draw list.
        EXPECT_TRUE(icon->shownIn.empty());
    }
    Harness h;
    loadSixFaces(h, "level04");
    gameMnanger::gameLooses = true;
    h.frames(1);
    const Rect icon = drawnRect(h, "pauseIcon");
    h.click(icon);  // the main-menu button beneath it takes the tap
    // Checked before the next frame changes the scene, to show that the tap did not pause the game
    // as well.
    EXPECT_FALSE(pauseButton::isPause);
    h.frames(1);
    EXPECT_EQ(h.scene().name(), "Main_Menu");
}

TEST(LosePanel, MainMenuClearsBothPanelsAndLeaves) {
    Harness h;
    loadSixFaces(h, "level04");
    gameMnanger::gameLooses = true;
    h.frames(1);
    EXPECT_NE(h.draw("score"), nullptr) << "the HUD stays on under the lose panel";
    clickDrawn(h, "mainMenu");
    // Both flags are already down right after the click, before the scene changes, so the static
    // state does not carry a panel into the next level.
    EXPECT_FALSE(gameMnanger::gameLooses);
    EXPECT_FALSE(gameMnanger::gameEnd);
    h.frames(1);
    EXPECT_EQ(h.scene().name(), "Main_Menu");
}

// ---- exit dialog --------------------------------------------------------------------------

TEST(ExitDialog, EscapeFreezesTheGameOpensTheDialogAndWithdrawsThePauseIcon) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    h.key("escape", true);
    h.frames(1);
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    EXPECT_TRUE(h.behaviour<gameMnanger>("levelManager")->exitGame);
    EXPECT_NE(h.draw("exit"), nullptr);
    // The dialog's first pass drops the pause icon at once, but the rest of the HUD goes one pass
    // later, which is why the score is checked only after another frame.
    EXPECT_EQ(h.draw("pauseIcon"), nullptr) << "withdrawn on the dialog's first pass";
    EXPECT_FALSE(pauseButton::pausingGame);
    h.key("escape", false);
    h.frames(1);
    EXPECT_EQ(h.draw("score"), nullptr) << "the HUD is hidden from the next pass on";
    EXPECT_NE(h.draw("exit"), nullptr) << "letting go of escape changes nothing";
}

// Both key events arrive before a frame runs. Looking only at whether the key is held during the
// frame would miss this tap.
TEST(ExitDialog, AnEscapeTapWithinOneFrameOpensItToo) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    h.key("escape", true);
    h.key("escape", false);  // let go before the frame runs
    h.frames(1);
    EXPECT_TRUE(h.behaviour<gameMnanger>("levelManager")->exitGame);
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    EXPECT_NE(h.draw("exit"), nullptr);
    h.frames(1);
    EXPECT_NE(h.draw("exit"), nullptr) << "one tap, and the dialog stays until answered";
}

TEST(ExitDialog, AfterNoOverTheLosePanelTheNextShotGoesWhereThePlayerAims) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    // Setting the flag directly shows the panel without spending the budget; a real loss would
    // leave no shot to fire below.
    gameMnanger::gameLooses = true;  // the lose panel, with shots left for the test's aim
    h.frames(1);
    h.key("escape", true);
    h.frames(1);
    h.key("escape", false);
    clickDrawn(h, "no");
    // Longer than the 0.1 s for which "no" holds the ball, so the shot below starts from a free
    // ball.
    h.seconds(0.3);  // the refund, and the ball free again
    EXPECT_FALSE(DragBall::noDrag) << "the pause icon's pass, offered over the panel, clears it";

    Object* player = h.object("player");
    const Vec3 before = player->position();
    // The aim is an offset from the ball's own place on screen, so the expected direction does not
    // depend on where the level puts the ball.
    const Vec2 at = h.scene().worldToScreen(before);
    // The offset is 250 pixels long, so the expected world direction is 200/250 = 0.8 across and
    // 150/250 = 0.6 up.
    const float dx = 200, dy = -150;  // up and to the right on screen
    h.move(at.x + dx, at.y + dy);
    h.press();
    h.frames(2);
    h.release();
    h.seconds(0.4);
    const Vec3 moved = player->position() - before;
    const float along = std::hypot(moved.x, moved.y);
    // Also guards the divisions below against a ball that has not moved.
    ASSERT_GT(along, 1.0f) << "the shot fired";
    // Screen y grows downward, world y upward.
    EXPECT_NEAR(moved.x / along, dx / std::hypot(dx, dy), 0.05);
    EXPECT_NEAR(moved.y / along, -dy / std::hypot(dx, dy), 0.05);
}

// Clicking "no" is also a press and release for the ball, so it costs a shot that must be given
// back, and the ball must stay put meanwhile. The second round shows that the refund works for
// each click and not just once.
TEST(ExitDialog, NoClosesItRestartsTimeAndEveryClickRefundsItsOwnShot) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    const std::int32_t budget = DragBall::chance;
    Object* player = h.object("player");
    const Vec3 before = player->position();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        h.key("escape", true);
        h.frames(1);
        h.key("escape", false);
        clickDrawn(h, "no");  // the release costs a shot
        EXPECT_FALSE(h.behaviour<gameMnanger>("levelManager")->exitGame);
        // These are checked before another frame runs, so they must hold as soon as the click is
        // handled.
        EXPECT_EQ(h.scene().timeScale(), 1.0f);
        EXPECT_TRUE(pauseButton::pausingGame);
        EXPECT_TRUE(gameMnanger::displayScore);
        EXPECT_TRUE(player->body()->isKinematic()) << "held still while the click's shot goes by";
        h.frames(1);
        EXPECT_EQ(DragBall::chance, budget) << "the refund comes on the next frame";
        // Twice the 0.1 s hold, so the ball has surely been released by the check.
        h.seconds(0.2);
        EXPECT_FALSE(player->body()->isKinematic()) << "free again 0.1 s later";
    }
    h.seconds(1);
    // Exact equality is intended: a ball that was never fired keeps the very same coordinates.
    EXPECT_EQ(player->position().x, before.x) << "the clicks never fired the ball";
    EXPECT_EQ(player->position().y, before.y);
}

// Leaving does not restart time, so the selection screen runs with a time scale of 0, and it is
// the load of the next level that sets it back to 1.
TEST(ExitDialog, YesLeavesForTheSelectionScreenWithTimeStillStopped) {
    Harness h;
    loadSixFaces(h, "level00");
    h.key("escape", true);
    h.frames(1);
    h.key("escape", false);
    clickDrawn(h, "yes");
    h.frames(1);
    EXPECT_EQ(h.scene().name(), "levelSelection");
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    loadSixFaces(h, "level01");
    EXPECT_EQ(h.scene().timeScale(), 1.0f) << "the next level starts time again";
}

TEST(ExitDialog, NoOverThePanelsBringsTheHudBackOnlyUnderTheLosePanel) {
    struct Case {
        bool win;
        bool hudAfterNo;
    };
    // The win panel hides the HUD for good, so "no" must not bring it back there; the lose panel
    // keeps it, so it must return.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.win ? "win panel" : "lose panel");
        Harness h;
        loadSixFaces(h, "level00");
        (c.win ? gameMnanger::gameEnd : gameMnanger::gameLooses) = true;
        h.frames(1);
        h.key("escape", true);
        h.frames(1);
        h.key("escape", false);
        const std::vector<std::string> names = drawnNames(h);
        // The last name in the list is drawn on top, so finding "no" there shows that the dialog
        // comes after the panel.
        EXPECT_EQ(names.back(), "no") << "the dialog covers the panel";
        clickDrawn(h, "no");
        h.frames(1);
        EXPECT_EQ(h.draw("score") != nullptr, c.hudAfterNo);
    }
}

// ---- every rectangle at every size --------------------------------------------------------

TEST(Layout, DisplaysFollowTheTablesAtEveryScreenSize) {
    // A wide screen, a tall one, and one with an odd height, whose scaled rectangles do not fall
    // on whole pixels.
    const std::pair<int, int> sizes[] = {{1280, 720}, {720, 1280}, {1366, 767}};
    for (auto [W, H] : sizes) {
        Harness h(HarnessOptions{.width = W, .height = H});
        loadSixFaces(h, "level00");
        h.frames(1);
        expectLayout(h, W, H,
                     {{"scoreIcon", "score", 0}, {"score", "font", 0}, {"score01", "font01", 0},
                      {"shotsIcon", "shots", 0}, {"shots", "font", 1}, {"shots01", "font01", 1},
                      {"P", "pauseIcon", 0}});

        // One harness goes through play, loss, win and dialog in turn, so each stage builds on the
        // state left by the one before.
        gameMnanger::gameLooses = true;
        h.frames(1);
        expectLayout(h, W, H, {{"loseRestart", "restart", 0}, {"loseMainMenu", "mainMenu", 0}});
        EXPECT_FLOAT_EQ(drawnRect(h, "gameLoose").w, static_cast<float>(W));
        // Cleared before the win is flagged, so that the two panels are not up together.
        gameMnanger::gameLooses = false;

        // Three stars fill the whole row; with fewer, T3 would have no third "stars" entry to
        // measure.
        Destroyer::star = 3;
        gameMnanger::gameEnd = true;
        h.frames(1);
        expectLayout(h, W, H,
                     {{"gameWin", "gameWin", 0}, {"displayStar", "displayStar", 0},
                      {"displayScores", "displayScores", 0}, {"total", "font", 0}, {"total01", "font01", 0},
                      {"next", "next", 0}, {"S1", "unStars", 0}, {"S2", "unStars", 1}, {"S3", "unStars", 2},
                      {"T1", "stars", 0}, {"T2", "stars", 1}, {"T3", "stars", 2}});

        h.key("escape", true);
        h.frames(1);
        expectLayout(h, W, H, {{"yes", "yes", 0}, {"no", "no", 0}});
        EXPECT_FLOAT_EQ(drawnRect(h, "exit").h, static_cast<float>(H));
    }
}

// Only the frame after the resize is compared, so rectangles kept from the old 1280x720 screen
// would fail against the 720x1280 rows.
TEST(Layout, FollowsAResizeOnTheNextPass) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    h.resize(720, 1280);
    h.frames(1);
    expectLayout(h, 720, 1280, {{"scoreIcon", "score", 0}, {"shots", "font", 1}, {"P", "pauseIcon", 0}});
}

}  // namespace
}  // namespace smile::test

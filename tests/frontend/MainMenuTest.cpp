/*
 * Drives the main menu scene through a Harness and checks what a player would notice: the pictures
 * drawn, the current scene, the log and the quit request. Tests click a picture at the rectangle
 * it was last drawn in, so a frame has to run before the first click. Comparing the drawn names as
 * a list checks their order as well as their presence, and so which picture lies over which.
 */
#include <gtest/gtest.h>

#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

class MainMenuTest : public ::testing::Test {
protected:
    // Replaces any earlier harness, so a second call within one test starts from a new engine. The
    // one frame fills the draw list that clickField() searches.
    void open(HarnessOptions o = {}) {
        h = std::make_unique<Harness>(o);
        h->open("Main_Menu");
        h->frames(1);
    }
    // `n` picks among entries of the same name, counted from 0 in draw order. A failed ASSERT_NE
    // leaves only this helper; the calling test runs on.
    void clickField(const std::string& name, int n = 0) {
        const DrawEntry* d = h->draw(name, n);
        ASSERT_NE(d, nullptr) << name << " not drawn";
        h->click(d->rect);
    }
    std::vector<std::string> drawnNames() const {
        std::vector<std::string> out;
        for (const auto& d : h->draws()) out.push_back(d.name);
        return out;
    }
    // Null until open() runs or a test makes its own; the other helpers dereference it unchecked.
    std::unique_ptr<Harness> h;
};

const std::vector<std::string> kMenu = {"menu", "play", "help", "setting", "about", "store", "FB"};

// Puts `more` after the whole menu, which suits windows drawn over it. A picture drawn between two
// buttons needs its list written out.
std::vector<std::string> menuAnd(std::vector<std::string> more) {
    std::vector<std::string> all = kMenu;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// M1 to M7, written again in double precision from the layout sheet; W/2 and H/2 are integer
// divisions, so an odd screen size tells a float W/2 by half a pixel.
struct Layout {
    const char* field;
    // For help on a 1280x720 screen, y is 360 + 720 / -3.75 = 168, above the middle.
    double xDiv, yDiv, wDiv, hDiv;  // signed: W/2 + W/xDiv, H/2 + H/yDiv
};
constexpr double kQuarter = 4.0;  // H/2 + H*0.25, the store button's y
const Layout kLayout[] = {
    {"play", 4.9, -2.14, 4.1, 4.6},     {"help", 5.8, -3.75, 4.1, 4.6},     {"setting", 4.75, -10.6, 4.2, 4.7},
    {"about", 5.6, 13.0, 4.2, 4.7},     {"store", 4.75, kQuarter, 4.2, 4.8}, {"FB", -1.965, -2.05, 5.0, 5.8},
    {"back", -1.98, 2.95, 4.5, 4.9},
};

TEST_F(MainMenuTest, ButtonsSitInTheirRectanglesAtEverySize) {
    for (auto [W, H] : {std::pair{1280, 720}, std::pair{721, 1281}}) {
        HarnessOptions o;
        o.width = W;
        o.height = H;
        open(o);
        // "back" is drawn only with a window open, and kLayout includes it.
        clickField("help");
        h->frames(1);
        for (const Layout& l : kLayout) {
            const DrawEntry* d = h->draw(l.field);
            ASSERT_NE(d, nullptr) << l.field;
            // W is an int, so W / 2 drops the half while W / l.xDiv is a double: FB at W = 721
            // gives 360 - 366.92, or about -6.92, just off the left edge.
            EXPECT_NEAR(d->rect.x, W / 2 + W / l.xDiv, 0.01) << l.field << " at " << W << "x" << H;
            EXPECT_NEAR(d->rect.y, H / 2 + H / l.yDiv, 0.01) << l.field << " at " << W << "x" << H;
            EXPECT_NEAR(d->rect.w, W / l.wDiv, 0.01) << l.field;
            EXPECT_NEAR(d->rect.h, H / l.hDiv, 0.01) << l.field;
        }
        const DrawEntry* bg = h->draw("menu");
        EXPECT_EQ(bg->rect.w, W);
        EXPECT_EQ(bg->rect.h, H);
    }
}

TEST_F(MainMenuTest, StartsWithTheMenuAloneAndNoWindowOpen) {
    open();
    EXPECT_EQ(drawnNames(), kMenu);
}

TEST_F(MainMenuTest, WithBothWindowsOpenTheFirstBackClosesAboutAndTheSecondClosesHelp) {
    open();
    clickField("help");
    clickField("about");
    h->frames(1);
    EXPECT_EQ(drawnNames(), menuAnd({"aboutWindow", "back", "helpWindow", "back"}));
    const Rect aboutBack = h->draw("back", 0)->rect;
    const Rect helpBack = h->draw("back", 1)->rect;
    EXPECT_EQ(aboutBack.x, helpBack.x);
    EXPECT_EQ(aboutBack.y, helpBack.y);

    // Both back buttons share one rectangle, so a click lies on both. It must count for About's
    // alone, which comes first in the pass, and leave help open.
    h->click(aboutBack);
    h->frames(1);
    EXPECT_EQ(drawnNames(), menuAnd({"helpWindow", "back"}));
    h->click(helpBack);
    h->frames(1);
    EXPECT_EQ(drawnNames(), kMenu);
}

TEST_F(MainMenuTest, MenuButtonsStillActUnderAnOpenWindow) {
    open();
    clickField("help");
    h->frames(1);
    ASSERT_EQ(drawnNames(), menuAnd({"helpWindow", "back"}));
    clickField("play");
    EXPECT_EQ(h->scene().name(), "Main_Menu");  // the load lands at the next frame
    h->frames(1);
    EXPECT_EQ(h->scene().name(), "levelSelection");
}

TEST_F(MainMenuTest, PlayAndSettingOpenTheirScenes) {
    for (auto [button, scene] : {std::pair{"play", "levelSelection"}, std::pair{"setting", "setting"}}) {
        open();
        clickField(button);
        h->frames(1);
        EXPECT_EQ(h->scene().name(), scene) << button;
    }
}

TEST_F(MainMenuTest, StorePictureShowsOnlyOnThePassOfTheClick) {
    open();
    // The names are compared before another frame runs, because the next pass no longer draws the
    // store picture.
    clickField("store");
    // Drawn straight after its button, so FB, handled later in the pass, lies over it.
    EXPECT_EQ(drawnNames(), std::vector<std::string>({"menu", "play", "help", "setting", "about", "store",
                                                      "storeWindow", "FB"}));
    EXPECT_EQ(h->draw("storeWindow")->rect.w, 1280);
    EXPECT_EQ(h->draw("storeWindow")->rect.h, 720);
    h->frames(1);
    EXPECT_EQ(drawnNames(), kMenu);
    EXPECT_EQ(h->scene().name(), "Main_Menu");
}

TEST_F(MainMenuTest, EveryFacebookClickWritesOneLineAndDoesNothingElse) {
    open();
    // Drops what opening the scene may have logged, so the exact comparison below counts the
    // clicks' lines alone.
    h->clearLog();
    for (int i = 0; i < 3; ++i) {
        clickField("FB");
        h->frames(1);
    }
    EXPECT_EQ(h->logLines(), std::vector<std::string>(3, "facebook page"));
    EXPECT_EQ(drawnNames(), kMenu);
    EXPECT_EQ(h->scene().name(), "Main_Menu");
}

TEST_F(MainMenuTest, HeldEscapeQuitsAlsoWithAWindowOpen) {
    open();
    h->key("escape", true);
    h->frames(1);
    EXPECT_TRUE(h->engine().quitRequested());

    // A new harness, so the quit request from the first half cannot satisfy the second.
    open();
    clickField("about");
    h->key("escape", true);
    h->frames(1);
    EXPECT_TRUE(h->engine().quitRequested());
}

TEST_F(MainMenuTest, AnEscapeTapWithinOneFrameQuits) {
    open();
    h->frames(1);
    h->key("escape", true);
    // Released before a frame runs, so looking only at whether the key is down during the frame
    // would miss the tap.
    h->key("escape", false);
    h->frames(1);
    EXPECT_TRUE(h->engine().quitRequested());
}

TEST_F(MainMenuTest, EscapeHeldSinceThePreviousScreenDoesNotQuit) {
    // Built by hand because open() would load the menu before the key could go down.
    h = std::make_unique<Harness>();
    h->key("escape", true);
    h->open("Main_Menu");
    h->frames(5);
    EXPECT_FALSE(h->engine().quitRequested());
    h->key("escape", false);
    // Gives the release a frame of its own, so the next press counts as a new one.
    h->frames(1);
    h->key("escape", true);
    h->frames(1);
    EXPECT_TRUE(h->engine().quitRequested());
}

TEST_F(MainMenuTest, WindowsStartClosedOnEveryVisit) {
    open();
    clickField("help");
    clickField("about");
    clickField("play");
    h->frames(1);
    ASSERT_EQ(h->scene().name(), "levelSelection");
    // Reopens the scene in the same harness, unlike the fixture's open(), whose new engine could
    // not show windows left open from the last visit.
    h->open("Main_Menu");
    h->frames(1);
    EXPECT_EQ(drawnNames(), kMenu);
}

}  // namespace
}  // namespace smile

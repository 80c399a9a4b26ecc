// Playing without a pointer: the focus over every screen's buttons, and level 1 won from the
// main menu by the keyboard alone and by a controller alone.

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "frontend/levelSelection.hpp"
#include "game/SceneCatalogue.hpp"
#include "level/gameMnanger.hpp"
#include "level/pauseButton.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/Object.hpp"
#include "playfield/DragBall.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

constexpr float kRingOut = 7.0f;  // the bright band's outer edge from the button's
constexpr int kMostSteps = 40;
constexpr int kMostFramesToWin = 60 * 15;
constexpr float kDegree = 3.14159265358979f / 180.0f;

/// The button the ring is drawn around, or "" when no ring shows.
std::string focused(const Harness& h) {
    const DrawEntry* top = h.draw(Gui::kFocusField);
    if (!top) return "";
    for (const DrawEntry& d : h.draws())
        if (d.kind == DrawKind::Button && std::fabs(d.rect.x - (top->rect.x + kRingOut)) < 0.5f &&
            std::fabs(d.rect.y - (top->rect.y + kRingOut)) < 0.5f && std::fabs(d.rect.w - (top->rect.w - 2 * kRingOut)) < 0.5f)
            return d.name;
    return "?";
}

/// How a player moves and presses with one device: the keyboard, or the controller's buttons.
struct Device {
    const char* next;     // to the next button in order
    const char* confirm;  // presses the focused one
    bool pad;
};
constexpr Device kKeyboard{"tab", "return", false};
constexpr Device kPad{"back", "a", true};

void tap(Harness& h, const Device& dev, const char* button, int framesAfter = 2) {
    if (dev.pad) {
        h.pad(button, true);
        h.pad(button, false);
    } else {
        h.key(button, true);
        h.key(button, false);
    }
    h.frames(framesAfter);
}

/// Moves the focus on until it is on `name`; false when it never gets there.
bool focusOn(Harness& h, const Device& dev, const std::string& name) {
    for (int n = 0; n < kMostSteps && focused(h) != name; ++n) tap(h, dev, dev.next);
    return focused(h) == name;
}

/// Where the shipped solution of level 1 aims: the angle and pull from the ball.
struct Aim {
    float degrees, pull;
};
Aim solutionAim(Harness& h) {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/" + LevelRange::sceneName(0) + ".txt");
    auto script = parseScript(in);
    EXPECT_TRUE(script);
    Vec2 px{};
    for (const ScriptCommand& c : *script)
        if (c.kind == ScriptCommand::Kind::Move) px = {c.x, c.y};
    const Vec2 at = h.scene().screenToWorld(px.x, px.y);
    const Vec3 ball = h.scene().findWithTag(kPlayerTag)->position();
    return {std::atan2(at.y - ball.y, at.x - ball.x) / kDegree, std::hypot(at.x - ball.x, at.y - ball.y)};
}

/// Holds `control` (a key, or an axis at full) for `frames` frames, finer with the fine control.
void hold(Harness& h, const Device& dev, const char* control, int frames, bool fine) {
    if (frames <= 0) return;
    const char* fineControl = dev.pad ? "leftshoulder" : "left shift";
    if (fine) dev.pad ? h.pad(fineControl, true) : h.key(fineControl, true);
    if (dev.pad) {
        h.axis(control, control == std::string("leftx") ? -1.0f : 1.0f);
    } else {
        h.key(control, true);
    }
    h.frames(frames);
    if (dev.pad) {
        h.axis(control, 0);
    } else {
        h.key(control, false);
    }
    if (fine) dev.pad ? h.pad(fineControl, false) : h.key(fineControl, false);
}

/// Turns and pulls the aim onto `target` with coarse steps, then fine ones.
void aimAt(Harness& h, const Device& dev, Aim target, float dt) {
    const char* pullMore = dev.pad ? "triggerright" : "up";
    const char* turnLeft = dev.pad ? "leftx" : "left";
    const float pullStep = KeyAim::kPullRate * dt, turnStep = KeyAim::kTurnRate * dt;
    const KeyAim& aim = h.behaviour<DragBall>("player")->keyAim();
    hold(h, dev, pullMore, static_cast<int>((target.pull - aim.pull()) / pullStep), false);
    hold(h, dev, pullMore, static_cast<int>(std::lround((target.pull - aim.pull()) / (pullStep * KeyAim::kFineShare))), true);
    hold(h, dev, turnLeft, static_cast<int>((target.degrees - aim.angleDegrees()) / turnStep), false);
    hold(h, dev, turnLeft,
         static_cast<int>(std::lround((target.degrees - aim.angleDegrees()) / (turnStep * KeyAim::kFineShare))), true);
    h.frames(1);
}

class KeyPlay : public ::testing::TestWithParam<Device> {};

TEST_P(KeyPlay, WinsLevelOneFromTheMainMenuWithoutAPointer) {
    const Device dev = GetParam();
    Harness h;
    h.open(kMainMenuScene);
    h.frames(30);
    EXPECT_EQ(focused(h), "") << "no ring before a key is used";
    tap(h, dev, dev.next);
    EXPECT_EQ(focused(h), "play") << "the first key shows the focus on the screen's first button";
    tap(h, dev, dev.confirm, 60);
    ASSERT_EQ(h.scene().name(), kSelectionScene);
    ASSERT_TRUE(focusOn(h, dev, "level01"));
    tap(h, dev, dev.confirm, 60);
    ASSERT_EQ(h.scene().name(), LevelRange::sceneName(0));
    EXPECT_EQ(focused(h), "") << "in play the keys aim: no ring over the pause icon";

    // Aiming shows the line before the shot; the shot spends one.
    const int budget = DragBall::chance;
    aimAt(h, dev, solutionAim(h), 1.0f / 60);
    EXPECT_TRUE(h.object("player")->lineRenderer()->enabled);
    tap(h, dev, dev.pad ? "a" : "space", 1);
    EXPECT_EQ(DragBall::chance, budget - 1);
    for (int n = 0; n < kMostFramesToWin && !gameMnanger::gameEnd; ++n) h.frames(1);
    EXPECT_TRUE(gameMnanger::gameEnd) << "level 1 is won";
    EXPECT_FALSE(gameMnanger::gameLooses);

    // The win panel takes the focus: on by its button.
    h.frames(60);
    ASSERT_TRUE(focusOn(h, dev, "nextLevel") || focusOn(h, dev, "next")) << focused(h);
    tap(h, dev, dev.confirm, 60);
    EXPECT_NE(h.scene().name(), LevelRange::sceneName(0)) << "the panel's button took the press";
}

INSTANTIATE_TEST_SUITE_P(ByKeyboardAndByController, KeyPlay, ::testing::Values(kKeyboard, kPad),
                         [](const auto& info) { return info.param.pad ? "Controller" : "Keyboard"; });

TEST(KeyFocus, ArrowsGoToTheNearestButtonThatWayAndTabGoesInTheScreensOrder) {
    Harness h;
    h.open(kMainMenuScene);
    h.frames(30);
    tap(h, kKeyboard, "down");
    ASSERT_EQ(focused(h), "play");
    const char* order[] = {"help", "setting", "about", "store"};
    for (const char* name : order) {
        tap(h, kKeyboard, "down");
        EXPECT_EQ(focused(h), name);
    }
    tap(h, kKeyboard, "down");
    EXPECT_EQ(focused(h), "store") << "nothing further down: the focus stays";
    tap(h, kKeyboard, "tab");
    EXPECT_EQ(focused(h), "FB");
    tap(h, kKeyboard, "tab");
    EXPECT_EQ(focused(h), "play") << "Tab goes round";
    h.key("left shift", true);
    tap(h, kKeyboard, "tab");
    h.key("left shift", false);
    EXPECT_EQ(focused(h), "FB") << "Shift+Tab goes back";

    // The pointer hides the ring; a key brings it back where it was.
    h.move(5, 700);
    h.press();
    h.release();
    h.frames(1);
    EXPECT_EQ(focused(h), "");
    tap(h, kKeyboard, "tab");
    EXPECT_EQ(focused(h), "FB");
}

TEST(KeyFocus, APausedLevelsMenuAndTheExitDialogTakeTheFocusAndPayBackAsTaps) {
    Harness h;
    h.open(LevelRange::sceneName(0));
    h.frames(5);
    const int budget = DragBall::chance;
    tap(h, kPad, "start");
    ASSERT_TRUE(pauseButton::isPause);
    tap(h, kKeyboard, "tab");
    ASSERT_TRUE(focusOn(h, kKeyboard, "resume"));
    tap(h, kKeyboard, "return", 3);
    EXPECT_FALSE(pauseButton::isPause);
    EXPECT_EQ(DragBall::chance, budget) << "a pause and resume by keys costs no shot";
    EXPECT_EQ(focused(h), "");

    // Escape's dialog holds the focus: only its buttons take it.
    tap(h, kKeyboard, "escape");
    EXPECT_EQ(h.scene().timeScale(), 0.0f);
    tap(h, kKeyboard, "tab");
    const std::string first = focused(h);
    EXPECT_NE(first, "");
    for (int n = 0; n < 4; ++n) {
        tap(h, kKeyboard, "tab");
        const std::string now = focused(h);
        const DrawEntry* d = nullptr;
        for (const DrawEntry& e : h.draws())
            if (e.name == now && e.kind == DrawKind::Button) d = &e;
        ASSERT_NE(d, nullptr) << now;
        EXPECT_TRUE(d->onTop) << now << " lies under the dialog";
    }
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

// Every screen's buttons are reached by Tab, each once before the focus comes round again;
// those under a window opened over them (the pause icon under the pause menu) are not.
TEST(KeyFocus, TabReachesEveryButtonOfEveryScreenOnce) {
    for (const char* screen : {kMainMenuScene, kSelectionScene, kSettingScene, kStoreScene, "level00"}) {
        const std::string hiddenUnder = std::string(screen) == "level00" ? "pauseIcon" : "";
        Harness h;
        h.open(screen);
        h.frames(30);
        if (std::string(screen) == "level00") {
            tap(h, kPad, "start");  // the pause menu over the level
            ASSERT_TRUE(pauseButton::isPause);
        }
        std::vector<std::string> buttons;
        for (const DrawEntry& d : h.draws())
            if (d.kind == DrawKind::Button && d.name != hiddenUnder) buttons.push_back(d.name);
        ASSERT_FALSE(buttons.empty()) << screen;
        tap(h, kKeyboard, "tab");
        std::vector<std::string> seen;
        for (std::size_t n = 0; n < buttons.size(); ++n) {
            seen.push_back(focused(h));
            tap(h, kKeyboard, "tab");
        }
        EXPECT_EQ(seen, buttons) << screen << ": in the order the screen shows them";
        EXPECT_EQ(focused(h), buttons.front()) << screen << ": and round again";
    }
}

// The pause menu's focus starts on resume, the first of its row as read from the left and the
// one a player who paused by mistake wants, at every opening: also after a pointer closed it
// with the ring left elsewhere.
TEST(KeyFocus, EveryOpeningOfThePauseMenuStartsOnResume) {
    Harness h;
    h.open(LevelRange::sceneName(0));
    h.frames(5);
    tap(h, kPad, "start");
    ASSERT_TRUE(pauseButton::isPause);
    tap(h, kKeyboard, "tab");
    EXPECT_EQ(focused(h), "resume") << "the first Tab shows the ring on resume";
    ASSERT_TRUE(focusOn(h, kKeyboard, "store"));

    const DrawEntry* resume = h.draw("resume");
    ASSERT_NE(resume, nullptr);
    h.click(resume->rect);
    h.frames(2);
    ASSERT_FALSE(pauseButton::isPause);
    tap(h, kPad, "start");
    ASSERT_TRUE(pauseButton::isPause);
    tap(h, kKeyboard, "tab");
    EXPECT_EQ(focused(h), "resume") << "not the store, where the ring was left";
}

// PageDown/PageUp and the controller's shoulders turn the selection's pages as its arrows do,
// never past the first or the last page.
TEST(KeyFocus, PageKeysAndShouldersTurnTheLevelSelectionsPages) {
    struct Case {
        Device device;
        const char* forward;
        const char* backward;
    };
    for (const Case& c : {Case{kKeyboard, "pagedown", "pageup"}, Case{kPad, "rightshoulder", "leftshoulder"}}) {
        SCOPED_TRACE(c.forward);
        Harness h;
        h.open(kSelectionScene);
        h.frames(2);
        auto* screen = h.behaviour<levelSelection>(kSelectionScene);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(screen->page(), levelSelection::kFirstPage);
        tap(h, c.device, c.backward);
        EXPECT_EQ(screen->page(), levelSelection::kFirstPage) << "no page before the first";
        h.engine().sound().takeStarted();
        tap(h, c.device, c.forward);
        EXPECT_EQ(screen->page(), levelSelection::kFirstPage + 1);
        EXPECT_EQ(h.engine().sound().takeStarted(), std::vector<std::string>{"page"});
        EXPECT_NE(h.draw("backArrow"), nullptr) << "the arrows follow the page";
        for (int n = 0; n < levelSelection::kPages + 2; ++n) tap(h, c.device, c.forward);
        EXPECT_EQ(screen->page(), levelSelection::kLastPage) << "no page after the last";
        EXPECT_EQ(h.draw("nextArrow"), nullptr);
        tap(h, c.device, c.backward);
        EXPECT_EQ(screen->page(), levelSelection::kLastPage - 1);
    }
}

TEST(KeyFocus, AWindowOverTheMainMenuLeavesOnlyItsBackButtonToTheFocus) {
    Harness h;
    h.open(kMainMenuScene);
    h.frames(30);
    tap(h, kKeyboard, "tab");
    ASSERT_TRUE(focusOn(h, kKeyboard, "help"));
    tap(h, kKeyboard, "return");
    for (const char* key : {"tab", "down", "up", "right"}) {
        tap(h, kKeyboard, key);
        EXPECT_EQ(focused(h), "back") << key;
    }
    tap(h, kKeyboard, "return");
    tap(h, kKeyboard, "tab");
    EXPECT_NE(focused(h), "back") << "the help window is closed";
}

}  // namespace
}  // namespace smile

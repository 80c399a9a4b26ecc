#include "level/pauseButton.hpp"

#include <algorithm>

#include "ads/AdListener.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/SceneContext.hpp"
#include "playfield/KeyAim.hpp"

namespace smile {

namespace {

constexpr std::int32_t kRefundRequested = 1;  // DragBall::count: two shots back
constexpr std::int32_t kNoRequest = 0;
constexpr std::int32_t kNoGrants = 0;         // DragBall::countshot
constexpr const char* kPauseSound = "pause";
constexpr const char* kResumeSound = "resume";

// The icon and the menu's row of buttons, written as the layout reads: an integer divisor is an
// integer division, a divisor or factor with a point is single precision.
using RectOf = Rect (*)(int W, int H);
constexpr float whole(int v) { return static_cast<float>(v); }

struct PauseLayout {
    RectOf icon, resume, restart, mainMenu, store;
};
constexpr PauseLayout kPauseLayout{
    // The icon's y is two float quotients with no H/2 term: it sits in the bottom-right corner.
    .icon = [](int W, int H) { return Rect{W / 2 + W / 2.32f, H / 2.7f + H / 2.05f, whole(W / 15), whole(H / 8)}; },
    .resume = [](int W, int H) { return Rect{W / 2 - W / 2.2f, H / 2 + H / 3.4f, W / 4.5f, H / 6.5f}; },
    .restart = [](int W, int H) { return Rect{W / 2 - W / 4.1f, H / 2 + H * 0.25f, W / 3.8f, H / 4.3f}; },
    .mainMenu = [](int W, int H) { return Rect{whole(W / 2), H / 2 + H / 3.4f, W / 4.5f, H / 6.5f}; },
    .store = [](int W, int H) { return Rect{W / 2 + W / 4.3f, H / 2 + H / 3.4f, W / 4.5f, H / 6.5f}; },
};

// On a phone the icon is given at least a thumb's side, grown from its bottom-right corner.
Rect thumbSized(Rect r, float side) {
    const float w = std::max(r.w, side), h = std::max(r.h, side);
    return {r.x + r.w - w, r.y + r.h - h, w, h};
}

}  // namespace

void pauseButton::bindFields(FieldBinder& b) {
    b.field("pauseMenu", pauseMenu);
    b.field("pauseIcon", pauseIcon);
    b.field("resume", resume);
    b.field("restart", restart);
    b.field("mainMenu", mainMenu);
    b.field("store", store);
    b.field("faceBook", faceBook);
}

void pauseButton::start() {
    pausingGame = true;
    isPause = false;
    levelsRestart = false;
}

void pauseButton::onGui(Gui& gui) {
    const int W = gui.width(), H = gui.height();
    // In play the arrows and Return aim and shoot; the focus moves only over what is shown above.
    if (KeyAim::levelHasKeys(scene())) gui.keepKeys();

    // Offered over the win and lose panels too, so its pass keeps clearing noDrag. The lose
    // panel's main-menu button, handled first, covers it there: its art shows only where it can
    // take a tap, and a pause the platform asks for leaves that panel be.
    if (pausingGame) {
        const bool tapped = gui.buttonBeneathOthers(pauseIcon, thumbSized(kPauseLayout.icon(W, H), gui.leastTouchSide()),
                                                    kPauseSound);
        if (tapped || (scene().input().pauseAsked && !isPause && !shared::gameMnanger::gameLooses)) {
            if (tapped) {
                shared::DragBall::count = kRefundRequested;
            } else {
                // No tap opened it, so only the resume's release is paid back.
                shared::DragBall::count01 = kRefundRequested;
                shared::DragBall::countshot01 = kNoGrants;
            }
            scene().setTimeScale(0);
            shared::DragBall::noDrag = true;
            shared::DragBall::display = false;
            isPause = true;
            shared::gameMnanger::displayScore = false;
        } else {
            shared::DragBall::noDrag = false;
        }
    }

    // Read after the icon, so the menu opens on the pass of the click.
    if (isPause) {
        gui.picture(pauseMenu, Rect{0, 0, whole(W), whole(H)});
        if (gui.button(resume, kPauseLayout.resume(W, H), kResumeSound)) {
            shared::DragBall::countshot = kNoGrants;
            shared::DragBall::count = kNoRequest;
            scene().setTimeScale(1);
            shared::DragBall::noDrag = true;
            shared::DragBall::display = false;
            isPause = false;
            shared::gameMnanger::displayScore = true;
        }
        // The remaining buttons are handled even on the pass that resumed.
        if (gui.button(restart, kPauseLayout.restart(W, H))) levelsRestart = true;
        if (gui.button(mainMenu, kPauseLayout.mainMenu(W, H))) scene().loadScene(kMainMenuScene);
        if (gui.button(store, kPauseLayout.store(W, H))) scene().loadScene(kStoreScene);
    }

    // Repeated on every pass until the scene is replaced; a level number out of range loads
    // nothing and leaves the menu open.
    const std::int32_t level = shared::gameMnanger::levelnum;
    if (levelsRestart && level >= kFirstLevel && level <= kLastLevel) {
        shared::levelSelection::levelLoadNumber = level;
        scene().loadScene(kLoadingScene);
    }
}

bool pauseButton::receive(std::string_view operation, const std::optional<std::string>& arg) {
    return AdListener::receive(scene(), operation, arg);
}

}  // namespace smile

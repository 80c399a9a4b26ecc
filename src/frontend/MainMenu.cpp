#include "frontend/MainMenu.hpp"

#include <array>

#include "frontend/BackButtonRect.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

namespace {

using RectFormula = Rect (*)(int W, int H);

// The buttons' rectangles M1 to M7. W/2 and H/2 are integer divisions; every divisor with a
// point is a float division.
enum Slot { M1, M2, M3, M4, M5, M6, M7, kSlots };
constexpr std::array<RectFormula, kSlots> kRects = {
    /* M1 play    */ [](int W, int H) { return Rect{W / 2 + W / 4.9f, H / 2 - H / 2.14f, W / 4.1f, H / 4.6f}; },
    /* M2 help    */ [](int W, int H) { return Rect{W / 2 + W / 5.8f, H / 2 - H / 3.75f, W / 4.1f, H / 4.6f}; },
    /* M3 setting */ [](int W, int H) { return Rect{W / 2 + W / 4.75f, H / 2 - H / 10.6f, W / 4.2f, H / 4.7f}; },
    /* M4 about   */ [](int W, int H) { return Rect{W / 2 + W / 5.6f, H / 2 + H / 13.0f, W / 4.2f, H / 4.7f}; },
    /* M5 store   */ [](int W, int H) { return Rect{W / 2 + W / 4.75f, H / 2 + H * 0.25f, W / 4.2f, H / 4.8f}; },
    /* M6 FB      */ [](int W, int H) { return Rect{W / 2 - W / 1.965f, H / 2 - H / 2.05f, W / 5.0f, H / 5.8f}; },
    /* M7 back    */ [](int W, int H) { return backButtonRect(W, H); },
};

constexpr const char* kFacebookLine = "facebook page";

Rect fullScreen(const Gui& gui) {
    return {0, 0, static_cast<float>(gui.width()), static_cast<float>(gui.height())};
}

}  // namespace

void MainMenu::bindFields(FieldBinder& b) {
    b.field("menu", menu);
    b.field("helpWindow", helpWindow);
    b.field("aboutWindow", aboutWindow);
    b.field("storeWindow", storeWindow);
    b.field("play", play);
    b.field("help", help);
    b.field("setting", setting);
    b.field("about", about);
    b.field("store", store);
    b.field("FB", FB);
    b.field("back", back);
    b.field("aboutShow", aboutShow, Need::Optional);
    b.field("helpShow", helpShow, Need::Optional);
}

void MainMenu::start() {
    scene().sound().music(kMenuMusic);
    aboutShow = false;
    helpShow = false;
}

void MainMenu::update() {
    if (escape_.held(scene().input())) scene().quit();
}

void MainMenu::onGui(Gui& gui) {
    const int W = gui.width();
    const int H = gui.height();
    auto at = [&](Slot s) { return kRects[s](W, H); };

    // A load asked for here lands at the next frame, so the rest of the pass still runs.
    gui.picture(menu, fullScreen(gui));
    if (gui.button(play, at(M1))) scene().loadScene(kSelectionScene);
    if (gui.button(help, at(M2))) helpShow = true;
    if (gui.button(setting, at(M3))) scene().loadScene(kSettingScene);
    if (gui.button(about, at(M4))) aboutShow = true;
    if (gui.button(store, at(M5))) gui.picture(storeWindow, fullScreen(gui));
    if (gui.button(FB, at(M6))) scene().log(kFacebookLine);

    // About before help: with both open they share M7 and about's back button takes the click.
    if (aboutShow) {
        gui.picture(aboutWindow, fullScreen(gui));
        if (gui.button(back, at(M7))) aboutShow = false;
    }
    if (helpShow) {
        gui.picture(helpWindow, fullScreen(gui));
        if (gui.button(back, at(M7))) helpShow = false;
    }
}

}  // namespace smile

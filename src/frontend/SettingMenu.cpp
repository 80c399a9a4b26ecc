#include "frontend/SettingMenu.hpp"

#include "frontend/BackButtonRect.hpp"
#include "frontend/SceneCatalogue.hpp"
#include "platform/Gui.hpp"
#include "platform/Scene.hpp"
#include "platform/Sound.hpp"

namespace smile {

namespace {

constexpr std::int32_t kOff = 0;
constexpr std::int32_t kOn = 1;

// Centred under the title, as wide as a third of the screen.
constexpr Rect toggleRect(int W, int H) {
    return {W / 2 - W / 6.0f, H / 2 - H / 12.0f, W / 3.0f, H / 6.0f};
}

}  // namespace

void SettingMenu::bindFields(FieldBinder& b) {
    b.field("background", background);
    b.field("back", back);
    b.field("fullscreenOn", fullscreenOn);
    b.field("fullscreenOff", fullscreenOff);
}

void SettingMenu::start() {
    scene().sound().music(kMenuMusic);
    // Any value but 0 counts as on, so an odd stored value (from a hand-edited old settings
    // file) cannot leave the toggle
    // showing neither state.
    fullscreen_ = scene().settings().get(kFullscreenKey) != kOff;
}

void SettingMenu::update() {
    if (escape_.held(scene().input())) scene().loadScene(kMainMenuScene);
}

void SettingMenu::onGui(Gui& gui) {
    const int W = gui.width();
    const int H = gui.height();
    gui.picture(background, {0, 0, static_cast<float>(W), static_cast<float>(H)});
    if (gui.button(fullscreen_ ? fullscreenOn : fullscreenOff, toggleRect(W, H))) {
        fullscreen_ = !fullscreen_;
        scene().settings().set(kFullscreenKey, fullscreen_ ? kOn : kOff);
    }
    if (gui.button(back, backButtonRect(W, H))) scene().loadScene(kMainMenuScene);
}

}  // namespace smile

#include "frontend/SettingMenu.hpp"

#include <string_view>

#include "frontend/BackButtonRect.hpp"
#include "game/Language.hpp"
#include "game/SceneCatalogue.hpp"
#include "game/StoreKeys.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

namespace {

constexpr std::int32_t kOff = 0;  // also the index of a switch's off look
constexpr std::int32_t kOn = 1;

// Three switches centred under the title, each as wide as a third of the screen.
constexpr Rect fullscreenRect(int W, int H) { return {W / 2 - W / 6.0f, H / 2 - H / 4.0f, W / 3.0f, H / 7.0f}; }
constexpr Rect soundRect(int W, int H) { return {W / 2 - W / 6.0f, H / 2 - H / 12.0f, W / 3.0f, H / 7.0f}; }
constexpr Rect musicRect(int W, int H) { return {W / 2 - W / 6.0f, H / 2 + H / 12.0f, W / 3.0f, H / 7.0f}; }
constexpr Rect languageRect(int W, int H) { return {W / 2 - W / 6.0f, H / 2 + H / 4.0f, W / 3.0f, H / 7.0f}; }
// The look-and-feel switches stand right of the column, level with its first two.
constexpr Rect reducedMotionRect(int W, int H) { return {W - W / 4.2f - W / 40.0f, H / 2 - H / 4.0f, W / 4.2f, H / 7.0f}; }
constexpr Rect largeTextRect(int W, int H) { return {W - W / 4.2f - W / 40.0f, H / 2 - H / 12.0f, W / 4.2f, H / 7.0f}; }
// The name sits inside the pill's ends.
constexpr float kLanguageTextInset = 0.12f;  // of the button's width, each side
// Clear of the switches and the back button: the bottom right corner.
constexpr Rect editorRect(int W, int H) { return {W - W / 7.0f - W / 40.0f, H - H / 7.0f - H / 30.0f, W / 7.0f, H / 7.0f}; }

}  // namespace

void SettingMenu::bindFields(FieldBinder& b) {
    b.field("background", background);
    b.field("back", back);
    b.field("fullscreenOn", fullscreenOn);
    b.field("fullscreenOff", fullscreenOff);
    b.field("soundOn", soundOn);
    b.field("soundOff", soundOff);
    b.field("musicOn", musicOn);
    b.field("musicOff", musicOff);
    b.field("editor", editor, Need::Optional);
    b.field("language", language, Need::Optional);
    b.field("languageFont", languageFont, Need::Optional);
    b.field("reducedMotionOn", reducedMotionOn, Need::Optional);
    b.field("reducedMotionOff", reducedMotionOff, Need::Optional);
    b.field("largeTextOn", largeTextOn, Need::Optional);
    b.field("largeTextOff", largeTextOff, Need::Optional);
}

void SettingMenu::start() {
    scene().sound().music(kMenuMusic);
    sound_.on = scene().sound().effectsOn();
    music_.on = scene().sound().musicOn();
    sound_.looks[kOff] = soundOff;
    sound_.looks[kOn] = soundOn;
    music_.looks[kOff] = musicOff;
    music_.looks[kOn] = musicOn;
    reducedMotion_.on = scene().settings().get(kReducedMotionKey) != kOff;
    largeText_.on = scene().settings().get(Gui::kLargeTextKey) != kOff;
    reducedMotion_.looks[kOff] = reducedMotionOff;
    reducedMotion_.looks[kOn] = reducedMotionOn;
    largeText_.looks[kOff] = largeTextOff;
    largeText_.looks[kOn] = largeTextOn;
    for (Switch* s : {&sound_, &music_, &reducedMotion_, &largeText_})
        for (ButtonStyle& look : s->looks) look.field = s->key;
}

void SettingMenu::update() {
    if (escape_.held(scene().input())) scene().loadScene(kMainMenuScene);
}

void SettingMenu::onGui(Gui& gui) {
    const int W = gui.width();
    const int H = gui.height();
    gui.picture(background, {0, 0, static_cast<float>(W), static_cast<float>(H)});
    // Read every pass: the platform may leave fullscreen on its own (a browser's Escape). Any
    // value but 0 counts as on, so an odd stored value (from a hand-edited old settings file)
    // cannot leave the toggle showing neither state.
    fullscreen_ = scene().settings().get(kFullscreenKey) != kOff;
    if (gui.button(fullscreen_ ? fullscreenOn : fullscreenOff, fullscreenRect(W, H))) {
        fullscreen_ = !fullscreen_;
        scene().settings().set(kFullscreenKey, fullscreen_ ? kOn : kOff);
    }
    drawSwitch(gui, sound_, soundRect(W, H));
    drawSwitch(gui, music_, musicRect(W, H));
    if (!language.normal.empty()) languageButton(gui, languageRect(W, H));
    if (!reducedMotionOn.normal.empty()) drawSwitch(gui, reducedMotion_, reducedMotionRect(W, H));
    if (!largeTextOn.normal.empty()) drawSwitch(gui, largeText_, largeTextRect(W, H));
    if (gui.button(back, backButtonRect(W, H))) scene().loadScene(kMainMenuScene);
    if (!editor.normal.empty() && gui.button(editor, editorRect(W, H))) scene().loadScene(kEditorScene);
}

void SettingMenu::languageButton(Gui& gui, Rect r) {
    if (gui.button(language, r)) {
        const std::string next(nextLanguage(currentLanguage()));
        scene().settings().set(kLanguageKey, languageSetting(next));
        switchLanguage(next);
    }
    LabelStyle style = languageFont;
    style.shrinkToFit = true;
    const float inset = r.w * kLanguageTextInset;
    gui.label(style, {r.x + inset, r.y, r.w - 2 * inset, r.h}, nativeName(currentLanguage()));
}

void SettingMenu::drawSwitch(Gui& gui, Switch& s, Rect r) {
    if (!gui.button(s.looks[s.on ? kOn : kOff], r)) return;
    s.on = !s.on;
    scene().settings().set(s.key, s.on ? kOn : kOff);
    // The button's own tap came while sounds were still off: turning them on taps now.
    if (s.on && std::string_view(s.key) == Sound::kSoundKey) scene().sound().play(Gui::kTapSound, 1.0f, SoundGroup::Interface);
}

}  // namespace smile

#pragma once
// The settings screen (scene "setting"): a title picture, the fullscreen, sound and music
// switches one under the other, and a back button to "Main_Menu" (escape does the same). The
// switches are kept in the settings, apart from progress: "fullscreen" (0 or 1,
// off when absent; the window applies it), "sound" and "music" (0 or 1, on when absent; the
// sound service applies them from the end of the frame), and, right of them, "reducedMotion" and
// "largeText" (0 or 1, off when absent; the field's effects and the GUI apply them). Each switch
// draws under its key's name whichever look it shows.

#include "frontend/EscapeHold.hpp"
#include "game/StoreKeys.hpp"
#include "platform/api/Assets.hpp"
#include "platform/api/Behaviour.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/Math.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

class SettingMenu : public Behaviour {
public:

    const char* className() const override { return "SettingMenu"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    // Designer-set.
    Texture background;
    ButtonStyle back;
    ButtonStyle fullscreenOn;   ///< shown while fullscreen is chosen
    ButtonStyle fullscreenOff;  ///< shown while a window is chosen
    ButtonStyle soundOn, soundOff;
    ButtonStyle musicOn, musicOff;
    ButtonStyle editor;  ///< optional: to the level editor, in the bottom right corner
    /// Optional: the reduced motion and large text switches, right of the others.
    ButtonStyle reducedMotionOn, reducedMotionOff;
    ButtonStyle largeTextOn, largeTextOff;
    /// Optional: a button under the switches naming the language in use; a tap moves on to the
    /// next one and keeps it in the settings.
    ButtonStyle language;
    LabelStyle languageFont;

private:
    /// A switch's two looks under the one draw name it has in either state.
    struct Switch {
        const char* key;
        bool on = true;
        ButtonStyle looks[2] = {};  ///< off, on
    };
    void drawSwitch(Gui& gui, Switch& s, Rect r);
    void languageButton(Gui& gui, Rect r);

    bool fullscreen_ = false;
    Switch sound_{Sound::kSoundKey}, music_{Sound::kMusicKey};
    Switch reducedMotion_{kReducedMotionKey}, largeText_{Gui::kLargeTextKey};
    EscapeHold escape_;
};

}  // namespace smile

#pragma once
// The settings screen (scene "setting"): a title picture, a fullscreen toggle and a back button
// to "Main_Menu" (escape does the same). The toggle is kept in the settings store under
// "fullscreen" (0 or 1), apart from progress; the window applies it.

#include "frontend/EscapeHold.hpp"
#include "platform/Behaviour.hpp"

namespace smile {

class SettingMenu : public Behaviour {
public:
    static constexpr const char* kFullscreenKey = "fullscreen";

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

private:
    bool fullscreen_ = false;
    EscapeHold escape_;
};

}  // namespace smile

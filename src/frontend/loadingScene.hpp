#pragma once
// The loading screen (scene "loadLevels"): turns levelSelection.levelLoadNumber into a level
// scene's name at creation and loads that scene in the background, drawing `loading` over the
// whole screen meanwhile.
//
// A number outside 1..100 loads nothing. So that the player is not left on the loading picture
// for good, the screen then goes back to "levelSelection" after kStuckGraceFrames frames, or at
// once when escape is held, and logs one line saying why. A level whose scene cannot be loaded
// (its file missing or broken; the engine then keeps this screen and logs the error) goes back
// the same way as soon as the failure is known. With a valid number no key does anything here.

#include <string>

#include "frontend/EscapeHold.hpp"
#include "platform/api/Behaviour.hpp"

namespace smile {

class loadingScene : public Behaviour {
public:
    /// About 3 s at 60 frames a second. Frames, not game time: a restart from the pause menu
    /// arrives here with the time scale still at 0.
    static constexpr int kStuckGraceFrames = 180;

    const char* className() const override { return "loadingScene"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    Texture loading;  ///< drawn stretched over (0, 0, W, H)

private:
    void leaveForSelection(const std::string& why);

    int requested_ = 0;       ///< levelSelection.levelLoadNumber as read at creation
    bool nothingToLoad_ = false;
    bool leaving_ = false;
    int stuckFrames_ = 0;
    EscapeHold escape_;
};

}  // namespace smile

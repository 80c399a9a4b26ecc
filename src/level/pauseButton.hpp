#pragma once
// The pause menu, one per level scene. Every GUI pass it offers the pause icon (unless the exit
// dialog has withdrawn it); a click freezes the game, hides the HUD, cancels aiming, requests the
// two-shot refund and opens the menu on the same pass. The menu's resume unfreezes the game;
// restart reloads the level through "loadLevels"; main menu and store load those scenes and
// leave the time scale at 0 (the next level's creation sets it back to 1).

#include <optional>
#include <string>
#include <string_view>

#include "platform/api/Behaviour.hpp"
#include "game/SharedState.hpp"

namespace smile {

class pauseButton : public Behaviour, public shared::pauseButton {
public:

    // --- designer-set fields ---
    Texture pauseMenu;  ///< the menu, over the whole screen
    ButtonStyle pauseIcon, resume, restart, mainMenu, store;
    ButtonStyle faceBook;  ///< declared for the designers; the menu has no such button

    const char* className() const override { return "pauseButton"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void onGui(Gui& gui) override;
    /// Ad events, answered by the shared listener.
    bool receive(std::string_view operation, const std::optional<std::string>& arg) override;
};

}  // namespace smile

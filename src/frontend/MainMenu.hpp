#pragma once
// The main menu (scene "Main_Menu"): a full-screen background, a column of five buttons on the
// right (play, help, setting, about, store) and FB in the top-left corner. Help and about open
// full-screen windows, each closed by a back button in the same place; with both open the about
// window's back button is handled first and takes the click. The menu's own buttons stay active
// under an open window, since they are handled before it is drawn. Store shows its picture on
// the one pass of its click only. Holding escape quits the game.
// Reads and writes no class-wide variable.

#include "frontend/EscapeHold.hpp"
#include "platform/api/Behaviour.hpp"

namespace smile {

class MainMenu : public Behaviour {
public:
    const char* className() const override { return "MainMenu"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    // Designer-set.
    Texture menu, helpWindow, aboutWindow, storeWindow;
    ButtonStyle play, help, setting, about, store, FB, back;

private:
    bool aboutShow = false;
    bool helpShow = false;
    EscapeHold escape_;
};

}  // namespace smile

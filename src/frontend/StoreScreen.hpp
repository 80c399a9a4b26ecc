#pragma once
// The store screen (scene "store", reached from the pause menu): a title picture and a back
// button to "Main_Menu" (escape does the same). There is nothing to buy, and nothing on the
// screen pretends otherwise.

#include "frontend/EscapeHold.hpp"
#include "platform/api/Behaviour.hpp"

namespace smile {

class StoreScreen : public Behaviour {
public:
    const char* className() const override { return "StoreScreen"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void update() override;
    void onGui(Gui& gui) override;

    // Designer-set.
    Texture background;
    ButtonStyle back;

private:
    EscapeHold escape_;
};

}  // namespace smile

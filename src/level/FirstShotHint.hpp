#pragma once
// A first-time hint on the first level: a hand drags from the player ball towards the faces,
// over and over, until the level's first press. It shows only while no level has ever been won
// (the stored progress is 0), and stands aside while the game is frozen (pause menu, exit
// dialog). It draws one picture and changes nothing else.

#include "platform/api/Assets.hpp"
#include "platform/api/Behaviour.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class FirstShotHint : public Behaviour {
public:
    const char* className() const override { return "FirstShotHint"; }
    void bindFields(FieldBinder& b) override;

    void update() override;
    void onGui(Gui& gui) override;

    Texture hintHand;  ///< the hand; the art puts its fingertip near the top-left corner
    Vec2 towards;      ///< world point the drag heads for, the faces

private:
    int frames_ = 0;  ///< frames since the level began: the drag's clock
};

}  // namespace smile

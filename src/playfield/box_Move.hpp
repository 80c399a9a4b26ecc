#pragma once
// Sliding block: once box_Move::move is set (the player ball entered "block"), every physics
// step starts a 0.15 s task that then slides the block a fraction frame delta time x speed
// (clamped to 0..1) of the remaining way towards (endPos, 0). The block never passes its target.
//
// Scene needs: a body on the same object; the block stays kinematic after its first step.

#include "platform/api/Behaviour.hpp"
#include "platform/api/Math.hpp"
#include "game/SharedState.hpp"

namespace smile {

class box_Move : public Behaviour, public shared::box_Move {
public:


    float speed = 5;  ///< fraction of the remaining way per step, per second of frame time
    Vec2 endPos;      ///< target; its z is 0

    const char* className() const override { return "box_Move"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    void fixedUpdate() override;

private:
    /// Starts the delayed task that takes one slide step after `sec` seconds of game time.
    void wait(float sec);
    void slideStep();

    bool sliding_ = false;  ///< this block has set off
};

}  // namespace smile

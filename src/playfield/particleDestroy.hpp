#pragma once
// Removes its own object 0.5 s (game time) after the object's first frame: for the short-lived
// effect objects that face balls and star pickups copy into the scene. With reduced motion on,
// the burst and its removal come sooner (playfield/ReducedMotion.hpp).

#include "platform/api/Behaviour.hpp"

namespace smile {

class particleDestroy : public Behaviour {
public:
    const char* className() const override { return "particleDestroy"; }
    /// Asks for the removal at the first frame, then is called no more: a later request could
    /// never postpone it.
    void update() override;
};

}  // namespace smile

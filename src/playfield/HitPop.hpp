#pragma once
// The "+1" a face ball shows at each counted hit: its object pops up to full size, rises and
// fades, then removes itself. Copied in from the scene's "hitPop" template; game time, so it
// stands still while the level is paused. With reduced motion on it only fades, where it was copied.
//
// Scene needs: a sprite on the same object (its size is the full size).

#include "platform/api/Behaviour.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class HitPop : public Behaviour {
public:
    /// Seconds from the copy to the removal.
    static constexpr float kLifetime = 0.7f;

    const char* className() const override { return "HitPop"; }
    void start() override;
    void update() override;

private:
    double born_ = 0;  ///< game time of the copy
    Vec3 from_;        ///< where it was copied in
    Vec2 fullSize_;
    bool still_ = false;  ///< reduced motion: shown in place at full size, fading only
};

}  // namespace smile

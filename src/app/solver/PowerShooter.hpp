#pragma once
// A player who blasts: every shot at full pull, the pointer on the screen's edge in the
// direction of a face that still has to smile (the nearest as often as any other), whatever
// stands in the way. Misses the line by up to `aimErrorPixels` at 1280x720. Shares no aiming
// code with the other models.

#include "app/solver/TryLoop.hpp"

namespace smile {

class PowerShooter {
public:
    explicit PowerShooter(float aimErrorPixels) : aimError_(aimErrorPixels) {}

    Aim operator()(const GameView& view, const Scene& scene, TryRng& rng) const;

private:
    float aimError_;
};

}  // namespace smile

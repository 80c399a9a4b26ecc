#pragma once
// A player who does not aim: every shot from rest in a direction drawn evenly round the ball,
// pulled anywhere from a short tap to the screen's edge. A level such a player wins is won by
// luck, not by the shot. Shares no aiming code with the other models.

#include "app/solver/TryLoop.hpp"

namespace smile {

class RandomShooter {
public:
    Aim operator()(const GameView& view, const Scene& scene, TryRng& rng) const;
};

}  // namespace smile

#pragma once
// A careful player: takes every shot from rest, straight at something the level needs: a face
// that still has to smile, the pad while a face it needs is shut behind a gate, a star when it
// has shots to spare. It looks for a way the ball can roll clear of blocks and faces it must not
// hit, likes a face it can send on into another needy face, banks off a wall to a face with no
// clear way, shoots into a launch pad or a portal that sends the ball on at a face, or, for a face
// shut off, angles into a portal whose way out runs at it or off a bumper whose rebound does, and
// pulls as far as the way asks.
// Its hand misses the spot by at most `aimErrorPixels` at 1280x720, every spot in that disc
// equally likely. Shares no aiming code with the other models.

#include "app/solver/TryLoop.hpp"

namespace smile {

class CarefulAimer {
public:
    explicit CarefulAimer(float aimErrorPixels) : aimError_(aimErrorPixels) {}

    Aim operator()(const GameView& view, const Scene& scene, TryRng& rng) const;

private:
    float aimError_;
};

}  // namespace smile

#pragma once
// What a level holds, by its place in the game: how many faces are tested and how many hits
// each still needs, which props appear and how spread out the faces are, and how often a
// careful player should win it. The layout itself comes from a seed (LevelLayout); the budget is
// measured with the player models until the level is won about as often as its place asks.

#include <string>
#include <vector>

#include "platform/api/Math.hpp"

namespace smile::levelgen {

struct LevelPlan {
    int index = 0;         ///< scene suffix NN, 0..99 ("level" + NN)
    int tested = 3;        ///< faces the level's ball group tests (ballMove, first in `balls`)
    /// Hits each tested face has taken when the level starts (`touches`), in `balls` order.
    std::vector<int> startTouches;
    int decoys = 0;        ///< blue changeSprites faces, listed after the tested ones
    int stars = 0;
    int obstacles = 0;     ///< fixed blocks inside the field
    int gates = 0;         ///< pockets shut by a sliding gate that a "block" trigger opens
    int bumpers = 0;       ///< bumpers on the way to the faces or among them
    int portals = 0;       ///< portal pairs: one mouth in sight of the start, its twin by the faces
    int pads = 0;          ///< launch pads in sight of the start, throwing at a face
    int ice = 0;           ///< of the obstacles, this many are ice that breaks (the first ones)
    int iceHits = 1;       ///< touches an ice block takes to break
    /// What a pocket holds: a tested face, or (later in the game) a star worth the pad's shot.
    bool gateGuardsStar = false;
    /// The level that brings in a prop holds it alone, and where it cannot be missed: a block
    /// or a blue face right on the way to the faces.
    bool teaching = false;
    /// Where the player ball starts and where the faces gather, world units (left, right,
    /// bottom, top): each world sets its own stage, and a world's levels take turns among its
    /// stages, so no two neighbours are laid out alike.
    struct Area {
        float left, right, bottom, top;
    };
    Area playerStarts{-7.6f, -3.5f, -3.6f, 3.0f};
    Area faceCentres{-1.0f, 6.0f, -2.8f, 2.6f};
    int world = 0;  ///< index into kWorlds
    std::string background = "bg_level1";
    float faceRadius = 0.5f;
    float faceRestitution = 0.6f;
    /// 0: the faces sit close together in one group; 1: spread over the whole field.
    float spread = 0;
    /// Share of the careful aimer's tries (steady hand) that should win: the budget is the fewest
    /// shots that give it.
    float winTarget = 0.5f;
    /// Below this share the level is too hard for its place, whatever the seed.
    float winFloor = 0.05f;
    /// The fewest shots the level gives: a layout that is won more often than its target with
    /// fewer is too easy for its place.
    int leastBudget = 2;

    static constexpr int kLevels = 100;
    /// The plan of scene suffix `index` (0..99).
    static LevelPlan forIndex(int index);
    /// A world's first and last levels are drawn by hand, and a few between keep a layout of
    /// their own: the generator leaves them alone.
    static bool handmade(int index);
};

}  // namespace smile::levelgen

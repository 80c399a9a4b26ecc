#pragma once
// Places a level's objects inside the walls from its plan and a seed: the player ball, the
// faces (tested ones first), star pickups off the way to the faces but in plain sight of the start, fixed obstacles and pockets shut by sliding gates
// with their "block" trigger. Nothing overlaps, nothing sits outside the walls or under the HUD
// and pause icon, and no gap is so narrow that a ball could wedge in it.
//
// The same plan and seed always give the same layout (the random numbers are drawn with our
// own arithmetic, not the library's distributions, which differ between implementations).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "levelgen/LevelPlan.hpp"
#include "platform/api/Math.hpp"

namespace smile::levelgen {

struct PlacedFace {
    std::string name;
    Vec2 position;
    float radius = 0.5f;
    bool decoy = false;  ///< a changeSprites face, counting only the player's hits
    int touches = 0;     ///< hits taken before the level starts
};

struct PlacedBox {
    std::string name;
    Vec2 position;  ///< centre, world units
    Vec2 size;      ///< full width and height
    int iceHits = 0;  ///< above 0: ice that breaks after this many touches
};

struct PlacedPortal {
    Vec2 mouth;  ///< in sight of the start
    Vec2 exit;   ///< by the faces
};

struct PlacedGate {
    std::string name;
    Vec2 position;
    Vec2 size;
    Vec2 endPos;  ///< where the gate glides once the trigger is touched
};

struct LevelContent {
    Vec2 player;
    std::vector<PlacedFace> faces;  ///< tested faces first, in `balls` order, then decoys
    std::vector<Vec2> stars;
    std::vector<PlacedBox> obstacles;  ///< includes the walls of the pockets
    std::vector<PlacedGate> gates;
    std::optional<Vec2> trigger;  ///< the "block" pad, present with gates
    std::vector<Vec2> bumpers;
    std::vector<PlacedPortal> portals;
    struct Pad {
        Vec2 at, launch;  ///< launch: the velocity it throws with
    };
    std::vector<Pad> pads;
};

class LevelLayout {
public:
    static constexpr float kInnerHalfWidth = 8.4f;   ///< inside faces of the side walls
    static constexpr float kInnerHalfHeight = 4.6f;  ///< inside faces of the top and bottom walls
    static constexpr float kPlayerRadius = 0.5f;
    static constexpr float kStarRadius = 0.35f;
    static constexpr float kTriggerSide = 0.9f;
    static constexpr float kBumperRadius = 0.6f;
    static constexpr float kPortalRadius = 0.5f;
    static constexpr float kPadRadius = 0.5f;

    /// A layout for the plan, or nothing when this seed finds no room (try another seed).
    static std::optional<LevelContent> build(const LevelPlan& plan, std::uint32_t seed);
};

}  // namespace smile::levelgen

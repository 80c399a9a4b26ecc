#pragma once
// Per-object platform components: physics body, sprite renderer, line renderer, particle burst.

#include <array>
#include <cstdint>
#include <string>

#include "platform/api/Assets.hpp"
#include "platform/api/Math.hpp"

namespace smile {

struct SpriteRenderer {
    Sprite shown;
    Vec2 size{1, 1};   ///< drawn size in world units
    int order = 0;     ///< higher draws later
    bool visible = true;
    Color tint{};
    /// Radians, counter-clockwise: the picture is drawn turned about its centre (the overlay
    /// is not). Nothing turns it but the game.
    float angle = 0;
    /// Drawn over the sprite, centred on it at `overlayScale` times its size (a mark that goes
    /// with the object, such as a face ball's goal ring). Nothing when its asset is empty.
    Sprite overlay;
    float overlayScale = 1;

    void show(const Sprite& s) { shown = s; }
};

/// A straight line between two world points, with a width at each end.
struct LineRenderer {
    /// A colour at a fraction of the way from point 0 (0) to point 1 (1).
    struct Stop {
        float at = 0;
        Color color;
    };
    static constexpr int kMostStops = 12;

    Vec3 points[2];
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    bool enabled = true;
    Color color{255, 255, 255, 230};
    /// With two or more stops (ascending `at`), the line's colour runs through them instead of
    /// `color`; before the first and after the last it keeps theirs.
    std::array<Stop, kMostStops> stops{};
    int stopCount = 0;
    /// A short bar across the line at this fraction of the way, none outside 0..1.
    float markAt = -1;
    Color markColor{255, 255, 255, 255};

    void setPosition(int index, Vec3 p) { points[index & 1] = p; }
};

/// A short burst of particles flying out from the object's position, drawn from its age.
struct ParticleEmitter {
    std::string asset;     ///< image of one particle
    int count = 12;
    float speed = 3.0f;    ///< world units per second at the start
    float lifetime = 0.5f; ///< seconds
    float size = 0.25f;    ///< world units
    Color color{};
    double startTime = 0;  ///< game time of the burst
    std::uint32_t seed = 0;
};

}  // namespace smile

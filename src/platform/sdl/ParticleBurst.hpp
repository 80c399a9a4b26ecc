#pragma once
// Where each particle of a burst is at a given age. A burst is drawn from its age alone, so it
// looks the same at any frame rate and in any screenshot of the same game time.

#include "platform/api/Components.hpp"
#include "platform/api/Math.hpp"

namespace smile {

struct Particle {
    Vec2 offset;       ///< from the emitter's position, world units
    float size = 0;    ///< world units
    float opacity = 0; ///< 0..1, multiplies the emitter colour's alpha
};

class ParticleBurst {
public:
    /// Bursts beyond this many particles are drawn with this many.
    static constexpr int kMaxParticles = 512;

    explicit ParticleBurst(const ParticleEmitter& emitter);

    /// Particles to draw: the emitter's count, clamped to 0..kMaxParticles.
    int count() const { return count_; }
    /// True while `age` (seconds since the burst) lies in [0, lifetime).
    bool alive(double age) const;
    /// Particle `index` (0..count()-1) at `age`. The direction depends only on the seed and the
    /// index; particles leave at the emitter's speed, slow down, shrink and fade to nothing
    /// at the end of the lifetime.
    Particle at(int index, double age) const;

private:
    const ParticleEmitter& emitter_;
    int count_ = 0;
};

}  // namespace smile

#include "platform/sdl/ParticleBurst.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace smile {

namespace {

// Directions are spread evenly round the circle, each nudged by up to this fraction of its
// share, so a burst looks random but never bunches up on one side.
constexpr float kDirectionJitter = 0.8f;
// Each particle flies at this fraction of the emitter speed or more, up to all of it.
constexpr float kSlowestSpeedFraction = 0.6f;
// Particles slow down evenly and come to rest as they vanish: with t = age / lifetime the
// distance is speed * age * (1 - t / 2), whose rate falls from speed to 0.
constexpr float kHalfSpeedLoss = 0.5f;

// A stateless integer mix: the same seed and index give the same particle on every run.
std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}

float unitFloat(std::uint32_t bits) {
    constexpr float kTwoTo24 = 16777216.0f;
    return static_cast<float>(bits >> 8) / kTwoTo24;
}

}  // namespace

ParticleBurst::ParticleBurst(const ParticleEmitter& emitter)
    : emitter_(emitter), count_(std::clamp(emitter.count, 0, kMaxParticles)) {}

bool ParticleBurst::alive(double age) const {
    return emitter_.lifetime > 0 && std::isfinite(age) && age >= 0 && age < emitter_.lifetime;
}

Particle ParticleBurst::at(int index, double age) const {
    if (!alive(age) || index < 0 || index >= count_) return {};
    const std::uint32_t h1 = mix(emitter_.seed * 0x9e3779b9U + static_cast<std::uint32_t>(index));
    const std::uint32_t h2 = mix(h1 ^ 0x85ebca6bU);
    const float share = (static_cast<float>(index) + kDirectionJitter * (unitFloat(h1) - 0.5f)) /
                        static_cast<float>(count_);
    const float angle = share * 2 * std::numbers::pi_v<float>;
    const float speed = emitter_.speed * (kSlowestSpeedFraction + (1 - kSlowestSpeedFraction) * unitFloat(h2));
    const float t = static_cast<float>(age / emitter_.lifetime);
    const float distance = speed * static_cast<float>(age) * (1 - kHalfSpeedLoss * t);
    return {{std::cos(angle) * distance, std::sin(angle) * distance}, emitter_.size * (1 - t), 1 - t};
}

}  // namespace smile

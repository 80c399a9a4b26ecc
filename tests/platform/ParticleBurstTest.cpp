// Particle bursts: seeded, flying out at their speed, shrinking and fading within their lifetime.

#include <gtest/gtest.h>

#include <cstdint>

#include "platform/api/Components.hpp"
#include "platform/sdl/ParticleBurst.hpp"

namespace smile {
namespace {

// Checks the burst's motion as a function of particle index and age, with no renderer involved.
// Each test builds a ParticleBurst from an emitter made here and asks at() for a particle's
// offset, size and opacity, or alive() for the time limits. Lifetime is 0.5 seconds, so the ages
// used below are fractions of that.
ParticleEmitter burstOf(std::uint32_t seed, int count = 12) {
    ParticleEmitter e;
    e.count = count;
    e.speed = 4;
    e.lifetime = 0.5f;
    e.size = 0.25f;
    e.seed = seed;
    return e;
}

TEST(ParticleBurst, SameSeedSameBurstOtherSeedOtherBurst) {
    const ParticleEmitter a = burstOf(7), b = burstOf(7), c = burstOf(8);
    const ParticleBurst pa(a), pb(b), pc(c);
    int differing = 0;
    for (int i = 0; i < pa.count(); ++i) {
        const Particle x = pa.at(i, 0.2), y = pb.at(i, 0.2), z = pc.at(i, 0.2);
        // Compared exactly, without tolerance: equal seeds must repeat the very same values.
        EXPECT_EQ(x.offset.x, y.offset.x);
        EXPECT_EQ(x.offset.y, y.offset.y);
        if (x.offset.x != z.offset.x || x.offset.y != z.offset.y) ++differing;
    }
    // Two seeds may agree on a few particles by chance, so only more than half of the 12 must
    // differ.
    EXPECT_GT(differing, pa.count() / 2);
}

TEST(ParticleBurst, FliesOutAtItsSpeedThenShrinksAndFades) {
    const ParticleEmitter e = burstOf(3);
    const ParticleBurst burst(e);
    const double early = 0.001;
    // Both start outside the range of atan2, so the first particle sets them.
    float minAngle = 10, maxAngle = -10;
    for (int i = 0; i < burst.count(); ++i) {
        const Particle start = burst.at(i, 0);
        EXPECT_FLOAT_EQ(start.offset.x, 0);
        EXPECT_FLOAT_EQ(start.size, e.size);
        EXPECT_FLOAT_EQ(start.opacity, 1);
        const Particle p = burst.at(i, early);
        // Distance over a very short age approximates the starting speed, which must lie between 2
        // and 4.
        const float speed = std::hypot(p.offset.x, p.offset.y) / static_cast<float>(early);
        EXPECT_GE(speed, 0.5f * e.speed);
        EXPECT_LE(speed, 1.0f * e.speed);
        const float angle = std::atan2(p.offset.y, p.offset.x);
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
        // Farther out later, smaller and fainter near the end.
        const Particle mid = burst.at(i, 0.25), late = burst.at(i, 0.49);
        EXPECT_GT(std::hypot(late.offset.x, late.offset.y), std::hypot(mid.offset.x, mid.offset.y));
        EXPECT_LT(late.size, 0.05f * e.size);
        EXPECT_LT(late.opacity, 0.05f);
    }
    EXPECT_GT(maxAngle - minAngle, 4.5f) << "a burst spreads round the circle";
}

TEST(ParticleBurst, LivesOnlyWithinItsLifetime) {
    ParticleEmitter e = burstOf(1);
    const ParticleBurst burst(e);
    EXPECT_TRUE(burst.alive(0));
    EXPECT_TRUE(burst.alive(0.499));
    // The end is exclusive, which is also why a lifetime of zero is never alive, even at age 0.
    EXPECT_FALSE(burst.alive(0.5));
    EXPECT_FALSE(burst.alive(-0.01));
    EXPECT_FALSE(burst.alive(std::numeric_limits<double>::quiet_NaN()));
    e.lifetime = 0;
    EXPECT_FALSE(ParticleBurst(e).alive(0));
    // Counts out of range are clamped: below zero to none, huge ones to the maximum.
    EXPECT_EQ(ParticleBurst(burstOf(1, -3)).count(), 0);
    EXPECT_EQ(ParticleBurst(burstOf(1, 1 << 30)).count(), ParticleBurst::kMaxParticles);
}

}  // namespace
}  // namespace smile

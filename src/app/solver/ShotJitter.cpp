#include "app/solver/ShotJitter.hpp"

#include <algorithm>

namespace smile {

namespace {

std::uint64_t mix(std::uint64_t z) {
    // splitmix64's finaliser: neighbouring inputs give unrelated outputs.
    z += 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

}  // namespace

ShotJitter::ShotJitter(std::uint64_t seed, int copy, int aimPixels) : seed_(seed), copy_(copy), aimPixels_(std::max(aimPixels, 0)) {}

Jitter ShotJitter::at(int index) const {
    Jitter j;
    if (copy_ == 0) return j;
    std::uint64_t state = mix(mix(seed_) ^ (static_cast<std::uint64_t>(copy_) << 32 | static_cast<std::uint32_t>(index)));
    auto next = [&state](int span) {
        state = mix(state);
        return static_cast<int>(state % static_cast<std::uint64_t>(span));
    };
    // An offset inside the disc of radius aimPixels_, every pixel in it equally likely.
    const int side = 2 * aimPixels_ + 1;
    do {
        j.dx = next(side) - aimPixels_;
        j.dy = next(side) - aimPixels_;
    } while (j.dx * j.dx + j.dy * j.dy > aimPixels_ * aimPixels_);
    j.extraWait = next(kMostExtraWait + 1);
    return j;
}

}  // namespace smile

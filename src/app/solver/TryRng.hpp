#pragma once
// The random draws of one try. mt19937 is the same everywhere; the library's distributions are
// not, so the draws are our own and a try plays the same on every machine.

#include <cstdint>
#include <random>

namespace smile {

class TryRng {
public:
    explicit TryRng(std::uint32_t seed) : gen_(seed) {}
    /// In [0, 1).
    float unit() { return static_cast<float>(gen_() >> 8) * (1.0f / 16777216.0f); }
    float range(float lo, float hi) { return lo + (hi - lo) * unit(); }
    /// In [0, n); n > 0.
    int below(int n) { return static_cast<int>(gen_() % static_cast<std::uint32_t>(n)); }
    bool chance(float p) { return unit() < p; }

private:
    std::mt19937 gen_;
};

}  // namespace smile

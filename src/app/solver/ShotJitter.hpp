#pragma once
// How a person misses: every aim moved by a few pixels, every wait a little longer. A copy of a
// shot sequence is drawn from a seed and a copy number alone, so the robust replays and the
// search's own copies are the same on every machine (no std distributions, whose draws differ
// between standard libraries).

#include <cstdint>

namespace smile {

struct Jitter {
    int dx = 0, dy = 0;  ///< pixels added to the aim
    int extraWait = 0;   ///< frames added to the wait before the shot
};

class ShotJitter {
public:
    static constexpr int kAimPixels = 3;   ///< the aim moves at most this far, unless a copy says otherwise
    static constexpr int kMostExtraWait = 60;

    /// Copy `copy` of a sequence: one jitter per shot, and one more for the frames after the
    /// last. Copy 0 is the sequence as written (no jitter). Aims move by up to `aimPixels`.
    ShotJitter(std::uint64_t seed, int copy, int aimPixels = kAimPixels);

    /// The jitter of shot `index` (0-based); its extra wait goes into the frames before it.
    Jitter at(int index) const;

private:
    std::uint64_t seed_;
    int copy_;
    int aimPixels_;
};

}  // namespace smile

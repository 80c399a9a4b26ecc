#pragma once
// A person playing a level, for measuring how hard it is: the real game (SolverGame), shots
// only once every body has come to rest, the level's own budget, and the choices a person
// makes. Each shot goes at a face the level tests that does not smile yet, mostly the nearest
// one in plain sight, sometimes another; with the pointer a little beyond the face, as far as
// feels right for its distance; and misses its mark by a few pixels at 1280x720. While sliding
// gates are shut, their "block" pad is a target like the faces.
//
// One try is a function of the level and the try's seed alone, so a run is the same on any
// number of threads.

#include <cstdint>
#include <string>
#include <vector>

#include "app/solver/SolverScript.hpp"
#include "app/solver/TryLoop.hpp"
#include "platform/api/Math.hpp"
#include "platform/api/Result.hpp"

namespace smile {

struct LevelScene;

class PlayerModel {
public:
    /// Most a pointer misses the aimed spot by, pixels at 1280x720.
    static constexpr float kAimErrorPixels = 6.0f;

    /// Plays scene `level` once from its creation to its win or loss.
    static Result<TryOutcome> play(const std::string& level, std::uint32_t seed);
    /// The same for a level that may be a scene file.
    static Result<TryOutcome> play(const LevelScene& level, std::uint32_t seed);
    /// The seed of try `n` of a run with seed `runSeed` on scene suffix `index`.
    static std::uint32_t trySeed(std::uint32_t runSeed, int index, int n);
};

/// Every try of one level, in try order.
struct LevelTries {
    int index = 0;
    int budget = 0;
    std::string error;  ///< the level could not be played
    std::vector<TryOutcome> tries;

    int wins() const;
    /// Wins within `shots` shots: what the level would give with that budget.
    int winsWithin(int shots) const;
};

}  // namespace smile

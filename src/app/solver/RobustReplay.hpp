#pragma once
// How much a solution forgives: it is replayed through the headless runner many times, each
// copy with every aim moved by up to ShotJitter::kAimPixels (or the pixels asked for) and every
// wait (`frames` line) lengthened by up to ShotJitter::kMostExtraWait frames, and the wins are
// counted. A moved aim stays on the screen, as a hand's pointer does. The copies depend only on
// the seed, the level, the copy number and the pixels.

#include <cstdint>
#include <string>
#include <vector>

#include "app/HeadlessRunner.hpp"
#include "app/solver/ShotJitter.hpp"
#include "platform/api/Result.hpp"

namespace smile {

struct RobustVerdict {
    int replays = 0;
    int wins = 0;
    double rate() const { return replays > 0 ? static_cast<double>(wins) / replays : 0.0; }
};

class RobustReplay {
public:
    static constexpr std::uint64_t kSeed = 0x5eed'2026'0011ULL;
    static constexpr int kDefaultReplays = 40;

    /// The script with jitter `j` applied: move number i by j.at(i)'s offset, frames line
    /// number i by its extra wait.
    static std::vector<ScriptCommand> jittered(std::vector<ScriptCommand> script, const ShotJitter& j);
    /// The aim most copies of the level tools' checks move by: a hand's miss, not a robot's.
    static constexpr int kHandPixels = 8;
    /// Whether jittered copy `copy` (from 1) of level `index`'s solution wins: it reaches the
    /// win panel and stores the level as won.
    static Result<bool> copyWins(int index, const std::vector<ScriptCommand>& script, int copy,
                                 std::uint64_t seed = kSeed, int aimPixels = ShotJitter::kAimPixels);
    /// Plays `replays` jittered copies of the solution of level `index`, one after another. An error when the script is no script.
    static Result<RobustVerdict> run(int index, const std::string& scriptText, int replays,
                                     std::uint64_t seed = kSeed, int aimPixels = ShotJitter::kAimPixels);
};

}  // namespace smile

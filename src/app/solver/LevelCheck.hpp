#pragma once
// What makes a level one where skill decides, as thresholds on the figures the level tools
// measure: the intended solution survives a hand's miss, a random shooter hardly ever wins
// after the first world, a steadier hand never wins less, and the careful aimer's curve runs
// from the easy first page down to the hard end without a cliff. Each failure names the level
// or the stretch of levels and the figure.

#include <optional>
#include <string>
#include <vector>

namespace smile {

/// One level's measured shares of wins, each in [0, 1]; a missing figure is not checked.
struct LevelFigures {
    int level = 0;                   ///< 1-based
    std::optional<double> solution;  ///< the shipped solution's jittered replays at kHandPixels
    std::optional<double> random;    ///< the random shooter
    std::optional<double> steady;    ///< the careful aimer at PlayerModels::kSteadyHand
    std::optional<double> shaky;     ///< the careful aimer at PlayerModels::kShakyHand
    std::optional<double> power;     ///< the power shooter (reported, not held to a bound)
};

class LevelCheck {
public:
    static constexpr double kSolutionWorldLeast = 0.70;
    static constexpr double kSolutionLevelLeast = 0.40;
    static constexpr double kRandomMost = 0.05;  ///< on every level after the first world
    /// Over levels 21-100 the steady hand wins at least this many points more than the shaky one.
    static constexpr double kClearlyMore = 0.10;
    // The careful (steady) aimer's curve: band means, a floor for every level, and each world's
    // mean within a step of the world before.
    static constexpr double kFirstFiveLeast = 0.70;  ///< levels 1-5
    static constexpr double kNextFiveLeast = 0.50;   ///< levels 6-10
    static constexpr double kLastTenLeast = 0.10, kLastTenMost = 0.25;  ///< levels 91-100
    static constexpr double kLevelLeast = 0.05;
    static constexpr double kMostRise = 0.10;  ///< a world's mean above the world before
    static constexpr double kMostDrop = 0.20;  ///< a cliff: a world's mean below the world before
    /// Measured levels a world needs for its step to be judged.
    static constexpr int kLeastLevelsForStep = 10;

    /// What the figures stand for. `Levels`: the levels themselves, every threshold judged on
    /// what they hold. `Sample`: a few levels spread over the game standing for all of it (every
    /// fifth level), held to each level's own thresholds and to a steadier hand's lead over all
    /// of them; a world's or a stretch's mean over its two or three sampled levels says too
    /// little of the rest, so those are left to a run over every level.
    enum class Scope { Levels, Sample };

    /// Every threshold the figures break, one line each; empty when they all hold.
    static std::vector<std::string> failures(const std::vector<LevelFigures>& levels, Scope scope = Scope::Levels);
};

}  // namespace smile

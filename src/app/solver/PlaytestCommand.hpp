#pragma once
// `smileshot playtest [--levels 0-99] [--tries 40] [--seed 1] [--jobs 4] [--script-of-try N]
//                     [--model person|careful|power|random [--aim-error PX]] [--seeds run|tune|report]
//                     [--compare]`
//
// Plays every chosen level many times as a person would (PlayerModel, or another player model
// with --model) and tells how often it is won: a line per level on stderr as it finishes, then
// on stdout the win rate of every level, a summary per ten levels and one per world. The same
// seed gives the same figures on any number of threads. --seeds draws the tries from the tuning
// or the reporting set instead of the run's seed. --compare plays the careful aimer at 2 and
// 12 px, the power shooter and the random shooter, and prints them side by side per level and
// per world. --script-of-try prints one try of the first chosen level as a headless script.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/solver/PlayerModel.hpp"
#include "app/solver/PlayerModels.hpp"

namespace CLI {
class App;
}

namespace smile {

struct PlaytestOptions {
    std::string levels = "0-99";
    int tries = 40;
    std::uint32_t seed = 1;
    int jobs = 4;
    int scriptOfTry = -1;  ///< >= 0: print that try of the first level as a headless script instead
    std::string model = "person";
    float aimError = -1;  ///< < 0: the model's own
    std::string seeds = "run";
    bool compare = false;
};

/// Which tries a measurement plays.
struct TrySet {
    ModelChoice model;
    SeedSet seeds = SeedSet::Run;
    std::uint32_t runSeed = 1;
    int tries = 40;
};

class SolverPool;

class PlaytestCommand {
public:
    static constexpr int kMostJobs = 4;

    static CLI::App* add(CLI::App& app, PlaytestOptions& options);
    static int run(const PlaytestOptions& options);

    /// The tries of each level of `indices` (scene suffixes), in that order; `done` is called
    /// from this thread as each level finishes.
    static std::vector<LevelTries> measure(const std::vector<int>& indices, int tries, std::uint32_t seed, int jobs,
                                           const std::function<void(const LevelTries&)>& done = {});
    /// The same with any model and seed set.
    static std::vector<LevelTries> measure(const std::vector<int>& indices, const TrySet& set, int jobs,
                                           const std::function<void(const LevelTries&)>& done = {});
    /// The tries of one level, which may be a scene file; `index` is its scene suffix.
    static LevelTries measureLevel(const LevelScene& level, int index, const TrySet& set, SolverPool& pool);
    /// The models --compare plays, in its column order.
    static std::vector<ModelChoice> comparedModels();
};

}  // namespace smile

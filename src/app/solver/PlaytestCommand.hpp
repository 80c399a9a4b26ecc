#pragma once
// `smileshot playtest [--levels 0-99] [--tries 40] [--seed 1] [--jobs 4] [--script-of-try N]`
//
// Plays every chosen level many times as a person would (PlayerModel) and tells how often it is
// won: a line per level on stderr as it finishes, then on stdout the win rate of every level and
// a summary per ten levels. The same seed gives the same figures on any number of threads.
// --script-of-try prints one try of the first chosen level as a headless script, to watch it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/solver/PlayerModel.hpp"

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
};

class PlaytestCommand {
public:
    static constexpr int kMostJobs = 4;

    static CLI::App* add(CLI::App& app, PlaytestOptions& options);
    static int run(const PlaytestOptions& options);

    /// The tries of each level of `indices` (scene suffixes), in that order; `done` is called
    /// from this thread as each level finishes.
    static std::vector<LevelTries> measure(const std::vector<int>& indices, int tries, std::uint32_t seed, int jobs,
                                           const std::function<void(const LevelTries&)>& done = {});
};

}  // namespace smile

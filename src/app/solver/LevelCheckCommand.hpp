#pragma once
// `smileshot levelcheck [--levels 0-99] [--tries 100] [--replays 40] [--seeds report] [--seed 1]
//                       [--jobs 4] [--solutions DIR] [--sample]`
//
// Measures the chosen levels with every player model the level tools compare (the careful aimer
// at 2 and 12 px, the power shooter, the random shooter; tries from the reporting seeds) and the
// shipped solutions replayed with every aim moved by up to 8 px and every wait 0-60 frames
// longer, prints the figures per level and per world, then holds them to LevelCheck's
// thresholds: each failing level or stretch is named with its figure, and the exit status is 1
// when any fails (0 when all hold, 2 on bad options). With --sample the levels stand for the
// whole game (every fifth level): LevelCheck::Scope::Sample.

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace smile {

struct LevelCheckOptions {
    std::string levels = "0-99";
    int tries = 100;
    int replays = 40;
    std::string seeds = "report";
    std::uint32_t seed = 1;
    int jobs = 4;
    std::string solutions;  ///< default: the game's scenes/solutions
    bool sample = false;    ///< the levels are a sample of the game, not every level of a stretch
};

class LevelCheckCommand {
public:
    static CLI::App* add(CLI::App& app, LevelCheckOptions& options);
    static int run(const LevelCheckOptions& options);
};

}  // namespace smile

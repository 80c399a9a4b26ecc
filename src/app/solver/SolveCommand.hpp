#pragma once
// `smileshot solve [--levels 0-99] [--threads N] [--out DIR] [--beam N] [--max-shots N]
//                  [--copies N] [--replay-prefix] [--verify] [--robust [--replays N] [--aim-pixels PX]]`
//
// Searches a winning shot sequence for each level (SolverSearch), replays it through the
// headless runner and writes it, only when the replay wins, to DIR/levelNN.txt. With --verify
// it only replays the solutions already in DIR. With --robust each solution is also replayed
// jittered (RobustReplay, aims moved by up to --aim-pixels) and the share of wins is reported
// per level, per tenth and, after the run's time, per world (kWorlds). A line per level and
// step goes to stderr; a summary per tenth of the game ends the run. Exit status 0 when every
// level was solved (or verified), 1 otherwise. Threads default to the cores the process may
// run on (its CPU affinity).

#include <string>

#include "app/solver/RobustReplay.hpp"

namespace CLI {
class App;
}

namespace smile {

struct SolveOptions {
    std::string levels = "0-99";
    int jobs = 0;  ///< worker threads; 0: one per core
    std::string out;  ///< default: the game's scenes/solutions
    int beamWidth = 4;
    int maxShots = 10;
    int copies = 12;            ///< jittered copies a shot is judged on
    bool replayPrefix = false;  ///< no snapshots: replay each simulated shot from the start
    bool verifyOnly = false;
    bool robust = false;  ///< report how the solutions stand jittered replays
    int replays = RobustReplay::kDefaultReplays;
    int aimPixels = ShotJitter::kAimPixels;  ///< --robust: most an aim is moved
};

class SolveCommand {
public:
    /// Adds the subcommand and its options to the command line.
    static CLI::App* add(CLI::App& app, SolveOptions& options);
    static int run(const SolveOptions& options);
};

}  // namespace smile

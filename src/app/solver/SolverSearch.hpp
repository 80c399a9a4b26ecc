#pragma once
// Finds a winning shot sequence for one level by beam search over real game runs.
//
// A node is a shot sequence. Its children are its sequence plus one shot at each candidate aim
// pixel (SolverCandidates), each simulated from the level's creation through the real game
// code (SolverGame) until the balls rest or the shot's window ends. The children are ranked by
// how many hits the tested faces have taken, the best few distinct ones are kept, and the next
// shot is searched from them. A child wins when the win sequence starts within the shot's
// window, early enough that it also holds with no shot left (the level is lost 5 s after the
// budget runs out). Depth is the shot count, so the first depth with a win gives the fewest
// shots this search finds.

#include <functional>
#include <string>

#include "app/solver/SolverPool.hpp"
#include "app/solver/SolverScript.hpp"

namespace smile {

struct SearchOptions {
    int beamWidth = 8;
    int maxShots = 10;  ///< never more than the level's own budget
    /// One line per step, called from the searching thread.
    std::function<void(const std::string&)> progress;
};

struct SearchResult {
    bool solved = false;
    std::string error;   ///< the level could not be loaded or is not sound
    SolverScript script; ///< the winning sequence, when solved
    int budget = 0;      ///< the level's `chances`
    int tested = 0;
    int bestProgress = 0;  ///< hits on the tested faces, counted up to the smile, at the best node
    long long simulations = 0;
};

class SolverSearch {
public:
    /// Frames a shot's window lasts: the win must start within it. The level is lost 300
    /// frames after the last shot when no shot is left, so this keeps a margin.
    static constexpr int kShotWindow = 280;

    SolverSearch(std::string level, SolverPool& pool, SearchOptions options);
    SearchResult run();

private:
    std::string level_;
    SolverPool& pool_;
    SearchOptions options_;
};

}  // namespace smile

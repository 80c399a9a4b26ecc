#pragma once
// Finds a winning shot sequence for one level by beam search over real game runs, preferring
// shots that still work when a person misses a little.
//
// A node is a shot sequence played from rest to rest. Its children are its sequence plus one
// shot at each candidate aim pixel (SolverCandidates), played out through the real game code
// (ShotTrials) until every body rests. The children are ranked by how many hits the tested
// faces have taken; the best of them are played again on jittered copies of their whole
// sequence (every aim moved by a few pixels, every shot a little later, ShotJitter) and ranked
// by their mean over the copies, and the best few distinct ones are searched on. A child wins
// when the win sequence starts within the shot's window, early enough that it also holds with
// no shot left (the level is lost 5 s after the budget runs out). A win counts once it also
// wins on most of the jittered copies; the first depth with such a win gives the fewest shots
// this search finds. Without one, the search goes one shot deeper, then keeps the win that held
// on most copies.
//
// The search first keeps the pointer off the screen's edge, as a person reading the layout
// would; only a level with no holding win that way is searched again with pulls to the edge.

#include <cstdint>
#include <functional>
#include <string>

#include "app/solver/ShotTrials.hpp"
#include "app/solver/SolverCandidates.hpp"
#include "app/solver/SolverPool.hpp"
#include "app/solver/SolverScript.hpp"

namespace smile {

struct SearchOptions {
    static constexpr std::uint64_t kSeed = 0x50'1fe5'2026ULL;  ///< not the robust replays' seed

    int beamWidth = 4;
    int maxShots = 10;  ///< never more than the level's own budget
    int copies = 12;     ///< a shot is judged on this many copies; the first is the shot as aimed
    int checkCopies = 24;  ///< fresh copies the best wins are judged on as well
    /// Play candidates on a forked copy of the game after the shared prefix instead of
    /// replaying the level for each; the outcomes are the same.
    bool snapshots = true;
    int snapshotFromShots = ShotTrials::kSnapshotFromShots;
    std::uint64_t seed = kSeed;
    /// Moderate: never a pull to the screen's edge. Full: such pulls too, but only when the
    /// moderate search found no win that holds.
    Pulls pulls = Pulls::Full;
    /// One line per step, called from the searching thread.
    std::function<void(const std::string&)> progress;
    /// Asked before each step and each batch of shots (from the pool's threads too): true ends
    /// the search with the error "cancelled", the step under way cut short.
    std::function<bool()> cancelled;
};

struct SearchResult {
    bool solved = false;
    std::string error;   ///< the level could not be loaded or is not sound
    SolverScript script; ///< the winning sequence, when solved
    int budget = 0;      ///< the level's `chances`
    int tested = 0;
    int bestProgress = 0;  ///< hits on the tested faces, counted up to the smile, at the best node
    int copiesWon = 0;     ///< of the winning sequence's jittered copies (the first is itself)
    int copies = 0;
    bool robust = false;   ///< it won on at least SolverSearch::kRobustShare of them
    long long simulations = 0;
    long long tasksPlayed = 0;  ///< batches of shots the pool played; a cancel skips the rest of a step's
};

class SolverSearch {
public:
    /// The share of copies a win must hold on to end the search at its depth.
    static constexpr double kRobustShare = 0.8;

    SolverSearch(std::string level, SolverPool& pool, SearchOptions options);
    SearchResult run();

private:
    SearchResult runWith(Pulls pulls);

    std::string level_;
    SolverPool& pool_;
    SearchOptions options_;
};

}  // namespace smile

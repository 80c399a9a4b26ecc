#pragma once
// Plays candidate shots from one place in a level: after a sequence of earlier shots, on one
// jittered copy of that sequence (ShotJitter; copy 0 is the sequence as written).
//
// Two ways that give the same outcomes bit for bit: replaying the level from its creation for
// every candidate, or replaying it once and playing each candidate on a forked copy of the
// game (ForkedRun). The second skips the scene load and the shared prefix of every sequence.
// Candidates without a prefix are always replayed.

#include <cstdint>
#include <string>
#include <vector>

#include "app/solver/SolverCandidates.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverScript.hpp"

namespace smile {

/// How the game stood once a shot had played out.
struct ShotOutcome {
    bool valid = false;
    bool rested = false;  ///< every body came to rest before the shot's time ran out
    bool won = false;     ///< the win started in time and the win panel stored the level
    bool opened = false;  ///< the sliding gates were set moving
    int frames = 0;       ///< from the shot's frame until rest, or until the win panel (and a tail)
    int progress = 0, smiling = 0, stars = 0;
    GameView view;
};

class ShotTrials {
public:
    /// Frames a shot's window lasts: the win must start within it. The level is lost 300
    /// frames after the last shot when no shot is left, so this keeps a margin.
    static constexpr int kShotWindow = 280;
    /// Frames a shot that does not win may take to come to rest; past them it never does.
    static constexpr int kRestWindow = 600;

    /// Shots before the candidate from which a snapshot beats replaying. Measured on one core:
    /// a fork of the solver's helper with its exit about 0.4 ms, the scene's creation 0.3 ms,
    /// an earlier shot with its wait 0.5-1 ms.
    static constexpr int kSnapshotFromShots = 1;

    /// `snapshotFrom`: the fewest earlier shots for which a snapshot is used.
    ShotTrials(std::string level, std::uint64_t seed, bool snapshots, int snapshotFrom = kSnapshotFromShots);

    /// The outcome of each aim in `aims`, shot after `earlier` on jittered copy `copy`.
    std::vector<ShotOutcome> play(const std::vector<Shot>& earlier, int copy, const std::vector<AimPixel>& aims) const;

    /// The game after `earlier` on copy `copy`: created, lead frames, then each shot and its wait.
    Status prepare(SolverGame& game, const std::vector<Shot>& earlier, int copy) const;

    /// Brings a game to the shot after `earlier` and plays each aim on a forked copy of it,
    /// appending for each aim its outcome's size and bytes (size 0: it could not be played).
    void playForked(const std::vector<Shot>& earlier, int copy, const std::vector<AimPixel>& aims,
                    std::string& bytes) const;

private:
    ShotOutcome shoot(SolverGame& game, AimPixel aim, int shotIndex, int copy) const;

    std::string level_;
    std::uint64_t seed_;
    bool snapshots_;
    int snapshotFrom_;
};

}  // namespace smile

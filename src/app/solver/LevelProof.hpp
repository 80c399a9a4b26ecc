#pragma once
// Proves a level file: the solver's search for a winning shot sequence, a replay of what it
// found, then the player models' tries of it, and a budget suggested from the first model's.
// What `smileshot prove` prints and the editor's `prove` shows.

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "app/solver/SolverScript.hpp"

namespace smile {

struct ModelRate {
    std::string model;  ///< "person", "careful 2 px" ...
    int wins = 0, tries = 0;
};

enum class ProofVerdict { Proven, NoSolution, NotALevel, Cancelled };

struct ProofReport {
    ProofVerdict verdict = ProofVerdict::NotALevel;
    std::string message;  ///< why it is not proven: the loader's or the level check's words
    int budget = 0;       ///< the level's own
    SolverScript solution;
    std::string solutionText;  ///< the solution as a headless script
    int copiesWon = 0, copies = 0;
    std::vector<ModelRate> rates;
    int suggestedBudget = 0;
    double seconds = 0;

    /// The report as `smileshot prove` prints it, one line each.
    std::string text(const std::string& file) const;
};

struct ProofOptions {
    static constexpr int kDefaultTries = 20;

    int threads = 0;  ///< 0: one per usable core
    int tries = kDefaultTries;  ///< per player model
    /// One line per step of the search and per model, from the proving thread.
    std::function<void(const std::string&)> progress;
    /// Set from any thread to stop at the next step.
    const std::atomic<bool>* cancel = nullptr;
};

class LevelProof {
public:
    /// The person model must win at least this share within the suggested budget.
    static constexpr double kSuggestShare = 0.5;

    /// Proves the level file at `path` (a "levelNN.json" plays as that level, any other name
    /// as a player's own). Blocks; run it off the game thread, never on a thread with a game.
    static ProofReport run(const std::string& path, const ProofOptions& options);
};

}  // namespace smile

/*
 * Runs the level proof on a file and turns its report into what the editor shows: a verdict, a
 * line of summary, the aims and the model rates. For a proven level the solution is played once
 * more in a separate game to find where each shot starts. The call returns only when the proof has
 * ended or was cancelled.
 */
#include "app/EditorProver.hpp"

#include <algorithm>
#include <cstdio>

#include "app/solver/LevelProof.hpp"
#include "game/Language.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"

namespace smile {

namespace {

// Search steps and model runs a proof reports, for its progress bar: ten steps at most, five models.
constexpr float kProgressLines = 15;
constexpr int kPercent = 100;

/// Where the ball rests before each of the solution's shots, played from the level's start.
std::vector<Vec2> restsBeforeShots(const std::string& path, const SolverScript& script) {
    // One entry per shot in the script's order, so each lines up with the aim of the same index.
    // Empty when the level does not start.
    std::vector<Vec2> rests;
    SolverGame game;
    if (!game.startFile(path)) return rests;
    game.frames(SolverScript::kLeadFrames);
    for (const Shot& s : script.shots) {
        // Taken before the shot; the wait frames after it carry the ball to where the next one
        // begins.
        rests.push_back(game.view().player);
        game.shoot(s.x, s.y);
        game.frames(s.waitFrames);
    }
    return rests;
}

}  // namespace

EditorProof proveForEditor(const std::string& path, const std::atomic<bool>& cancel,
                           const std::function<void(float)>& progress, int threads) {
    ProofOptions options;
    // Only the address is kept, so the caller's flag must live until the run returns.
    options.cancel = &cancel;
    // A core stays with the game, which keeps drawing meanwhile.
    options.threads = threads > 0 ? threads : std::max(1, SolverPool::usableCpus() - 1);
    // Counts progress calls and ignores their text: the third reports 3 / 15 = 0.2. Further calls
    // beyond the fifteenth stay at 1.
    int lines = 0;
    options.progress = [&](const std::string&) {
        if (progress) progress(std::min(1.0f, static_cast<float>(++lines) / kProgressLines));
    };
    const ProofReport r = LevelProof::run(path, options);
    EditorProof p;
    p.proven = r.verdict == ProofVerdict::Proven;
    p.solution = r.solutionText;
    p.suggestedBudget = r.suggestedBudget;
    for (const Shot& shot : r.solution.shots) p.aims.push_back({static_cast<float>(shot.x), static_cast<float>(shot.y)});
    if (p.proven) p.from = restsBeforeShots(path, r.solution);
    switch (r.verdict) {
        case ProofVerdict::Proven: {
            p.summary = fillIn(fillIn(fillIn(tr("proven in {shots} of {budget} shots, suggested budget {suggested}"), "shots",
                                             std::to_string(r.solution.shots.size())),
                                      "budget", std::to_string(r.budget)),
                               "suggested", std::to_string(r.suggestedBudget));
            for (const ModelRate& m : r.rates) {
                // Integer percent, rounded down: 13 wins in 40 tries show 32%. A model without
                // tries shows 0% instead of dividing by zero.
                char part[64];
                std::snprintf(part, sizeof part, "%s%s %d%%", p.rates.empty() ? "" : ", ", m.model.c_str(),
                              m.tries ? kPercent * m.wins / m.tries : 0);
                p.rates += part;
            }
            break;
        }
        case ProofVerdict::NoSolution: p.summary = fillIn(tr("not proven: {why}"), "why", r.message); break;
        case ProofVerdict::Cancelled: p.summary = tr("proof cancelled"); break;
        case ProofVerdict::NotALevel: p.summary = fillIn(tr("not a level: {why}"), "why", r.message); break;
    }
    return p;
}

}  // namespace smile

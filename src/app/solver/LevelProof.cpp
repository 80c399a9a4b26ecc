/*
 * Finds a winning shot sequence for one level and, if it wins again on replay, measures how often
 * the player models win. One report is filled in step by step: a first game checks the level and
 * gives its budget, a thread pool runs the search and then each model's tries, and the suggested
 * budget comes last, from the person model's tries. An early end leaves the later fields at their
 * defaults.
 */
#include "app/solver/LevelProof.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "app/solver/PlayerModels.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"
#include "app/solver/SolverSearch.hpp"
#include "game/SceneCatalogue.hpp"
#include "level/LevelValidator.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

constexpr int kMaxShots = 10;
constexpr std::uint32_t kRunSeed = 1;
constexpr int kPercent = 100;

/// The models the tools compare, in the order they are shown.
std::vector<ModelChoice> models() {
    return {{ModelKind::Person, 0},
            {ModelKind::Careful, PlayerModels::kSteadyHand},
            {ModelKind::Careful, PlayerModels::kShakyHand},
            {ModelKind::Power, PlayerModels::kPowerDefaultError},
            {ModelKind::Random, 0}};
}

/// Plays the solution from the level's start, as its script does: does it reach the win?
bool replayWins(const std::string& path, const SolverScript& script) {
    SolverGame game;
    if (!game.startFile(path)) return false;
    game.frames(SolverScript::kLeadFrames);
    for (const Shot& s : script.shots) {
        game.shoot(s.x, s.y);
        game.frames(s.waitFrames);
    }
    return game.progressStored();
}

}  // namespace

std::string ProofReport::text(const std::string& file) const {
    std::string out;
    char line[160];
    switch (verdict) {
        case ProofVerdict::NotALevel: return "prove " + file + ": not a valid level: " + message + "\n";
        case ProofVerdict::Cancelled: return "prove " + file + ": cancelled\n";
        case ProofVerdict::NoSolution:
            return "prove " + file + ": not proven: " + message + " (budget " + std::to_string(budget) + ")\n";
        case ProofVerdict::Proven: break;
    }
    std::snprintf(line, sizeof line, "prove %s: proven in %zu %s (budget %d), %d/%d jittered copies won, %.1f s\n",
                  file.c_str(), solution.shots.size(), solution.shots.size() == 1 ? "shot" : "shots", budget, copiesWon,
                  copies, seconds);
    out += line;
    for (std::size_t i = 0; i < solution.shots.size(); ++i) {
        const Shot& s = solution.shots[i];
        std::snprintf(line, sizeof line, "shot %zu: aim %d %d, then %d frames\n", i + 1, s.x, s.y, s.waitFrames);
        out += line;
    }
    for (const ModelRate& r : rates) {
        // Whole-number division drops the fraction, so 7 wins of 9 tries show as 77%; without a
        // played try it shows 0%.
        std::snprintf(line, sizeof line, "model %s: %d/%d wins (%d%%)\n", r.model.c_str(), r.wins, r.tries,
                      r.tries ? kPercent * r.wins / r.tries : 0);
        out += line;
    }
    out += "suggested budget " + std::to_string(suggestedBudget) + "\n";
    return out;
}

ProofReport LevelProof::run(const std::string& path, const ProofOptions& o) {
    const auto began = std::chrono::steady_clock::now();
    ProofReport r;
    auto cancelled = [&o] { return o.cancel && o.cancel->load(); };
    auto say = [&o](const std::string& line) {
        if (o.progress) o.progress(line);
    };
    {
        SolverGame game;
        if (Status s = game.startFile(path); !s) {
            // The verdict is still its default, NotALevel, so only the message has to be set.
            r.message = s.error().message;
            return r;
        }
        if (Status s = LevelValidator::check(*game.engine().scene(), path); !s) {
            r.message = s.error().message;
            return r;
        }
        // Read only after the level has started, since the budget belongs to the loaded level; the
        // block then ends this game before the pool starts work.
        r.budget = shared::DragBall::chance;
    }

    SolverPool pool(o.threads > 0 ? o.threads : SolverPool::usableCpus());
    SearchOptions search;
    search.maxShots = kMaxShots;
    search.progress = say;
    search.cancelled = cancelled;
    SearchResult found = SolverSearch(path, pool, search).run();
    auto finish = [&](ProofVerdict v) {
        r.verdict = v;
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        return r;
    };
    // Asked before the result is looked at, because a search cut short could otherwise pass for a
    // level without a solution.
    if (cancelled()) return finish(ProofVerdict::Cancelled);
    if (!found.error.empty()) {
        r.message = found.error;
        return finish(ProofVerdict::NotALevel);
    }
    // The replay runs only for a solved search, and a script that does not win again from a fresh
    // start counts as no solution. The limit named is the smaller of the two: 10 for a budget of
    // 14, 6 for a budget of 6.
    if (!found.solved || !replayWins(path, found.script)) {
        r.message = "no solution found within " + std::to_string(std::min(kMaxShots, r.budget)) + " shots, the search's limit";
        return finish(ProofVerdict::NoSolution);
    }
    r.solution = found.script;
    r.copiesWon = found.copiesWon;
    r.copies = found.copies;
    const std::size_t shots = found.script.shots.size();
    r.solutionText = found.script.text("proven by smileshot prove: " + std::to_string(shots) + (shots == 1 ? " shot" : " shots"));

    const LevelScene level{kPlayerLevelScene, path};
    LevelTries person;
    for (const ModelChoice& m : models()) {
        if (cancelled()) return finish(ProofVerdict::Cancelled);
        // Each task writes only its own slot, so the tries need no lock and stay in try order; the
        // error put in beforehand marks the slots no task filled.
        std::vector<Result<TryOutcome>> outcomes(static_cast<std::size_t>(o.tries), Result<TryOutcome>(Error{"not played"}));
        std::vector<std::function<void()>> tasks;
        for (int n = 0; n < o.tries; ++n)
            tasks.push_back([&, n] {
                if (cancelled()) return;  // a try not played is no try
                outcomes[static_cast<std::size_t>(n)] = PlayerModels::play(level, m, PlayerModels::trySeed(SeedSet::Report, kRunSeed, 0, n));
            });
        pool.runAll(std::move(tasks));
        if (cancelled()) return finish(ProofVerdict::Cancelled);
        ModelRate rate{m.label(), 0, 0};
        for (auto& t : outcomes) {
            // A try that failed counts neither as played nor as lost, so the rate can rest on
            // fewer tries than were asked for.
            if (!t) continue;
            ++rate.tries;
            rate.wins += t->won;
            if (m.kind == ModelKind::Person) person.tries.push_back(*t);
        }
        say("model " + rate.model + ": " + std::to_string(rate.wins) + "/" + std::to_string(rate.tries));
        r.rates.push_back(rate);
    }
    // The fewest shots at which the first model wins often enough, never below the solution's.
    r.suggestedBudget = r.budget;
    // Rounds half up: 20 tries need 10 wins, 15 tries need 8.
    const int enough = static_cast<int>(kSuggestShare * static_cast<double>(person.tries.size()) + 0.5);
    // With a 3-shot solution, a budget of 8 and 20 tries, 7 wins within 4 shots are too few and 11
    // within 5 suggest 5. If no k is enough, the level's own budget stays.
    for (int k = static_cast<int>(shots); k <= r.budget; ++k)
        if (!person.tries.empty() && person.winsWithin(k) >= std::max(enough, 1)) {
            r.suggestedBudget = k;
            break;
        }
    r.suggestedBudget = std::max(r.suggestedBudget, static_cast<int>(shots));
    return finish(ProofVerdict::Proven);
}

}  // namespace smile

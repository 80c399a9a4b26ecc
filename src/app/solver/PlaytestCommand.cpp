/*
 * Measures how often player models win the chosen levels and prints the figures per level and per
 * world. After checking the options, run takes one of three ways: it prints a single try as a
 * script, measures several models side by side, or measures one model. Levels are played one after
 * another, with the tries of a level spread over a thread pool. A level that could not be played
 * carries an error text, which the tables and the exit status test before using its tries. Results
 * go to standard output, progress and errors to standard error.
 */
#include "app/solver/PlaytestCommand.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <optional>

#include <CLI/CLI.hpp>

#include "app/ExitStatus.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"
#include "app/solver/WorldTable.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

// Limits both the number of tries and the try a script can be asked for; tries count from 0, so
// the last one is 9999.
constexpr int kMostTries = 10000;

using Clock = std::chrono::steady_clock;

double percent(int part, int whole) { return whole > 0 ? 100.0 * part / whole : 0.0; }

/// The shot that won, middle of the winning tries; 0 without a win.
int medianWinningShot(const LevelTries& l) {
    std::vector<int> shots;
    for (const TryOutcome& t : l.tries)
        if (t.won) shots.push_back(t.shots);
    if (shots.empty()) return 0;
    std::sort(shots.begin(), shots.end());
    // With an even number of wins this is the upper of the two middle ones: 3, 4, 6 and 9 shots
    // give 6.
    return shots[shots.size() / 2];
}

double starsPerTry(const LevelTries& l) {
    int stars = 0;
    // Lost tries are in the average as well, with whatever stars they hold, unlike the winning
    // shot, which looks at wins alone.
    for (const TryOutcome& t : l.tries) stars += t.stars;
    return l.tries.empty() ? 0.0 : static_cast<double>(stars) / static_cast<double>(l.tries.size());
}

std::string levelLine(const LevelTries& l) {
    char line[160];
    const int n = static_cast<int>(l.tries.size());
    std::snprintf(line, sizeof line, "level %3d (%s): budget %2d, won %2d of %d (%3.0f%%), winning shot %2d, stars %.2f a try",
                  l.index + 1, LevelRange::sceneName(l.index).c_str(), l.budget, l.wins(), n, percent(l.wins(), n),
                  medianWinningShot(l), starsPerTry(l));
    return line;
}

double shareWon(const LevelTries& l) {
    return l.tries.empty() ? 0.0 : static_cast<double>(l.wins()) / static_cast<double>(l.tries.size());
}

/// The world summary of one or more models' tries, a column each, the lowest of the first.
std::string worldTable(const std::vector<std::string>& titles, const std::vector<std::vector<LevelTries>>& byModel) {
    std::vector<LevelFigureRow> rows;
    // Needs at least one model, and the same levels in the same order from each, because the first
    // model's list supplies the level numbers for all columns.
    for (std::size_t i = 0; i < byModel.front().size(); ++i) {
        LevelFigureRow row;
        row.level = byModel.front()[i].index + 1;
        // A level that failed gets an empty share and not 0, which would read as a level played
        // and never won.
        for (const auto& model : byModel)
            row.shares.push_back(model[i].error.empty() ? std::optional<double>(shareWon(model[i])) : std::nullopt);
        rows.push_back(std::move(row));
    }
    return WorldTable::text(titles, rows, {0});
}

void printTable(const std::vector<LevelTries>& levels) {
    for (const LevelTries& l : levels) std::cout << (l.error.empty() ? levelLine(l) : l.error) << '\n';
    std::cout << "levels    played  win rate  lowest\n";
    for (int first = LevelRange::kFirstIndex; first <= LevelRange::kLastIndex; first += LevelRange::kLevelsPerRow) {
        int played = 0, wins = 0, tries = 0;
        const LevelTries* lowest = nullptr;
        for (const LevelTries& l : levels) {
            if (l.index < first || l.index >= first + LevelRange::kLevelsPerRow || !l.error.empty()) continue;
            ++played;
            // Wins and tries are summed over the row, so the win rate is that of all its tries
            // together.
            wins += l.wins();
            tries += static_cast<int>(l.tries.size());
            // Compares two win rates by cross-multiplying, without division: 3 of 10 against 2 of
            // 5 gives 15 < 20, so the first is lower. Being strict, it keeps the earlier level on
            // a tie.
            if (!lowest || l.wins() * lowest->tries.size() < lowest->wins() * l.tries.size()) lowest = &l;
        }
        // Rows outside the chosen levels are left out; lowest is also still null here and is used
        // below.
        if (played == 0) continue;
        char line[128];
        std::snprintf(line, sizeof line, "%3d-%-3d   %6d  %7.0f%%  level %d, %.0f%%\n", first + 1,
                      first + LevelRange::kLevelsPerRow, played, percent(wins, tries), lowest->index + 1,
                      percent(lowest->wins(), static_cast<int>(lowest->tries.size())));
        std::cout << line;
    }
}

void printCompared(const std::vector<ModelChoice>& models, const std::vector<std::vector<LevelTries>>& byModel) {
    std::vector<std::string> titles;
    for (const ModelChoice& m : models) titles.push_back(m.label());
    for (std::size_t i = 0; i < byModel.front().size(); ++i) {
        const int index = byModel.front()[i].index;
        std::cout << "level " << std::setw(3) << index + 1 << " (" << LevelRange::sceneName(index) << "): budget "
                  << std::setw(2) << byModel.front()[i].budget;
        for (std::size_t m = 0; m < models.size(); ++m) {
            // The first index is the model, the second the position in the level list, not the
            // level's index.
            const LevelTries& l = byModel[m][i];
            char cell[64];
            if (l.error.empty())
                std::snprintf(cell, sizeof cell, ", %s %3.0f%%", titles[m].c_str(), 100 * shareWon(l));
            else
                std::snprintf(cell, sizeof cell, ", %s failed", titles[m].c_str());
            std::cout << cell;
        }
        std::cout << '\n';
    }
    std::cout << worldTable(titles, byModel);
}

}  // namespace

// The options are bound by reference and filled in when the command line is parsed, so `o` has to
// outlive that.
CLI::App* PlaytestCommand::add(CLI::App& app, PlaytestOptions& o) {
    CLI::App* cmd = app.add_subcommand("playtest", "Play each level many times as a person would and report the win rates");
    cmd->add_option("--levels", o.levels, "Levels by scene suffix: N, A-B or a comma list (default 0-99)");
    cmd->add_option("--tries", o.tries, "Tries a level (default 40)")->check(CLI::Range(1, kMostTries));
    cmd->add_option("--seed", o.seed, "Seed of the run (default 1)");
    cmd->add_option("--jobs", o.jobs, "Worker threads (default 4)")->check(CLI::Range(1, kMostJobs));
    cmd->add_option("--script-of-try", o.scriptOfTry, "Print try N of the first level as a headless script")
        ->check(CLI::Range(0, kMostTries - 1));
    cmd->add_option("--model", o.model, "Player model: person (default), careful, power or random");
    // The range keeps out negative values, which PlayerModels::parse takes to mean that no aim
    // error was given.
    cmd->add_option("--aim-error", o.aimError, "Careful and power: most the aim misses by, pixels at 1280x720")
        ->check(CLI::Range(0.0f, PlayerModels::kMostAimError));
    cmd->add_option("--seeds", o.seeds, "Try seeds: run (from --seed, default), tune (levelgen's) or report (the README's)");
    cmd->add_flag("--compare", o.compare,
                  "Play careful 2 px, careful 12 px, power and random, side by side per level and per world");
    return cmd;
}

std::vector<LevelTries> PlaytestCommand::measure(const std::vector<int>& indices, int tries, std::uint32_t seed,
                                                 int jobs, const std::function<void(const LevelTries&)>& done) {
    // The model and the seed set stay at TrySet's defaults.
    TrySet set;
    set.runSeed = seed;
    set.tries = tries;
    return measure(indices, set, jobs, done);
}

std::vector<LevelTries> PlaytestCommand::measure(const std::vector<int>& indices, const TrySet& set, int jobs,
                                                 const std::function<void(const LevelTries&)>& done) {
    // Clamped again because callers of measure need not come through the command line's own check.
    // One pool serves all the levels.
    SolverPool pool(std::clamp(jobs, 1, kMostJobs));
    std::vector<LevelTries> out;
    for (int index : indices) {
        LevelTries l = measureLevel(LevelScene::catalogue(index), index, set, pool);
        // Must come before the move below, which would leave the callback an emptied result. It
        // runs on the calling thread, once per level, failed ones included.
        if (done) done(l);
        out.push_back(std::move(l));
    }
    return out;
}

LevelTries PlaytestCommand::measureLevel(const LevelScene& level, int index, const TrySet& set, SolverPool& pool) {
    LevelTries l;
    l.index = index;
    {
        // Starts the level once to learn whether it loads and what its budget is, so a broken
        // level costs no tries. The block ends this game before the pool plays any.
        SolverGame game;
        if (Status s = game.start(level); !s) l.error = s.error().message;
        l.budget = shared::DragBall::chance;
    }
    if (!l.error.empty()) return l;
    std::vector<Result<TryOutcome>> results(static_cast<std::size_t>(set.tries), Error{"not played"});
    std::vector<std::function<void()>> tasks;
    for (int n = 0; n < set.tries; ++n)
        tasks.push_back([&, n] {
            // Each task fills only the slot of its own try, so no lock is needed and the order in
            // which threads finish does not show in the result.
            results[n] = PlayerModels::play(level, set.model, PlayerModels::trySeed(set.seeds, set.runSeed, index, n));
        });
    pool.runAll(std::move(tasks));
    for (auto& r : results) {
        // The first failure in try order marks the whole level. Tries before it stay in the list,
        // so if try 5 fails there are five of them; readers have to test the error first.
        if (!r) {
            l.error = r.error().message;
            break;
        }
        l.tries.push_back(*r);
    }
    return l;
}

std::vector<ModelChoice> PlaytestCommand::comparedModels() {
    return {{ModelKind::Careful, PlayerModels::kSteadyHand},
            {ModelKind::Careful, PlayerModels::kShakyHand},
            {ModelKind::Power, PlayerModels::kPowerDefaultError},
            {ModelKind::Random, 0}};
}

int PlaytestCommand::run(const PlaytestOptions& o) {
    auto levels = LevelRange::parse(o.levels);
    if (!levels) {
        std::cerr << levels.error().message << '\n';
        return kExitBadInput;
    }
    auto model = PlayerModels::parse(o.model, o.aimError);
    auto seeds = PlayerModels::parseSeeds(o.seeds);
    // Both options are parsed before either is reported, but only the first error is printed, the
    // model's ahead of the seeds'.
    for (const Error* e : {model ? nullptr : &model.error(), seeds ? nullptr : &seeds.error()})
        if (e) {
            std::cerr << e->message << '\n';
            return kExitBadInput;
        }
    TrySet set;
    set.model = *model;
    set.seeds = *seeds;
    set.runSeed = o.seed;
    set.tries = o.tries;
    // A negative number means no script was asked for. This way returns before the comparison is
    // looked at, so it wins over --compare, and it plays only the first chosen level.
    if (o.scriptOfTry >= 0) {
        const int index = levels->front();
        const std::string name = LevelRange::sceneName(index);
        // Uses the same seed as measureLevel does for this try, so the script shows the very try
        // that a full run would count.
        auto played = PlayerModels::play(LevelScene::catalogue(index), set.model,
                                         PlayerModels::trySeed(set.seeds, o.seed, index, o.scriptOfTry));
        if (!played) {
            std::cerr << played.error().message << '\n';
            return kExitFailed;
        }
        const std::string by = set.model.kind == ModelKind::Person ? "" : ", " + set.model.label();
        const std::string from = set.seeds == SeedSet::Run ? "seed " + std::to_string(o.seed)
                                                           : std::string(PlayerModels::seedsName(set.seeds)) + " seeds";
        // The heading reads, for example, "try 3 of seed 1, careful 2 px, won in 4 shots" after
        // the scene's name; the person model is not named.
        std::cout << played->played.text(name + ": try " + std::to_string(o.scriptOfTry) + " of " + from + by + ", " +
                                         (played->won ? "won" : "lost") + " in " + std::to_string(played->shots) +
                                         " shots, by smileshot playtest");
        return kExitOk;
    }
    const auto began = Clock::now();
    auto progress = [&](const std::string& label) {
        // The label is copied because the returned function outlives the call that made it. The
        // start time is shared, so with several models the stamps keep counting from the start of
        // the run.
        return [&, label](const LevelTries& l) {
            const double t = std::chrono::duration<double>(Clock::now() - began).count();
            char stamp[32];
            std::snprintf(stamp, sizeof stamp, "[%7.1fs] ", t);
            std::cerr << stamp << label << (l.error.empty() ? levelLine(l) : "FAILED: " + l.error) << '\n' << std::flush;
        };
    };
    auto allPlayed = [](const std::vector<LevelTries>& r) {
        return std::all_of(r.begin(), r.end(), [](const LevelTries& l) { return l.error.empty(); });
    };
    if (o.compare) {
        const std::vector<ModelChoice> models = comparedModels();
        std::vector<std::vector<LevelTries>> byModel;
        bool all = true;
        for (const ModelChoice& m : models) {
            // Keeps the seeds and the number of tries and replaces only the model, so the models
            // face the same try seeds and --model has no effect here.
            TrySet each = set;
            each.model = m;
            byModel.push_back(measure(*levels, each, o.jobs, progress(m.label() + ": ")));
            // A failure is remembered but does not stop the remaining models, so the comparison is
            // still printed in full.
            all = all && allPlayed(byModel.back());
        }
        printCompared(models, byModel);
        return all ? kExitOk : kExitFailed;
    }
    const auto results = measure(*levels, set, o.jobs, progress(""));
    printTable(results);
    std::cout << worldTable({set.model.label()}, {results});
    // Lost tries do not matter to the exit status; only a level that could not be played makes the
    // run fail.
    return allPlayed(results) ? kExitOk : kExitFailed;
}

}  // namespace smile

/*
 * Measures a set of levels and turns the result into a table, a list of failures and an exit
 * status. The run first replays each level's solution script on a worker pool, then has each
 * player model try the same levels, and stores the shares in one record per level. Position i
 * means the same level in the records, the budgets and the tries, so both passes must keep the
 * order of the parsed level list. Errors while measuring are collected and the run carries on;
 * they are reported together with the broken thresholds. Progress goes to stderr, the results to
 * stdout.
 */
#include "app/solver/LevelCheckCommand.hpp"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/ExitStatus.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/LevelCheck.hpp"
#include "app/solver/PlaytestCommand.hpp"
#include "app/solver/RobustReplay.hpp"
#include "app/solver/SolverPool.hpp"
#include "app/solver/WorldTable.hpp"
#include "level/LevelSolutions.hpp"
#include "platform/sdl/AssetDir.hpp"

namespace smile {

namespace {

constexpr int kMostTries = 10000;
constexpr int kMostReplays = 1000;

using Clock = std::chrono::steady_clock;

/// The share of jittered replays at a hand's miss that win, or why there is none.
Result<double> solutionShare(int index, const std::string& folder, int replays, SolverPool& pool) {
    const std::string path = folder + "/" + LevelRange::sceneName(index) + ".txt";
    std::ifstream file(path);
    if (!file) return Error{path + ": cannot read the solution"};
    auto script = parseScript(file);
    if (!script) return Error{path + ": " + script.error().message};
    // One slot per replay, sized before any task starts, so each task writes its own element
    // without a lock and no element moves meanwhile.
    std::vector<Result<bool>> wins(static_cast<std::size_t>(replays), Result<bool>(false));
    std::vector<std::function<void()>> tasks;
    // Copies count from 1, hence the `copy - 1` for the slot. The number is captured by value
    // because the loop changes it; the rest is captured by reference and must outlive the tasks.
    for (int copy = 1; copy <= replays; ++copy)
        tasks.push_back([&, copy] {
            wins[static_cast<std::size_t>(copy - 1)] =
                RobustReplay::copyWins(index, *script, copy, RobustReplay::kSeed, RobustReplay::kHandPixels);
        });
    pool.runAll(std::move(tasks));
    int won = 0;
    // A single failed replay discards the whole share, and the error returned is that of the
    // lowest-numbered failing copy. Otherwise each win adds 1: 31 wins in 40 replays give 0.775.
    for (Result<bool>& w : wins) {
        if (!w) return w.error();
        won += *w;
    }
    return static_cast<double>(won) / replays;
}

// A failed or empty measurement gives no share instead of 0, which the thresholds would take for a
// level nobody can win; it also avoids dividing by zero.
std::optional<double> shareOf(const LevelTries& l) {
    if (!l.error.empty() || l.tries.empty()) return std::nullopt;
    return static_cast<double>(l.wins()) / static_cast<double>(l.tries.size());
}

// Both forms put five characters after the title, so columns line up whether or not there is a
// share.
std::string cell(const std::string& title, const std::optional<double>& share) {
    char text[64];
    if (share) std::snprintf(text, sizeof text, "%s %3.0f%%", title.c_str(), 100 * *share);
    else std::snprintf(text, sizeof text, "%s    -", title.c_str());
    return text;
}

}  // namespace

// The options are bound to the fields of `o` by reference and filled when the command line is
// parsed, so `o` must live until then. Fields whose option is absent keep their values.
CLI::App* LevelCheckCommand::add(CLI::App& app, LevelCheckOptions& o) {
    CLI::App* cmd = app.add_subcommand(
        "levelcheck", "Measure the levels with every player model and the solutions at 8 px, and check the thresholds");
    cmd->add_option("--levels", o.levels, "Levels by scene suffix: N, A-B or a comma list (default 0-99)");
    cmd->add_option("--tries", o.tries, "Tries a level for each player model (default 100)")->check(CLI::Range(1, kMostTries));
    // The lower limit of 1 also keeps solutionShare from dividing by zero.
    cmd->add_option("--replays", o.replays, "Jittered replays of each solution (default 40)")->check(CLI::Range(1, kMostReplays));
    cmd->add_option("--seeds", o.seeds, "Try seeds: report (default), tune or run");
    cmd->add_option("--seed", o.seed, "Seed within the set (default 1)");
    cmd->add_option("--jobs", o.jobs, "Worker threads (default 4)")->check(CLI::Range(1, PlaytestCommand::kMostJobs));
    cmd->add_option("--solutions", o.solutions, "Folder of the solution scripts (default: scenes/solutions)");
    cmd->add_flag("--sample", o.sample,
                  "The levels are a sample of the game (every fifth): per-level thresholds and the steadier hand's lead "
                  "over them all; world and stretch means are left to a run over every level");
    return cmd;
}

int LevelCheckCommand::run(const LevelCheckOptions& o) {
    // Levels and seeds are both parsed before anything is measured, so a mistyped option ends the
    // run at once with kExitBadInput.
    auto levels = LevelRange::parse(o.levels);
    if (!levels) {
        std::cerr << levels.error().message << '\n';
        return kExitBadInput;
    }
    auto seeds = PlayerModels::parseSeeds(o.seeds);
    if (!seeds) {
        std::cerr << seeds.error().message << '\n';
        return kExitBadInput;
    }
    const std::string folder = o.solutions.empty() ? scenesDir() + "/solutions" : o.solutions;
    const auto began = Clock::now();
    auto stamp = [&] {
        char text[32];
        std::snprintf(text, sizeof text, "[%7.1fs] ", std::chrono::duration<double>(Clock::now() - began).count());
        return std::string(text);
    };

    std::vector<LevelFigures> figures;
    std::vector<std::string> problems;
    {
        // This pool serves the solution replays only and is gone before the models are measured;
        // that step gets the number of jobs itself.
        SolverPool pool(o.jobs);
        for (int index : *levels) {
            LevelFigures f;
            // Scene indexes start at 0 and levels at 1, so scene 0 is level 1.
            f.level = index + 1;
            auto share = solutionShare(index, folder, o.replays, pool);
            if (share) f.solution = *share;
            else problems.push_back("level " + std::to_string(index + 1) + ": " + share.error().message);
            std::cerr << stamp() << LevelRange::sceneName(index) << ": "
                      << (share ? cell("solution at 8 px", *share) : "FAILED: " + share.error().message) << '\n';
            // Added even when the solution failed: leaving the level out would shift every later
            // record against the level list.
            figures.push_back(f);
        }
    }
    const std::vector<ModelChoice> models = PlaytestCommand::comparedModels();
    std::vector<int> budgets(figures.size(), 0);
    // In comparedModels' order.
    std::optional<double> LevelFigures::*const slots[] = {&LevelFigures::steady, &LevelFigures::shaky, &LevelFigures::power,
                                                         &LevelFigures::random};
    for (std::size_t m = 0; m < models.size(); ++m) {
        // Every model gets the same seeds, run seed and number of tries, so their shares differ by
        // model and not by settings.
        TrySet set;
        set.model = models[m];
        set.seeds = *seeds;
        set.runSeed = o.seed;
        set.tries = o.tries;
        const auto tries = PlaytestCommand::measure(*levels, set, o.jobs, [&](const LevelTries& l) {
            std::cerr << stamp() << models[m].label() << ": " << LevelRange::sceneName(l.index) << " "
                      << (l.error.empty() ? cell("won", shareOf(l)) : "FAILED: " + l.error) << '\n';
        });
        for (std::size_t i = 0; i < tries.size(); ++i) {
            budgets[i] = tries[i].budget;
            if (!tries[i].error.empty()) problems.push_back("level " + std::to_string(tries[i].index + 1) + ": " + tries[i].error);
            // `slots` is matched to the models by position alone. Reordering comparedModels would
            // file shares under the wrong figure, and a fifth model without a fifth slot would
            // read past the array.
            figures[i].*slots[m] = shareOf(tries[i]);
        }
    }

    // The order here must match the values put into each row below, which differs from the order
    // in which the models are measured.
    const std::vector<std::string> titles = {"solution 8 px", "random", "careful 2 px", "careful 12 px", "power"};
    std::vector<LevelFigureRow> rows;
    for (std::size_t i = 0; i < figures.size(); ++i) {
        const LevelFigures& f = figures[i];
        std::cout << "level " << (f.level < 10 ? "  " : f.level < 100 ? " " : "") << f.level << " ("
                  << LevelRange::sceneName(f.level - 1) << "): budget " << std::setw(2) << budgets[i]
                  << ", par " << levelPar(f.level) << ", " << cell(titles[0], f.solution) << ", "
                  << cell(titles[1], f.random) << ", " << cell(titles[2], f.steady) << ", " << cell(titles[3], f.shaky)
                  << ", " << cell(titles[4], f.power) << '\n';
        rows.push_back({f.level, {f.solution, f.random, f.steady, f.shaky, f.power}});
    }
    std::cout << WorldTable::text(titles, rows, {2, 0});
    const auto scope = o.sample ? LevelCheck::Scope::Sample : LevelCheck::Scope::Levels;
    // Threshold failures follow the measuring errors already in the list. A level that could not
    // be measured has no figure to break a threshold, but its error still keeps the run from
    // ending with kExitOk.
    for (const std::string& f : LevelCheck::failures(figures, scope)) problems.push_back(f);
    if (problems.empty()) {
        std::cout << "check: every threshold holds on " << figures.size() << " levels\n";
        return kExitOk;
    }
    std::cout << "check: " << problems.size() << (problems.size() == 1 ? " failure" : " failures") << '\n';
    for (const std::string& p : problems) std::cout << "FAIL " << p << '\n';
    return kExitFailed;
}

}  // namespace smile

#include "app/solver/PlaytestCommand.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/ExitStatus.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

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
    return shots[shots.size() / 2];
}

double starsPerTry(const LevelTries& l) {
    int stars = 0;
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

void printTable(const std::vector<LevelTries>& levels) {
    for (const LevelTries& l : levels) std::cout << (l.error.empty() ? levelLine(l) : l.error) << '\n';
    std::cout << "levels    played  win rate  lowest\n";
    for (int first = LevelRange::kFirstIndex; first <= LevelRange::kLastIndex; first += LevelRange::kLevelsPerRow) {
        int played = 0, wins = 0, tries = 0;
        const LevelTries* lowest = nullptr;
        for (const LevelTries& l : levels) {
            if (l.index < first || l.index >= first + LevelRange::kLevelsPerRow || !l.error.empty()) continue;
            ++played;
            wins += l.wins();
            tries += static_cast<int>(l.tries.size());
            if (!lowest || l.wins() * lowest->tries.size() < lowest->wins() * l.tries.size()) lowest = &l;
        }
        if (played == 0) continue;
        char line[128];
        std::snprintf(line, sizeof line, "%3d-%-3d   %6d  %7.0f%%  level %d, %.0f%%\n", first + 1,
                      first + LevelRange::kLevelsPerRow, played, percent(wins, tries), lowest->index + 1,
                      percent(lowest->wins(), static_cast<int>(lowest->tries.size())));
        std::cout << line;
    }
}

}  // namespace

CLI::App* PlaytestCommand::add(CLI::App& app, PlaytestOptions& o) {
    CLI::App* cmd = app.add_subcommand("playtest", "Play each level many times as a person would and report the win rates");
    cmd->add_option("--levels", o.levels, "Levels by scene suffix: N, A-B or a comma list (default 0-99)");
    cmd->add_option("--tries", o.tries, "Tries a level (default 40)")->check(CLI::Range(1, kMostTries));
    cmd->add_option("--seed", o.seed, "Seed of the run (default 1)");
    cmd->add_option("--jobs", o.jobs, "Worker threads (default 4)")->check(CLI::Range(1, kMostJobs));
    cmd->add_option("--script-of-try", o.scriptOfTry, "Print try N of the first level as a headless script")
        ->check(CLI::Range(0, kMostTries - 1));
    return cmd;
}

std::vector<LevelTries> PlaytestCommand::measure(const std::vector<int>& indices, int tries, std::uint32_t seed,
                                                 int jobs, const std::function<void(const LevelTries&)>& done) {
    SolverPool pool(std::clamp(jobs, 1, kMostJobs));
    std::vector<LevelTries> out;
    for (int index : indices) {
        LevelTries l;
        l.index = index;
        const std::string name = LevelRange::sceneName(index);
        {
            SolverGame game;
            if (Status s = game.start(name); !s) l.error = s.error().message;
            l.budget = shared::DragBall::chance;
        }
        if (l.error.empty()) {
            std::vector<Result<TryOutcome>> results(static_cast<std::size_t>(tries), Error{"not played"});
            std::vector<std::function<void()>> tasks;
            for (int n = 0; n < tries; ++n)
                tasks.push_back([&, n] { results[n] = PlayerModel::play(name, PlayerModel::trySeed(seed, index, n)); });
            pool.runAll(std::move(tasks));
            for (auto& r : results) {
                if (!r) {
                    l.error = r.error().message;
                    break;
                }
                l.tries.push_back(*r);
            }
        }
        if (done) done(l);
        out.push_back(std::move(l));
    }
    return out;
}

int PlaytestCommand::run(const PlaytestOptions& o) {
    auto levels = LevelRange::parse(o.levels);
    if (!levels) {
        std::cerr << levels.error().message << '\n';
        return kExitBadInput;
    }
    if (o.scriptOfTry >= 0) {
        const int index = levels->front();
        const std::string name = LevelRange::sceneName(index);
        auto played = PlayerModel::play(name, PlayerModel::trySeed(o.seed, index, o.scriptOfTry));
        if (!played) {
            std::cerr << played.error().message << '\n';
            return kExitFailed;
        }
        std::cout << played->played.text(name + ": try " + std::to_string(o.scriptOfTry) + " of seed " +
                                         std::to_string(o.seed) + ", " + (played->won ? "won" : "lost") +
                                         " in " + std::to_string(played->shots) + " shots, by smileshot playtest");
        return kExitOk;
    }
    const auto began = Clock::now();
    const auto results = measure(*levels, o.tries, o.seed, o.jobs, [&](const LevelTries& l) {
        const double t = std::chrono::duration<double>(Clock::now() - began).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%7.1fs] ", t);
        std::cerr << stamp << (l.error.empty() ? levelLine(l) : "FAILED: " + l.error) << '\n' << std::flush;
    });
    printTable(results);
    const bool all = std::all_of(results.begin(), results.end(), [](const LevelTries& l) { return l.error.empty(); });
    return all ? kExitOk : kExitFailed;
}

}  // namespace smile

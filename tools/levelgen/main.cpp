// levelgen: writes the level scenes level00 .. level99 from the shared "level" prefab.
//
//   levelgen [--levels 0-99] [--scenes DIR] [--table FILE] [--tune [--next-seed [--seed-offset N]]]
//            [--check-solutions DIR]
//
// Each level's layout comes from its plan (what the level holds at its place in the game) and
// the seed in the level table; its budget is the table's. Every written level is loaded back
// through the game's loader and checked before the next one.
//
// --tune measures instead of trusting the table: for a few seeds it writes the level with a
// generous budget, lets the player model play it, and keeps the seed and budget whose win rate
// comes closest to what the level's place asks; the table is written back after every level
// and the level's old solution is removed.
// --next-seed starts that search past the table's seed (a level the solver could not finish),
// --seed-offset seeds further on (a level that came back to its old seed after a round).
//
// --check-solutions writes nothing: it prints "retry NN" for every level whose solution is
// missing or needs more shots than the level gives (tools/levelgen/make-levels.sh tunes those
// again from the next seed).

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <regex>
#include <set>
#include <sstream>

#include <CLI/CLI.hpp>

#include "app/ExitStatus.hpp"
#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/PlaytestCommand.hpp"
#include "levelgen/LevelLayout.hpp"
#include "levelgen/LevelPlan.hpp"
#include "levelgen/LevelTable.hpp"
#include "levelgen/LevelWriter.hpp"
#include "levelgen/SceneCheck.hpp"

namespace {

using namespace smile;
using namespace smile::levelgen;

constexpr int kSeedTries = 50;             // layouts tried from one seed before giving up
constexpr std::uint32_t kSeedStep = 1000;  // the next seed tried, so tries never meet another level's

// Tuning. The person model plays the tuning seed set, not the reporting set the README's run
// uses, so that run is a fresh measurement rather than the one the budgets were fitted to; the
// second look plays seeds of neither set. (Budgets fitted to the careful aimer at 2 px left it
// winning less than at 12 px: the tightest budget rewards a lucky scatter.)
constexpr int kTuneBudget = 12;         // shots a level is measured with: the most it may give
constexpr int kTuneTries = 100;
constexpr std::uint32_t kCheckSeed = 2000;
constexpr int kTuneJobs = 4;
constexpr int kSeedsPerLevel = 10;      // layouts measured before the closest is taken
constexpr float kCloseEnough = 0.05f;   // a win rate this near the target ends the search
constexpr int kLongBudget = 10;         // budgets above this are a little less welcome
constexpr float kLongBudgetCost = 0.02f;  // per shot above kLongBudget, as win-rate distance
constexpr float kTooHard = 1.0f;        // added to the distance of a level short of its floor
constexpr float kNoChoice = 1e8f;       // the distance before any layout was measured

const char* kTableHeader =
    "# Layout seed and budget per level, \"NN SEED BUDGET\", written by levelgen --tune: the budget is the\n"
    "# fewest shots with which the player model wins the level about as often as its place asks.\n";

/// The shots of a solution script (its `release` lines), or nothing when it cannot be read.
std::optional<int> solutionShots(const std::string& path, std::string& why) {
    std::ifstream in(path);
    if (!in) {
        why = path + ": cannot read the solution";
        return std::nullopt;
    }
    auto script = parseScript(in);
    if (!script) {
        why = path + ": " + script.error().message;
        return std::nullopt;
    }
    int shots = 0;
    for (const ScriptCommand& c : *script) shots += c.kind == ScriptCommand::Kind::Release;
    return shots;
}

/// The tries a budget is fitted to: the person model on the tuning seeds.
TrySet tuneTries() {
    TrySet set;
    set.model = {ModelKind::Person, 0};
    set.seeds = SeedSet::Tune;
    set.tries = kTuneTries;
    return set;
}

/// The layout of the plan from `seed`, trying a few seeds further on when it finds no room.
std::optional<LevelContent> layoutFor(const LevelPlan& plan, std::uint32_t seed) {
    std::optional<LevelContent> content;
    for (int t = 0; t < kSeedTries && !content; ++t) content = LevelLayout::build(plan, seed + t * kSeedStep);
    return content;
}

/// Writes one level and checks it through the game's loader; the error says what failed.
Status writeLevel(const LevelPlan& plan, std::uint32_t seed, int chances, const std::string& scenes,
                  const SceneCheck& check) {
    const std::string name = LevelRange::sceneName(plan.index);
    const std::optional<LevelContent> content = layoutFor(plan, seed);
    if (!content) return Error{name + ": no layout fits from seed " + std::to_string(seed) + "; give the level another seed"};
    const std::string path = (std::filesystem::path(scenes) / (name + ".json")).string();
    std::ofstream out(path, std::ios::trunc);
    out << LevelWriter::sceneText(plan, *content, chances);
    out.close();
    if (!out) return Error{path + ": cannot write"};
    return check.level(name);
}

struct Choice {
    std::uint32_t seed = 0;
    int budget = kTuneBudget;
    float rate = 0;
    float distance = 1e9f;  ///< from the target, with the costs above
};

/// The budget that brings the measured tries closest to the plan's target, never below its floor
/// when any budget reaches it.
Choice chooseBudget(const LevelPlan& plan, const LevelTries& tries, std::uint32_t seed) {
    const float n = static_cast<float>(tries.tries.size());
    auto rate = [&](int b) { return static_cast<float>(tries.winsWithin(b)) / n; };
    Choice c;
    c.seed = seed;
    int b = plan.leastBudget;
    while (b < kTuneBudget && rate(b) < plan.winTarget) ++b;
    if (b > plan.leastBudget && rate(b - 1) >= plan.winFloor && plan.winTarget - rate(b - 1) < rate(b) - plan.winTarget)
        --b;
    c.budget = b;
    c.rate = rate(b);
    c.distance = std::fabs(c.rate - plan.winTarget) + (c.rate < plan.winFloor ? kTooHard : 0.0f) +
                 kLongBudgetCost * static_cast<float>(std::max(0, b - kLongBudget));
    return c;
}

/// `others`: the seeds the other levels are drawn from; a level never takes one of them, so no
/// two levels share a layout.
Result<Choice> tune(const LevelPlan& plan, std::uint32_t firstSeed, const std::set<std::uint32_t>& others,
                    const std::string& scenes, const SceneCheck& check) {
    Choice best;
    std::uint32_t seed = firstSeed;
    for (int a = 0; a < kSeedsPerLevel; ++a, ++seed) {
        while (others.count(seed)) ++seed;
        if (!layoutFor(plan, seed)) continue;  // no room from this seed: the next one
        if (Status s = writeLevel(plan, seed, kTuneBudget, scenes, check); !s) return s.error();
        const auto measured = PlaytestCommand::measure({plan.index}, tuneTries(), kTuneJobs);
        if (!measured.front().error.empty()) return Error{measured.front().error};
        const Choice c = chooseBudget(plan, measured.front(), seed);
        if (c.distance < best.distance) best = c;
        if (best.distance < kCloseEnough) break;
    }
    if (best.distance > kNoChoice) return Error{LevelRange::sceneName(plan.index) + ": no layout fits from seed " +
                                                std::to_string(firstSeed) + " on; give the level another seed"};
    // A second look with other tries: the closest of several measurements is a little lucky.
    for (;;) {
        if (Status s = writeLevel(plan, best.seed, best.budget, scenes, check); !s) return s.error();
        if (best.budget >= kTuneBudget) break;
        TrySet check = tuneTries();
        check.seeds = SeedSet::Run;
        check.runSeed = kCheckSeed;
        const auto again = PlaytestCommand::measure({plan.index}, check, kTuneJobs);
        if (!again.front().error.empty()) return Error{again.front().error};
        const float rate = static_cast<float>(again.front().wins()) / static_cast<float>(kTuneTries);
        if (rate >= plan.winFloor) break;
        ++best.budget;
    }
    return best;
}

/// Writes the budget into a hand-drawn level's scene, leaving the rest of the file as it is.
Status setBudget(const std::string& path, int chances) {
    std::ifstream in(path);
    if (!in) return Error{path + ": cannot read"};
    std::ostringstream all;
    all << in.rdbuf();
    const std::regex budget(R"("DragBall":\{"chances":[0-9]+\})");
    std::string text = all.str();
    if (!std::regex_search(text, budget)) return Error{path + ": no \"DragBall\":{\"chances\":N} to tune"};
    text = std::regex_replace(text, budget, "\"DragBall\":{\"chances\":" + std::to_string(chances) + "}");
    std::ofstream out(path, std::ios::trunc);
    out << text;
    out.close();
    if (!out) return Error{path + ": cannot write"};
    return Ok{};
}

/// A hand-drawn level keeps its layout: only its budget is fitted, as a generated level's is.
Result<Choice> tuneBudget(const LevelPlan& plan, const std::string& scenes, const SceneCheck& check) {
    const std::string name = LevelRange::sceneName(plan.index);
    const std::string path = (std::filesystem::path(scenes) / (name + ".json")).string();
    if (Status s = setBudget(path, kTuneBudget); !s) return s.error();
    const auto measured = PlaytestCommand::measure({plan.index}, tuneTries(), kTuneJobs);
    if (!measured.front().error.empty()) return Error{measured.front().error};
    Choice c = chooseBudget(plan, measured.front(), 0);
    // Never below the shots of the intended solution.
    std::string why;
    const auto par = solutionShots((std::filesystem::path(scenes) / "solutions" / (name + ".txt")).string(), why);
    if (par && *par > c.budget) {
        c.budget = *par;
        c.rate = static_cast<float>(measured.front().winsWithin(c.budget)) / static_cast<float>(measured.front().tries.size());
    }
    if (Status s = setBudget(path, c.budget); !s) return s.error();
    if (Status s = check.level(name); !s) return s.error();
    return c;
}

int run(int argc, char** argv) {
    CLI::App app{"Writes the level scenes from the shared level prefab."};
    std::string levels = "0-99", scenes = SMILE_SCENES_DIR, tablePath = SMILE_LEVELGEN_TABLE;
    std::optional<std::string> checkSolutions;
    bool tuneLevels = false, nextSeed = false;
    std::uint32_t seedOffset = 1;
    app.add_option("--levels", levels, "Levels to write, by scene suffix: N, A-B or a comma list (default 0-99)");
    app.add_option("--scenes", scenes, "Scene folder, holding prefabs/level.json (default: the game's)");
    app.add_option("--table", tablePath, "Level table, one 'NN SEED BUDGET' a line");
    auto* tuneFlag = app.add_flag("--tune", tuneLevels, "Choose seed and budget with the player model (the game's scenes)");
    auto* next = app.add_flag("--next-seed", nextSeed, "With --tune: start past the table's seed")->needs(tuneFlag);
    app.add_option("--seed-offset", seedOffset, "With --next-seed: how far past the table's seed (default 1)")->needs(next);
    app.add_option("--check-solutions", checkSolutions, "Folder of solutions: list the levels to tune again")
        ->excludes(tuneFlag);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? kExitOk : kExitBadInput;
    }

    auto chosen = LevelRange::parse(levels);
    if (!chosen) {
        std::cerr << chosen.error().message << '\n';
        return kExitBadInput;
    }
    auto table = LevelTable::load(tablePath);
    if (!table) {
        std::cerr << table.error().message << '\n';
        return kExitBadInput;
    }
    if (tuneLevels && std::filesystem::path(scenes) != std::filesystem::path(SMILE_SCENES_DIR)) {
        std::cerr << "--tune plays the game's own scenes: it cannot tune levels in " << scenes << '\n';
        return kExitBadInput;
    }
    SceneCheck check(scenes);

    if (checkSolutions) {
        for (int index : *chosen) {
            const std::string name = LevelRange::sceneName(index);
            std::string why;
            const auto shots = solutionShots(*checkSolutions + "/" + name + ".txt", why);
            const int budget = table->budgetFor(index).value_or(kTuneBudget);
            if (shots && *shots <= budget) continue;
            std::cerr << name << ": "
                      << (shots ? "solved in " + std::to_string(*shots) + " shots, more than " + std::to_string(budget) : why)
                      << '\n';
            std::cout << "retry " << index << '\n';
        }
        return kExitOk;
    }

    for (int index : *chosen) {
        const LevelPlan plan = LevelPlan::forIndex(index);
        const std::string name = LevelRange::sceneName(index);
        if (LevelPlan::handmade(index)) {
            if (!tuneLevels) {
                std::cerr << name << ": drawn by hand, left as it is\n";
                continue;
            }
            auto tuned = tuneBudget(plan, scenes, check);
            if (!tuned) {
                std::cerr << tuned.error().message << '\n';
                return kExitFailed;
            }
            std::cerr << name << ": drawn by hand, " << tuned->budget << " shots, won " << std::lround(tuned->rate * 100)
                      << "% (target " << std::lround(plan.winTarget * 100) << "%)\n";
            continue;
        }
        std::uint32_t seed = table->seedFor(index);
        int chances = table->budgetFor(index).value_or(kTuneBudget);
        float rate = -1;
        if (tuneLevels) {
            std::set<std::uint32_t> others;
            for (int other = 0; other < LevelPlan::kLevels; ++other)
                if (other != index && !LevelPlan::handmade(other)) others.insert(table->seedFor(other));
            auto tuned = tune(plan, nextSeed ? seed + seedOffset : seed, others, scenes, check);
            if (!tuned) {
                std::cerr << tuned.error().message << '\n';
                return kExitFailed;
            }
            seed = tuned->seed;
            chances = tuned->budget;
            // A solution of the layout that was there before proves nothing now.
            std::filesystem::remove(std::filesystem::path(scenes) / "solutions" / (name + ".txt"));
            rate = tuned->rate;
            table->set(index, {seed, chances});
            if (Status s = table->save(tablePath, kTableHeader); !s) {
                std::cerr << s.error().message << '\n';
                return kExitFailed;
            }
        } else if (Status s = writeLevel(plan, seed, chances, scenes, check); !s) {
            std::cerr << s.error().message << '\n';
            return kExitFailed;
        }
        std::cerr << name << ": " << plan.tested << " tested, " << plan.decoys << " decoys, " << plan.stars << " stars, "
                  << plan.obstacles << " obstacles, " << plan.gates << " gates, " << chances << " shots (seed " << seed
                  << ")";
        if (rate >= 0)
            std::cerr << ", won " << std::lround(rate * 100) << "% (target " << std::lround(plan.winTarget * 100) << "%)";
        std::cerr << '\n';
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }

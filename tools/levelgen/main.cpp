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
// generous budget, lets the careful aimer (steady and shaky), the power shooter and the random
// shooter play it, and keeps the seed and budget where the steady hand wins about as often as
// the level's place asks and the others win less; the table is written back after every level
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

// Tuning. The careful aimer plays the tuning seed set with a steady and a shaky hand, and the
// power and random shooters play it too, so a layout is chosen where a steady hand wins about as
// often as the level's place asks and clearly more than a shaky one, full pull is no better and
// a random shot almost never wins; the reporting set the README's run uses is a fresh
// measurement of that. The second look plays seeds of neither set.
constexpr int kTuneBudget = 12;         // shots a level is measured with: the most it may give
constexpr int kTuneTries = 100;
constexpr std::uint32_t kCheckSeed = 2000;
constexpr int kTuneJobs = 4;
constexpr int kSeedsPerLevel = 16;      // layouts measured before the closest is taken
constexpr float kCloseEnough = 0.04f;   // a layout this near everything asked ends the search
constexpr int kLongBudget = 10;         // budgets above this are a little less welcome
constexpr float kLongBudgetCost = 0.02f;  // per shot above kLongBudget, as win-rate distance
constexpr float kTooHard = 1.0f;        // added to the distance of a level short of its floor
constexpr float kNoChoice = 1e8f;       // the distance before any layout was measured
// What the steady hand should win over the shaky one, past the first levels, and what a share
// short of it costs; a little above the check's 10 points, as the tuning set flatters its pick.
constexpr int kPrecisionFromLevel = 21;
constexpr float kWantedGap = 0.12f, kEarlyGap = 0.02f;
constexpr float kGapCost = 2.0f;
constexpr float kPowerCost = 1.0f;      // per point full pull wins above the steady hand
constexpr float kRandomMost = 0.03f;    // the random shooter's share the check allows, with room
constexpr float kRandomCost = 4.0f;
constexpr int kFirstWorldLast = 14;     // the random shooter may win more in the first world

const char* kTableHeader =
    "# Layout seed and budget per level, \"NN SEED BUDGET\", written by levelgen --tune: the budget is the\n"
    "# fewest shots with which the careful aimer wins the level about as often as its place asks.\n";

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

/// The tries a budget is fitted to: `model` on the tuning seeds.
TrySet tuneTries(ModelChoice model) {
    TrySet set;
    set.model = model;
    set.seeds = SeedSet::Tune;
    set.tries = kTuneTries;
    return set;
}

/// Every model of the comparison on one level, in PlaytestCommand::comparedModels' order:
/// careful steady, careful shaky, power, random.
Result<std::vector<LevelTries>> measureModels(int index) {
    std::vector<LevelTries> out;
    for (const ModelChoice& m : PlaytestCommand::comparedModels()) {
        auto measured = PlaytestCommand::measure({index}, tuneTries(m), kTuneJobs);
        if (!measured.front().error.empty()) return Error{measured.front().error};
        out.push_back(std::move(measured.front()));
    }
    return out;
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
    float rate = 0;         ///< the steady hand's
    float shaky = 0, power = 0, random = 0;
    float distance = 1e9f;  ///< from the target, with the costs above
};

/// The budget that brings the steady hand closest to the plan's target while it beats the shaky
/// hand, the power shooter and the random shooter as the level's place asks.
Choice chooseBudget(const LevelPlan& plan, const std::vector<LevelTries>& models, std::uint32_t seed, int least) {
    auto rate = [&](std::size_t m, int b) {
        return static_cast<float>(models[m].winsWithin(b)) / static_cast<float>(models[m].tries.size());
    };
    const int level = plan.index + 1;
    const float gap = level >= kPrecisionFromLevel ? kWantedGap : kEarlyGap;
    Choice best;
    best.seed = seed;
    for (int b = std::max(least, plan.leastBudget); b <= kTuneBudget; ++b) {
        const float steady = rate(0, b), shaky = rate(1, b), power = rate(2, b), random = rate(3, b);
        float d = std::fabs(steady - plan.winTarget) + (steady < plan.winFloor ? kTooHard : 0.0f) +
                  kLongBudgetCost * static_cast<float>(std::max(0, b - kLongBudget)) +
                  kGapCost * std::max(0.0f, shaky + gap - steady) + kPowerCost * std::max(0.0f, power - steady);
        if (level > kFirstWorldLast) d += kRandomCost * std::max(0.0f, random - kRandomMost);
        if (d < best.distance) {
            best.budget = b;
            best.rate = steady;
            best.shaky = shaky;
            best.power = power;
            best.random = random;
            best.distance = d;
        }
    }
    return best;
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
        auto measured = measureModels(plan.index);
        if (!measured) return measured.error();
        const Choice c = chooseBudget(plan, *measured, seed, plan.leastBudget);
        if (c.distance < best.distance) best = c;
        if (best.distance < kCloseEnough) break;
    }
    if (best.distance > kNoChoice) return Error{LevelRange::sceneName(plan.index) + ": no layout fits from seed " +
                                                std::to_string(firstSeed) + " on; give the level another seed"};
    // A second look with other tries: the closest of several measurements is a little lucky.
    for (;;) {
        if (Status s = writeLevel(plan, best.seed, best.budget, scenes, check); !s) return s.error();
        if (best.budget >= kTuneBudget) break;
        TrySet check = tuneTries(PlaytestCommand::comparedModels().front());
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
    auto measured = measureModels(plan.index);
    if (!measured) return measured.error();
    // Never below the shots of the intended solution.
    std::string why;
    const auto par = solutionShots((std::filesystem::path(scenes) / "solutions" / (name + ".txt")).string(), why);
    const Choice c = chooseBudget(plan, *measured, 0, par.value_or(0));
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
            std::cerr << name << ": drawn by hand, " << tuned->budget << " shots, careful 2 px "
                      << std::lround(tuned->rate * 100) << "% (target " << std::lround(plan.winTarget * 100)
                      << "%), 12 px " << std::lround(tuned->shaky * 100) << "%, power " << std::lround(tuned->power * 100)
                      << "%, random " << std::lround(tuned->random * 100) << "%\n";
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
            std::cerr << name << ": careful 12 px " << std::lround(tuned->shaky * 100) << "%, power "
                      << std::lround(tuned->power * 100) << "%, random " << std::lround(tuned->random * 100) << "%\n";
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
                  << plan.obstacles << " obstacles (" << plan.ice << " ice), " << plan.gates << " gates, " << plan.bumpers
                  << " bumpers, " << plan.portals << " portals, " << plan.pads << " pads, " << chances << " shots (seed " << seed << ")";
        if (rate >= 0)
            std::cerr << ", won " << std::lround(rate * 100) << "% (target " << std::lround(plan.winTarget * 100) << "%)";
        std::cerr << '\n';
    }
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }

// levelgen: writes the level scenes level00 .. level99 from the shared "level" prefab.
//
//   levelgen [--levels 0-99] [--scenes DIR] [--seeds FILE] [--budgets-from DIR | --check-solutions DIR]
//
// Each level's layout comes from its plan (what the level holds at its place in the game) and
// its seed. Without --budgets-from a level gets a generous search budget for the solver; with
// it, the budget is the shot count of DIR/levelNN.txt plus the level's slack. Every written
// level is loaded back through the game's loader and checked before the next one.
//
// --check-solutions writes nothing: it prints "retry NN SEED" for every level whose solution is
// missing or wins in fewer shots than the level's place in the game asks for, with the next
// seed to try (tools/levelgen/make-levels.sh puts it into the seed table).

#include <filesystem>
#include <fstream>
#include <iostream>

#include <CLI/CLI.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "levelgen/LevelLayout.hpp"
#include "levelgen/LevelPlan.hpp"
#include "levelgen/LevelWriter.hpp"
#include "levelgen/SceneCheck.hpp"
#include "levelgen/SeedTable.hpp"

namespace {

using namespace smile;
using namespace smile::levelgen;

constexpr int kBadInput = 2;
constexpr int kFailed = 1;
constexpr int kSeedTries = 50;        // layouts tried from one seed before giving up
constexpr std::uint32_t kSeedStep = 1000;  // the next seed tried, so tries never meet another level's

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

int run(int argc, char** argv) {
    CLI::App app{"Writes the level scenes from the shared level prefab."};
    std::string levels = "0-99", scenes = SMILE_SCENES_DIR, seeds = SMILE_LEVELGEN_SEEDS;
    std::optional<std::string> budgetsFrom, checkSolutions;
    app.add_option("--levels", levels, "Levels to write, by scene suffix: N, A-B or a comma list (default 0-99)");
    app.add_option("--scenes", scenes, "Scene folder, holding prefabs/level.json (default: the game's)");
    app.add_option("--seeds", seeds, "Seed table, one 'NN SEED' a line");
    auto* budgets = app.add_option("--budgets-from", budgetsFrom, "Folder of solutions: budget = solution shots + slack");
    app.add_option("--check-solutions", checkSolutions, "Folder of solutions: list the levels to draw again")
        ->excludes(budgets);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : kBadInput;
    }

    auto chosen = LevelRange::parse(levels);
    if (!chosen) {
        std::cerr << chosen.error().message << '\n';
        return kBadInput;
    }
    auto table = SeedTable::load(seeds);
    if (!table) {
        std::cerr << table.error().message << '\n';
        return kBadInput;
    }
    SceneCheck check(scenes);

    if (checkSolutions) {
        for (int index : *chosen) {
            const LevelPlan plan = LevelPlan::forIndex(index);
            const std::string name = LevelRange::sceneName(index);
            std::string why;
            const auto shots = solutionShots(*checkSolutions + "/" + name + ".txt", why);
            if (shots && *shots >= plan.minShots) continue;
            std::cerr << name << ": " << (shots ? "solved in " + std::to_string(*shots) + " shots, fewer than " +
                                                      std::to_string(plan.minShots)
                                                : why)
                      << '\n';
            std::cout << "retry " << index << ' ' << table->seedFor(index) + 1 << '\n';
        }
        return 0;
    }

    for (int index : *chosen) {
        const LevelPlan plan = LevelPlan::forIndex(index);
        const std::string name = LevelRange::sceneName(index);
        int chances = plan.searchBudget;
        if (budgetsFrom) {
            std::string why;
            const auto shots = solutionShots(*budgetsFrom + "/" + name + ".txt", why);
            if (!shots) {
                std::cerr << why << '\n';
                return kFailed;
            }
            chances = *shots + plan.slack;
        }

        const std::uint32_t seed = table->seedFor(index);
        std::optional<LevelContent> content;
        for (int t = 0; t < kSeedTries && !content; ++t) content = LevelLayout::build(plan, seed + t * kSeedStep);
        if (!content) {
            std::cerr << name << ": no layout fits from seed " << seed << "; give the level another seed\n";
            return kFailed;
        }

        const std::string path = (std::filesystem::path(scenes) / (name + ".json")).string();
        std::ofstream out(path, std::ios::trunc);
        out << LevelWriter::sceneText(plan, *content, chances);
        out.close();
        if (!out) {
            std::cerr << path << ": cannot write\n";
            return kFailed;
        }
        if (Status s = check.level(name); !s) {
            std::cerr << s.error().message << '\n';
            return kFailed;
        }
        std::cerr << name << ": " << plan.tested << " tested, " << plan.decoys << " decoys, " << plan.stars
                  << " stars, " << plan.obstacles << " obstacles, " << plan.gates << " gates, " << chances
                  << " shots (seed " << seed << ")\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) { return run(argc, argv); }

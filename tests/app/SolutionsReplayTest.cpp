// Every level ships with a winning shot sequence. Each one is replayed through the headless
// runner, in memory, as `smileshot --headless --scene levelNN --script scenes/solutions/levelNN.txt`
// would play it, and must reach the win panel and store the level as won within the level's
// own shot budget.

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/HeadlessRunner.hpp"
#include "app/LevelRange.hpp"
#include "playfield/DragBall.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

constexpr int kLevels = LevelRange::kLastIndex - LevelRange::kFirstIndex + 1;
constexpr int kMostBudget = 12;  // the level generator never gives more: beyond it a level is no puzzle

struct Replay {
    std::string problem;  ///< empty when the replay won as it should
    int shots = 0;
};

std::string readSolution(const std::string& name) {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/" + name + ".txt");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// The level's shot budget as its scene sets it.
int budgetOf(const std::string& name) {
    test::Harness h;
    h.open(name);
    return DragBall::chance;
}

Replay replay(int index) {
    const std::string name = LevelRange::sceneName(index);
    Replay r;
    const std::string text = readSolution(name);
    if (text.empty()) {
        r.problem = "no solution in scenes/solutions/" + name + ".txt";
        return r;
    }
    // The stored progress starts one below the level, so the win's write is what moves it.
    std::istringstream in("store-set SavedLevel " + std::to_string(index) + "\n" + text);
    auto script = parseScript(in);
    if (!script) {
        r.problem = script.error().message;
        return r;
    }
    r.shots = static_cast<int>(std::count_if(script->begin(), script->end(), [](const ScriptCommand& c) {
        return c.kind == ScriptCommand::Kind::Release;
    }));

    HeadlessOptions options;
    options.scene = name;
    std::ostringstream out, err;
    if (int status = runHeadless(options, *script, out, err, {}); status != 0) {
        r.problem = "the run ended with status " + std::to_string(status) + ": " + err.str();
        return r;
    }
    std::istringstream lines(out.str());
    std::string state;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("state ", 0) == 0) state = line.substr(6);
    if (state.empty()) {
        r.problem = "the script prints no state";
        return r;
    }
    const auto j = nlohmann::json::parse(state);
    if (!j["vars"]["gameMnanger.gameEnd"].get<bool>()) r.problem = "no win panel at the end of the script";
    const int saved = j["store"].value("SavedLevel", 0);
    if (r.problem.empty() && saved != index + 1)
        r.problem = "SavedLevel is " + std::to_string(saved) + " at the end, not " + std::to_string(index + 1);
    return r;
}

TEST(SolutionsReplay, EveryLevelIsWonByItsSolutionWithinItsBudget) {
    // Budgets first, on this thread; the replays then run on every core (one game a thread,
    // as the class-wide variables are thread_local).
    std::vector<Replay> replays(kLevels);
    std::vector<int> budgets(kLevels);
    for (int i = 0; i < kLevels; ++i) budgets[i] = budgetOf(LevelRange::sceneName(i));

    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    const unsigned count = std::max(2u, std::thread::hardware_concurrency());
    for (unsigned t = 0; t < count; ++t)
        threads.emplace_back([&] {
            for (int i; (i = next++) < kLevels;) replays[i] = replay(i);
        });
    for (std::thread& t : threads) t.join();

    for (int i = 0; i < kLevels; ++i) {
        const std::string name = LevelRange::sceneName(i);
        const Replay& r = replays[i];
        EXPECT_TRUE(r.problem.empty()) << name << ": " << r.problem;
        if (!r.problem.empty()) continue;
        EXPECT_GE(r.shots, 1) << name;
        EXPECT_LE(r.shots, budgets[i]) << name << ": the solution needs more shots than the level gives";
        EXPECT_LE(budgets[i], kMostBudget) << name << ": the budget leaves no puzzle";
    }
}

}  // namespace
}  // namespace smile

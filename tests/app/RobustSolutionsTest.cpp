// A shipped solution is one a person can repeat: replayed with every aim moved by up to 3 px
// and every wait lengthened by up to 60 frames, it still wins most of the time. Checked on
// every fifth level, with the same jittered copies `smileshot solve --verify --robust` plays.

#include <algorithm>
#include <atomic>
#include <fstream>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "app/LevelRange.hpp"
#include "app/solver/RobustReplay.hpp"
#include "app/solver/SolverPool.hpp"

namespace smile {
namespace {

constexpr int kEveryNthLevel = 5;
constexpr int kReplays = 20;
constexpr double kLeastWinShare = 0.6;
constexpr int kMostThreads = 4;

// Sampled levels whose layouts the solver finds no forgiving solution for within their budgets,
// waiting for a retune of the layout: none since the levels were tuned for hands. A level goes
// here only with a note in the level table's history saying why.
const std::set<int> kWaitingForRetune = {};

TEST(RobustSolutions, EverySampledSolutionWinsMostOfItsJitteredReplays) {
    std::vector<int> sample;
    for (int index = LevelRange::kFirstIndex; index <= LevelRange::kLastIndex; index += kEveryNthLevel)
        sample.push_back(index);

    std::vector<Result<RobustVerdict>> verdicts(sample.size(), Result<RobustVerdict>(RobustVerdict{}));
    std::atomic<std::size_t> next{0};
    std::vector<std::thread> threads;
    const int count = std::min(kMostThreads, SolverPool::usableCpus());
    for (int t = 0; t < count; ++t)
        threads.emplace_back([&] {
            for (std::size_t i; (i = next++) < sample.size();) {
                const std::string name = LevelRange::sceneName(sample[i]);
                std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/" + name + ".txt");
                std::ostringstream text;
                text << in.rdbuf();
                verdicts[i] = RobustReplay::run(sample[i], text.str(), kReplays);
            }
        });
    for (std::thread& t : threads) t.join();

    for (std::size_t i = 0; i < sample.size(); ++i) {
        const std::string name = LevelRange::sceneName(sample[i]);
        Result<RobustVerdict>& v = verdicts[i];
        ASSERT_TRUE(v.ok()) << name << ": " << v.error().message;
        EXPECT_EQ(v->replays, kReplays) << name;
        if (kWaitingForRetune.count(sample[i])) {
            std::cout << name << ": waiting for a retune, its solution wins " << v->wins << " of " << v->replays
                      << " jittered replays\n";
            continue;
        }
        EXPECT_GE(v->rate(), kLeastWinShare)
            << name << ": its solution wins " << v->wins << " of " << v->replays << " jittered replays";
    }
}

}  // namespace
}  // namespace smile

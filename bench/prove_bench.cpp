// Proving levels as the editor proves them (the solver's search, its replay, the player models):
//
//   Prove/levelNN   one proof of a shipped level of the middle pages on two threads; the row
//                   is the median over those levels, against the editor's target.
//   CancelDuring    a proof cancelled partway through a step of its search, timed from the
//                   cancel to the proof's return: how long leaving the editor mid-proof holds
//                   the game's frame.
//
// Run it pinned to two cores (taskset -c 0,1) for the figures the targets speak of.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "app/solver/LevelProof.hpp"
#include "game/SceneCatalogue.hpp"
#include "support/BenchGame.hpp"
#include "support/Summary.hpp"

namespace smile {
namespace {

using namespace smile::bench;
using Clock = std::chrono::steady_clock;

constexpr int kThreads = 2;
// The middle pages of the level selection (twelve to a page): pages four and five, every
// fourth level of them.
constexpr int kFirstMiddle = 37, kLastMiddle = 60, kMiddleStep = 4;
constexpr double kProveTargetSeconds = 10;
// Leaving mid-proof waits for this at most: a few frames, not a search step.
constexpr double kCancelTargetSeconds = 0.25;
// Into the second step of the search, where its batches are longest.
constexpr auto kCancelAfterFirstStep = std::chrono::milliseconds(300);
constexpr const char* kCancelLevel = "level45";

std::string levelFile(const std::string& name) { return (std::filesystem::path(scenesDir()) / (name + ".json")).string(); }

std::vector<std::string> middleLevels() {
    std::vector<std::string> names;
    for (int level = kFirstMiddle; level <= kLastMiddle; level += kMiddleStep)
        if (auto name = levelSceneName(level); name && std::filesystem::exists(levelFile(*name))) names.push_back(*name);
    return names;
}

void Prove(benchmark::State& state, const std::string& level) {
    for (auto _ : state) {
        ProofOptions o;
        o.threads = kThreads;
        const ProofReport r = LevelProof::run(levelFile(level), o);
        if (r.verdict != ProofVerdict::Proven) state.SkipWithError(("not proven: " + r.message).c_str());
        state.SetIterationTime(r.seconds);
        state.counters["shots"] = static_cast<double>(r.solution.shots.size());
    }
}

void CancelDuring(benchmark::State& state) {
    for (auto _ : state) {
        std::atomic<bool> cancel{false};
        std::mutex m;
        std::condition_variable stepped;
        int steps = 0;
        ProofOptions o;
        o.threads = kThreads;
        o.cancel = &cancel;
        o.progress = [&](const std::string&) {
            std::lock_guard l(m);
            ++steps;
            stepped.notify_all();
        };
        Clock::time_point cancelledAt;
        ProofVerdict verdict = ProofVerdict::Proven;
        std::thread proof([&] { verdict = LevelProof::run(levelFile(kCancelLevel), o).verdict; });
        {
            std::unique_lock l(m);
            stepped.wait(l, [&] { return steps > 0; });
        }
        std::this_thread::sleep_for(kCancelAfterFirstStep);
        cancelledAt = Clock::now();
        cancel = true;
        proof.join();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - cancelledAt).count());
        if (verdict != ProofVerdict::Cancelled) state.SkipWithError("the proof ended before the cancel");
    }
}

}  // namespace
}  // namespace smile

int main(int argc, char** argv) {
    using namespace smile;
    using namespace smile::bench;
    const std::vector<std::string> levels = middleLevels();
    for (const std::string& level : levels)
        benchmark::RegisterBenchmark(("Prove/" + level).c_str(), [level](benchmark::State& s) { Prove(s, level); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kSecond);
    withRange(benchmark::RegisterBenchmark("CancelDuring", CancelDuring))
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(5)
        ->Unit(benchmark::kMillisecond);

    return runAndSummarise(argc, argv, "prove_bench", [&](const Collector& r) {
        std::vector<Row> rows;
        std::vector<double> seconds;
        for (const std::string& level : levels)
            if (auto t = r.time("Prove/" + level)) seconds.push_back(t->median);
        if (seconds.empty()) {
            rows.push_back({"proof of a middle-page level, 2 threads", "-", "-", "", "", "", "not run"});
        } else {
            std::sort(seconds.begin(), seconds.end());
            const double median = seconds[seconds.size() / 2];
            rows.push_back({"proof of a middle-page level, 2 threads (" + std::to_string(seconds.size()) + " levels)",
                            fixed(median, 1) + " s", fixed(seconds.front(), 1) + ".." + fixed(seconds.back(), 1) + " s", "", "",
                            "<= " + fixed(kProveTargetSeconds, 0) + " s", verdict(median <= kProveTargetSeconds)});
        }
        if (auto t = r.time("CancelDuring")) {
            rows.push_back({std::string("cancel to return, mid-step, ") + kCancelLevel, fixed(t->median * 1000, 0) + " ms",
                            fixed(t->min * 1000, 0) + ".." + fixed(t->max * 1000, 0) + " ms", "", "",
                            "<= " + fixed(kCancelTargetSeconds * 1000, 0) + " ms", verdict(t->median <= kCancelTargetSeconds)});
        } else {
            rows.push_back({"cancel to return, mid-step", "-", "-", "", "", "", r.error("CancelDuring").value_or("not run")});
        }
        return rows;
    });
}

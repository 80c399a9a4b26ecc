// One headless game frame next to a raw Box2D step of the same world.
//
// Each iteration loads the scene afresh, sets every dynamic body moving (and the sliding blocks
// sliding), runs two frames so every hook has seen the motion, then builds a bare Box2D world
// from the same scene definition in the game world's state and times kEpisodeFrames of each:
// game frames (physics step, every hook, delayed tasks, the GUI pass and its draw list) and raw
// b2World::Step calls. The frame time is 0.02 s, so a frame holds exactly one physics step and
// the two are counted alike. The two runs alternate which goes first, so neither always finds
// the caches cold.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/SceneDef.hpp"
#include "playfield/box_Move.hpp"
#include "support/BenchGame.hpp"
#include "support/Levels.hpp"
#include "support/RawWorld.hpp"
#include "support/Summary.hpp"

namespace {

using namespace smile;
using namespace smile::bench;
using Clock = std::chrono::steady_clock;

constexpr int kEpisodeFrames = 50;  // one second of play at one step a frame
constexpr int kWarmUpFrames = 2;
constexpr float kStirSpeed = 6.0f;  // units a second: a brisk shot, well above sleeping speed
constexpr int kRepetitions = 5;
constexpr double kMicro = 1e6;

// Targets: the game frame may cost this many raw steps.
constexpr double kTypicalRatioTarget = 1.3;
constexpr double kStressRatioTarget = 1.15;

struct SceneCase {
    std::string label;
    std::function<bool(BenchGame&)> load;
    std::function<Result<SceneDef>(const SceneLoader&)> define;
    bool slideBlocks = false;
};

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void FrameVsRaw(benchmark::State& state, const SceneCase& c) {
    std::optional<SceneDef> def;
    {
        BenchGame probe;
        auto parsed = c.define(probe.engine().loader());
        if (!parsed) {
            state.SkipWithError(parsed.error().message.c_str());
            return;
        }
        def = std::move(parsed.value());
    }
    double game = 0, raw = 0;
    std::size_t bodies = 0;
    bool rawFirst = false;
    for (auto _ : state) {
        BenchGame g;
        if (!c.load(g)) {
            state.SkipWithError("cannot load the scene");
            return;
        }
        if (c.slideBlocks) box_Move::move = true;
        stir(g.scene(), kStirSpeed);
        g.frames(kWarmUpFrames, kOneStepFrameTime);
        RawWorld world(*def);
        world.copyStateFrom(g.scene());
        bodies = world.bodyCount();

        auto runGame = [&] {
            const auto start = Clock::now();
            g.frames(kEpisodeFrames, kOneStepFrameTime);
            return secondsSince(start);
        };
        auto runRaw = [&] {
            const auto start = Clock::now();
            for (int i = 0; i < kEpisodeFrames; ++i) world.step(kOneStepFrameTime);
            return secondsSince(start);
        };
        double gameSeconds = 0, rawSeconds = 0;
        if (rawFirst) {
            rawSeconds = runRaw();
            gameSeconds = runGame();
        } else {
            gameSeconds = runGame();
            rawSeconds = runRaw();
        }
        rawFirst = !rawFirst;
        game += gameSeconds;
        raw += rawSeconds;
        state.SetIterationTime(gameSeconds / kEpisodeFrames);
    }
    const double frames = static_cast<double>(state.iterations()) * kEpisodeFrames;
    state.counters["game_us"] = game / frames * kMicro;
    state.counters["raw_us"] = raw / frames * kMicro;
    state.counters["ratio"] = raw > 0 ? game / raw : 0;
    state.counters["bodies"] = static_cast<double>(bodies);
}

std::vector<SceneCase> cases() {
    std::vector<SceneCase> out;
    auto fromFile = [](const std::string& path, bool slide, const std::string& label) {
        return SceneCase{label, [path](BenchGame& g) { return g.loadFile(path); },
                         [path](const SceneLoader& l) { return l.loadFile(path); }, slide};
    };
    auto byName = [](const std::string& name, bool slide, const std::string& label) {
        return SceneCase{label, [name](BenchGame& g) { return g.open(name); },
                         [name](const SceneLoader& l) { return l.loadByName(name); }, slide};
    };
    out.push_back(fromFile(benchScene("level50.json"), true, "typical"));
    out.push_back(fromFile(benchScene("stress200.json"), false, "stress200"));
    out.push_back(byName("sandbox", false, "sandbox"));
    if (auto real = pickRealLevel()) out.push_back(byName(*real, true, "real_" + *real));
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<SceneCase> all = cases();
    for (const SceneCase& c : all) {
        // Fewer episodes where one costs more: each benchmark stays within a few seconds.
        const int iterations = c.label == "stress200" ? 20 : 200;
        withRange(benchmark::RegisterBenchmark(("FrameVsRaw/" + c.label).c_str(),
                                               [&c](benchmark::State& s) { FrameVsRaw(s, c); }))
            ->UseManualTime()
            ->Iterations(iterations)
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMicrosecond);
    }
    return runAndSummarise(argc, argv, "frame_bench", [&all](const Collector& r) {
        std::vector<Row> rows;
        for (const SceneCase& c : all) {
            const std::string key = "FrameVsRaw/" + c.label;
            const auto game = r.counter(key, "game_us"), rawStep = r.counter(key, "raw_us"),
                       ratio = r.counter(key, "ratio");
            if (!game || !rawStep || !ratio) {
                rows.push_back({"frame " + c.label, "-", "-", "-", "-", "-", r.error(key).value_or("not run")});
                continue;
            }
            Row row{"headless frame vs Box2D step, " + c.label, amount(game->median, "us"),
                    spreadOf(*game, 1, "us"), amount(rawStep->median, "us"),
                    fixed(ratio->median, 2) + " (" + fixed(ratio->min, 2) + ".." + fixed(ratio->max, 2) + ")", "", ""};
            const std::optional<double> target = c.label == "typical"     ? std::optional<double>(kTypicalRatioTarget)
                                                  : c.label == "stress200" ? std::optional<double>(kStressRatioTarget)
                                                                           : std::nullopt;
            if (target) {
                row.target = "ratio <= " + fixed(*target, 2);
                row.verdict = verdict(ratio->median <= *target);
            }
            rows.push_back(row);
        }
        return rows;
    });
}

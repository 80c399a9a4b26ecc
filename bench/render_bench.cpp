// Frame cost of the off-screen software renderer.
//
//   LevelFrame      a level with its HUD and pause icon, as the game draws it at that size
//   SelectionFrame  the first page of the level selection screen
//   MenuFrame       a menu screen of full-screen art, buttons and labels
//   MenuScreenshot  a menu frame written to a PNG file
//
// The renderer and its caches are kept across frames, as a run keeps them; the first frames,
// which load the art, are drawn before the timing starts. Every timed frame is drawn in full,
// though the renderer skips a frame that would look as the last. Level and selection frames report the
// median and 99th percentile of the frames themselves, and how many label texts were rendered
// again during the timed frames (none: the texts do not change, so the cache must hold them).

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/api/DrawList.hpp"
#include "platform/engine/Log.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/engine/ProcessMemory.hpp"
#include "support/BenchGame.hpp"
#include "support/FrameTimes.hpp"
#include "support/Summary.hpp"

namespace {

using namespace smile;
using namespace smile::bench;
using Clock = std::chrono::steady_clock;

constexpr int kButtonCount = 5;
constexpr float kLabelHeightShare = 0.125f;
constexpr int kSceneFrames = 2;   // frames run before drawing: the scene is up, the HUD drawn
constexpr int kWarmUpRenders = 2;
constexpr int kRepetitions = 3;
constexpr int kFrames = 100;
constexpr double kP99TargetMs = 8.3;  // half a 60 Hz frame, at every size measured

DrawList menuScreen(float w, float h) {
    DrawList draws;
    draws.push_back({DrawKind::Picture, "background", {0, 0, w, h}, {}, "menu_bg", {}});
    const char* buttons[kButtonCount] = {"btn_play", "btn_help", "btn_setting", "btn_about", "btn_shop"};
    for (int i = 0; i < kButtonCount; ++i) {
        const float bh = h / (kButtonCount + 1);
        draws.push_back({DrawKind::Button, buttons[i], {w * 0.7f, bh * (i + 0.5f), w * 0.25f, bh}, {}, buttons[i], {}});
    }
    LabelStyle style;
    style.color = {255, 220, 60, 255};
    draws.push_back({DrawKind::Label, "font", {0, 0, w / 3, h * kLabelHeightShare}, "12300", {}, style});
    draws.push_back({DrawKind::Label, "font01", {2, 0, w / 3, h * kLabelHeightShare}, "12300", {}, style});
    return draws;
}

/// Draws a game screen at the size of the benchmark's arguments, frame after frame.
void GameScreenFrame(benchmark::State& state, bool level) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    BenchGame game(w, h);
    if (!(level ? game.loadFile(benchScene("level50.json")) : game.open("levelSelection"))) {
        state.SkipWithError("cannot load the scene");
        return;
    }
    game.frames(kSceneFrames);
    Log log;
    OffscreenRenderer renderer(log);
    for (int i = 0; i < kWarmUpRenders; ++i) renderer.render(game.engine().scene(), game.engine().drawList(), w, h);
    if (!renderer.renderer()) {
        state.SkipWithError("no software renderer");
        return;
    }
    const auto labelsBefore = renderer.renderer()->texts().rendersDone();
    FrameTimes times;
    for (auto _ : state) {
        renderer.redrawNext();
        const auto start = Clock::now();
        renderer.render(game.engine().scene(), game.engine().drawList(), w, h);
        const double s = std::chrono::duration<double>(Clock::now() - start).count();
        times.add(s);
        state.SetIterationTime(s);
    }
    times.report(state);
    state.counters["label_renders"] = static_cast<double>(renderer.renderer()->texts().rendersDone() - labelsBefore);
}

void LevelFrame(benchmark::State& state) { GameScreenFrame(state, true); }
void SelectionFrame(benchmark::State& state) { GameScreenFrame(state, false); }

void MenuFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Log log;
    OffscreenRenderer renderer(log);
    const DrawList draws = menuScreen(static_cast<float>(w), static_cast<float>(h));
    renderer.render(nullptr, draws, w, h);  // loads the art once, outside the timing
    for (auto _ : state) {
        renderer.redrawNext();
        renderer.render(nullptr, draws, w, h);
        benchmark::DoNotOptimize(renderer.width());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(MenuFrame)->Args({1280, 720})->Args({1920, 1080})->Unit(benchmark::kMillisecond);

void MenuScreenshot(benchmark::State& state) {
    Log log;
    OffscreenRenderer renderer(log);
    const DrawList draws = menuScreen(1280, 720);
    const std::string path = "/tmp/smile-render-bench.png";
    for (auto _ : state) {
        renderer.redrawNext();
        renderer.render(nullptr, draws, 1280, 720);
        benchmark::DoNotOptimize(renderer.savePng(path).ok());
    }
}
BENCHMARK(MenuScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    returnLargeBlocksToTheSystem();
    for (auto [name, fn] : {std::pair{"LevelFrame", &LevelFrame}, std::pair{"SelectionFrame", &SelectionFrame}})
        withRange(benchmark::RegisterBenchmark(name, fn))
            ->Args({1280, 720})
            ->Args({2560, 1440})
            ->UseManualTime()
            ->Iterations(kFrames)
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond);
    return runAndSummarise(argc, argv, "render_bench", [](const Collector& r) {
        std::vector<Row> rows;
        for (const char* screen : {"LevelFrame", "SelectionFrame"})
            for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}}) {
                const std::string size = std::to_string(w) + "x" + std::to_string(h);
                const std::string key = std::string(screen) + "/" + std::to_string(w) + "/" + std::to_string(h);
                const std::string figure = std::string(screen == std::string("LevelFrame") ? "level with HUD" : "selection page") +
                                           ", offscreen software, " + size;
                const auto p50 = r.counter(key, "p50_ms"), p99 = r.counter(key, "p99_ms"),
                           labels = r.counter(key, "label_renders");
                if (!p50 || !p99) {
                    rows.push_back({figure, "-", "-", "-", "-", "-", r.error(key).value_or("not run")});
                    continue;
                }
                rows.push_back({figure + ", median frame", amount(p50->median, "ms"), spreadOf(*p50, 1, "ms"), "", "", "", ""});
                Row p{figure + ", p99 frame", amount(p99->median, "ms"), spreadOf(*p99, 1, "ms"), "", "", "", ""};
                p.target = "<= " + fixed(kP99TargetMs, 1) + " ms";
                p.verdict = verdict(p99->median <= kP99TargetMs);
                rows.push_back(p);
                if (labels)
                    rows.push_back({figure + ", label texts rendered again", fixed(labels->max, 0), "", "", "", "0",
                                    verdict(labels->max == 0)});
            }
        return rows;
    });
}

// Frame cost of the off-screen software renderer: a menu screen of full-screen art, buttons and
// labels, at common screen sizes. The renderer and its caches are kept across iterations, as a
// screenshot run keeps them.

#include <benchmark/benchmark.h>

#include <string>

#include "platform/DrawList.hpp"
#include "platform/Log.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"

namespace {

using namespace smile;

constexpr int kButtonCount = 5;
constexpr float kLabelHeightShare = 0.125f;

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

void MenuFrame(benchmark::State& state) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Log log;
    OffscreenRenderer renderer(log);
    const DrawList draws = menuScreen(static_cast<float>(w), static_cast<float>(h));
    renderer.render(nullptr, draws, w, h);  // loads the art once, outside the timing
    for (auto _ : state) {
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
        renderer.render(nullptr, draws, 1280, 720);
        benchmark::DoNotOptimize(renderer.savePng(path).ok());
    }
}
BENCHMARK(MenuScreenshot)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

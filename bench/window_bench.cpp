// Frame cost of the game window's software renderer (run it under Xvfb, as scripts/bench.sh
// does): a level with its HUD and the first selection page, drawn and presented through
// Window::present at 1280x720 and 2560x1440.
//
// Presents are spaced a frame apart, outside the timing, so neither SDL's vsync stand-in nor
// the window's own pacing ever waits inside a timed present: what is timed is drawing and
// showing the frame. The game runs a frame between presents (untimed) with the level's bodies
// set moving, so every frame shows something new; the selection page, which does not move, is
// drawn and sent whole every frame all the same. Also checks that the software path keeps SDL
// off the GL stack.

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "platform/engine/Log.hpp"
#include "platform/sdl/Window.hpp"
#include "platform/engine/ProcessMemory.hpp"
#include "support/BenchGame.hpp"
#include "support/FrameTimes.hpp"
#include "support/Summary.hpp"

namespace {

using namespace smile;
using namespace smile::bench;
using Clock = std::chrono::steady_clock;

constexpr int kSceneFrames = 2;
constexpr int kWarmUpPresents = 2;
constexpr int kFrames = 600;  // ten seconds of frames: a p99 of six hundred, not of sixty
constexpr int kRepetitions = 3;
// A little over one 60 Hz frame: a present this long after the last never waits.
constexpr auto kPresentSpacing = std::chrono::milliseconds(18);
constexpr double kP99TargetMs = 8.3;  // half a 60 Hz frame, at every size measured
constexpr float kStirSpeed = 4;  // units a second: the balls cross the screen in a few seconds

bool framebufferAccelerationOff() {
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    return hint && std::strcmp(hint, "0") == 0;
}

/// Fails this repetition with `why`, after as many (untimed) iterations as the others take: the
/// benchmark library checks that every repetition ran the same count before it looks for
/// errors, and aborts the whole program (status 134) with the reason lost when one did not.
void failRepetition(benchmark::State& state, const std::string& why) {
    for (auto _ : state) state.SetIterationTime(0);
    state.SkipWithError(why.c_str());
}

void WindowFrame(benchmark::State& state, bool level) {
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    Log log;
    auto opened = Window::open("Smile Shot bench", w, h, false, log);
    if (!opened) return failRepetition(state, "no window (run under Xvfb): " + opened.error().message);
    Window& window = *opened.value();
    if (!window.software()) return failRepetition(state, "the window did not take the software renderer");
    if (window.width() != w || window.height() != h)
        return failRepetition(state, "the window is " + std::to_string(window.width()) + "x" +
                                         std::to_string(window.height()) + ", not as asked (give Xvfb a larger screen)");
    // As the game runs it: pictures read ahead through the window.
    BenchGame game(w, h, true, &window.pictures());
    if (!(level ? game.loadFile(benchScene("level50.json")) : game.open("levelSelection")))
        return failRepetition(state, "cannot load the scene");
    game.frames(kSceneFrames);
    if (level) stir(game.scene(), kStirSpeed);
    InputState input;
    auto lastPresent = Clock::now();
    for (int i = 0; i < kWarmUpPresents; ++i) {
        window.pollEvents(input);
        window.present(game.engine().scene(), game.engine().drawList());
        lastPresent = Clock::now();
    }
    FrameTimes times;
    for (auto _ : state) {
        window.pollEvents(input);
        game.frames(1);
        if (!level) window.redrawNext();
        std::this_thread::sleep_until(lastPresent + kPresentSpacing);
        const auto start = Clock::now();
        window.present(game.engine().scene(), game.engine().drawList());
        lastPresent = Clock::now();
        const double s = std::chrono::duration<double>(lastPresent - start).count();
        times.add(s);
        state.SetIterationTime(s);
    }
    times.report(state);
    state.counters["gl_off"] = framebufferAccelerationOff() ? 1 : 0;
}

void LevelWindowFrame(benchmark::State& state) { WindowFrame(state, true); }
void SelectionWindowFrame(benchmark::State& state) { WindowFrame(state, false); }

}  // namespace

int main(int argc, char** argv) {
    returnLargeBlocksToTheSystem();
    // The window takes the software path when the driver is named, as a player would name it.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    for (auto [name, fn] : {std::pair{"LevelWindowFrame", &LevelWindowFrame},
                            std::pair{"SelectionWindowFrame", &SelectionWindowFrame}})
        withRange(benchmark::RegisterBenchmark(name, fn))
            ->Args({1280, 720})
            ->Args({2560, 1440})
            ->UseManualTime()
            ->Iterations(kFrames)
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond);
    return runAndSummarise(argc, argv, "window_bench", [](const Collector& r) {
        std::vector<Row> rows;
        bool glChecked = false, glOff = true;
        for (const char* screen : {"LevelWindowFrame", "SelectionWindowFrame"})
            for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}}) {
                const std::string size = std::to_string(w) + "x" + std::to_string(h);
                const std::string key = std::string(screen) + "/" + std::to_string(w) + "/" + std::to_string(h);
                const std::string figure =
                    std::string(screen == std::string("LevelWindowFrame") ? "level with HUD" : "selection page") +
                    ", window software (Xvfb), " + size;
                const auto p50 = r.counter(key, "p50_ms"), p99 = r.counter(key, "p99_ms"), gl = r.counter(key, "gl_off");
                if (!p50 || !p99) {
                    rows.push_back({figure, "-", "-", "-", "-", "-", r.error(key).value_or("not run")});
                    continue;
                }
                if (gl) {
                    glChecked = true;
                    glOff = glOff && gl->min == 1;
                }
                rows.push_back({figure + ", median frame", amount(p50->median, "ms"), spreadOf(*p50, 1, "ms"), "", "", "", ""});
                Row p{figure + ", p99 frame (worst repetition)", amount(p99->max, "ms"), spreadOf(*p99, 1, "ms"), "", "", "", ""};
                p.target = "<= " + fixed(kP99TargetMs, 1) + " ms";
                // Judged on the worst repetition.
                p.verdict = verdict(p99->max <= kP99TargetMs);
                rows.push_back(p);
            }
        if (glChecked)
            rows.push_back({"SDL_HINT_FRAMEBUFFER_ACCELERATION with the software renderer", glOff ? "\"0\"" : "not \"0\"",
                            "", "", "", "\"0\"", verdict(glOff)});
        return rows;
    });
}

// Whole-process start-up and level load, with peak resident memory.
//
//   MenuWindow    the game as a player starts it (the command line, save folder, window with
//                 the software renderer, Main_Menu) until its first frame is presented: this
//                 program, started again as a child, runs smileshot's own entry point and ends
//                 the process right after the first SDL_RenderPresent (see below).
//   MenuHeadless  `smileshot --headless --scene Main_Menu` running one frame, start to exit.
//   LevelLoad     a fresh process on the loading screen, timed from the background load of a
//                 level to the end of drawing the level's first frame with the software
//                 renderer, the way the window runs it (background loads polled each frame).
//                 Drawn off-screen, so no 60 Hz pacing adds to the time; the window variant
//                 is run too, for its memory.
//
// Each figure is the median and range over several child processes; peak resident memory is
// the children's largest ru_maxrss.
//
// A child reports its own figure on standard output; the parent times and reaps it (wait4).

#include <benchmark/benchmark.h>

#include <SDL2/SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/AppCommands.hpp"
#include "app/LevelRange.hpp"
#include "frontend/levelSelection.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"
#include "platform/sdl/Window.hpp"
#include "support/BenchGame.hpp"
#include "support/FrameTimes.hpp"
#include "support/Levels.hpp"
#include "support/Summary.hpp"

extern char** environ;

namespace {

bool exitAfterFirstPresent = false;

}  // namespace

// This program's own SDL_RenderPresent, which the window's code links to ahead of SDL's: it
// presents through SDL's, then ends a menu child there. It stands in for a command-line flag
// the game does not have.
extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (exitAfterFirstPresent) _exit(0);
}

namespace {

using namespace smile;
using namespace smile::bench;
using Clock = std::chrono::steady_clock;

constexpr const char* kChildMenu = "--child-menu";
constexpr const char* kChildLevel = "--child-level";
constexpr const char* kChildSession = "--child-session";
// Frames a session shows each screen for before going on.
constexpr int kSessionScreenFrames = 30;
constexpr int kChildStarts = 12;
constexpr int kLoadFramesMost = 600;  // a load that takes ten seconds has failed
constexpr double kKilobyte = 1024;
constexpr double kStartTargetMs = 100;
constexpr double kLoadTargetMs = 30;
constexpr double kMemoryTargetMb = 64;

std::string selfPath() { return std::filesystem::read_symlink("/proc/self/exe").string(); }

struct ChildRun {
    double seconds = 0;
    double peakMb = 0;
    bool ok = false;
    std::string out;
};

/// Starts a process, collects its standard output, waits for it and reads its resources.
ChildRun spawn(const std::vector<std::string>& args) {
    ChildRun run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = Clock::now();
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        return run;
    }
    char buffer[4096];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) run.out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run.peakMb = static_cast<double>(usage.ru_maxrss) / kKilobyte;  // ru_maxrss is in kilobytes
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

/// A fresh save folder for the children, made once and shared, so every timed start finds it
/// as a returning player's.
const std::string& saveDir() {
    static const std::string dir = [] {
        char name[] = "/tmp/smile-bench-XXXXXX";
        return mkdtemp(name) ? std::string(name) : std::string();
    }();
    return dir;
}

/// Runs `args` kChildStarts times after one untimed start, timing each from the child's own
/// report (`fromChild`) or from the outside.
void childStarts(benchmark::State& state, const std::vector<std::string>& args, bool fromChild) {
    if (saveDir().empty()) {
        state.SkipWithError("cannot make a save folder under /tmp");
        return;
    }
    if (!spawn(args).ok) {
        state.SkipWithError("the child failed (for the window: run under Xvfb)");
        return;
    }
    FrameTimes times;
    double peak = 0;
    for (auto _ : state) {
        const ChildRun run = spawn(args);
        if (!run.ok) {
            state.SkipWithError("a child failed");
            return;
        }
        const double s = fromChild ? std::strtod(run.out.c_str(), nullptr) : run.seconds;
        times.add(s);
        peak = std::max(peak, run.peakMb);
        state.SetIterationTime(s);
    }
    times.report(state);
    state.counters["peak_rss_mb"] = peak;
}

void MenuWindow(benchmark::State& state) {
    childStarts(state, {selfPath(), kChildMenu, "--save-dir", saveDir()}, false);
}

void MenuHeadless(benchmark::State& state) {
    const std::string binary = (std::filesystem::path(selfPath()).parent_path() / "smileshot").string();
    const std::string script = saveDir() + "/one_frame.txt";
    std::ofstream(script) << "frames 1\n";
    if (!std::filesystem::exists(binary)) {
        state.SkipWithError("build smileshot first");
        return;
    }
    childStarts(state, {binary, "--headless", "--scene", "Main_Menu", "--script", script}, false);
}

void LevelLoad(benchmark::State& state, const std::string& level, const char* how) {
    childStarts(state, {selfPath(), kChildLevel, level, how}, true);
}

/// A player's first minute, for its peak memory: main menu, selection, a level through the
/// loading screen, the selection again, the next level.
void Session(benchmark::State& state) { childStarts(state, {selfPath(), kChildSession}, false); }

// ---- children ---------------------------------------------------------------------------

int menuChild(int argc, char** argv) {
    exitAfterFirstPresent = true;
    std::vector<char*> args{const_cast<char*>("smileshot")};
    for (int i = 2; i < argc; ++i) args.push_back(argv[i]);
    runApp(static_cast<int>(args.size()), args.data());
    return 1;  // the first present ends the process; getting here means there was none
}

/// Prints the seconds from the background load of `level` (or, `fromShown`, from the end of
/// the loading screen's first frame) to the end of the level's first frame.
int levelChild(const std::string& level, bool window, bool fromShown) {
    const std::optional<int> number = levelNumberFromScene(level);
    if (!number) return 2;
    constexpr int kWidth = 1280, kHeight = 720;
    Log log;
    std::unique_ptr<Window> shown;
    std::unique_ptr<OffscreenRenderer> offscreen;
    if (window) {
        auto opened = Window::open("Smile Shot", kWidth, kHeight, false, log);
        if (!opened) return 3;
        shown = std::move(opened.value());
    } else {
        offscreen = std::make_unique<OffscreenRenderer>(log);
    }
    // As the window runs it: the level's sprites are read on the loading thread.
    BenchGame game(kWidth, kHeight, false, shown ? &shown->pictures() : offscreen->pictures());
    levelSelection::levelLoadNumber = *number;
    // The loading screen asks for the level in the background when it is created.
    if (!game.open("loadLevels")) return 2;
    InputState input;
    auto start = Clock::now();
    for (int f = 0; f < kLoadFramesMost; ++f) {
        if (shown) shown->pollEvents(input);
        game.frames(1);
        const Scene* scene = game.engine().scene();
        if (shown)
            shown->present(scene, game.engine().drawList());
        else
            offscreen->render(scene, game.engine().drawList(), kWidth, kHeight);
        if (scene && scene->name() == level) {
            std::printf("%.9f\n", std::chrono::duration<double>(Clock::now() - start).count());
            std::fflush(stdout);
            return 0;
        }
        if (fromShown && f == 0) start = Clock::now();
    }
    return 1;
}

/// Shows each screen of a short session off-screen with the software renderer; exits 0 when
/// every screen came up.
int sessionChild() {
    constexpr int kWidth = 1280, kHeight = 720;
    Log log;
    OffscreenRenderer offscreen(log);
    BenchGame game(kWidth, kHeight, false, offscreen.pictures());
    auto show = [&](int frames) {
        for (int f = 0; f < frames; ++f) {
            game.frames(1);
            offscreen.render(game.engine().scene(), game.engine().drawList(), kWidth, kHeight);
        }
        return game.engine().scene() != nullptr;
    };
    auto play = [&](int level) {
        levelSelection::levelLoadNumber = level;
        return game.open("loadLevels") && show(kSessionScreenFrames) &&
               game.engine().scene()->name() == LevelRange::sceneName(level - 1);
    };
    const bool ok = game.open("Main_Menu") && show(kSessionScreenFrames) && game.open("levelSelection") &&
                    show(kSessionScreenFrames) && play(1) && game.open("levelSelection") &&
                    show(kSessionScreenFrames) && play(2);
    return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], kChildMenu) == 0) return menuChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], kChildSession) == 0) return sessionChild();
    if (argc >= 4 && std::strcmp(argv[1], kChildLevel) == 0)
        return levelChild(argv[2], std::strcmp(argv[3], "window") == 0, std::strcmp(argv[3], "shown") == 0);

    // The window takes the software path when the driver is named; the children inherit it.
    setenv("SDL_RENDER_DRIVER", "software", 1);
    const std::optional<std::string> level = pickRealLevel();
    auto add = [](const std::string& name, auto fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->UseManualTime()
            ->Iterations(kChildStarts)
            ->Unit(benchmark::kMillisecond);
    };
    add("MenuWindow", MenuWindow);
    add("MenuHeadless", MenuHeadless);
    if (level) {
        add("LevelLoad/offscreen", [level](benchmark::State& s) { LevelLoad(s, *level, "offscreen"); });
        add("LevelLoad/shown", [level](benchmark::State& s) { LevelLoad(s, *level, "shown"); });
        add("LevelLoad/window", [level](benchmark::State& s) { LevelLoad(s, *level, "window"); });
    }
    add("Session", Session);
    const int status = runAndSummarise(argc, argv, "startup_bench", [&](const Collector& r) {
        std::vector<Row> rows;
        double windowPeak = 0;
        auto figure = [&](const std::string& key, const std::string& what, std::optional<double> targetMs,
                          bool windowMemory) {
            const auto p50 = r.counter(key, "p50_ms"), lo = r.counter(key, "min_ms"), hi = r.counter(key, "max_ms"),
                       rss = r.counter(key, "peak_rss_mb");
            if (!p50 || !lo || !hi || !rss) {
                rows.push_back({what, "-", "-", "-", "-", "-", r.error(key).value_or("not run")});
                return;
            }
            Row row{what, amount(p50->median, "ms"), amount(lo->median, "") + ".." + amount(hi->median, "ms"), "", "",
                    "", ""};
            if (targetMs) {
                row.target = "<= " + fixed(*targetMs, 0) + " ms median";
                row.verdict = verdict(p50->median <= *targetMs);
            }
            rows.push_back(row);
            rows.push_back({what + ", peak resident memory", amount(rss->median, "MB"), "", "", "", "", ""});
            if (windowMemory) windowPeak = std::max(windowPeak, rss->median);
        };
        figure("MenuWindow", "start-up to first presented frame, Main_Menu, window software (Xvfb), whole process",
               kStartTargetMs, true);
        figure("MenuHeadless", "start-up to exit, Main_Menu, one headless frame, whole process", std::nullopt, false);
        if (level) {
            figure("LevelLoad/offscreen", "level load " + *level + ", background load to first frame drawn, software",
                   kLoadTargetMs, true);
            figure("LevelLoad/shown",
                   "level load " + *level + ", loading screen shown (its first frame drawn) to the level's first frame, software",
                   std::nullopt, true);
            figure("LevelLoad/window", "level load " + *level + " in the window (60 Hz paced), software (Xvfb)",
                   std::nullopt, true);
        }
        figure("Session", "session: menu, selection, level 1, selection, level 2, off-screen software", std::nullopt,
               true);
        if (windowPeak > 0)
            rows.push_back({"peak resident memory, software renderer (largest of the runs above)",
                            amount(windowPeak, "MB"), "", "", "", "<= " + fixed(kMemoryTargetMb, 0) + " MB",
                            verdict(windowPeak <= kMemoryTargetMb)});
        return rows;
    });
    if (!saveDir().empty()) std::filesystem::remove_all(saveDir());
    return status;
}

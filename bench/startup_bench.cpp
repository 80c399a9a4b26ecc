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

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/AppCommands.hpp"
#include "app/LevelRange.hpp"
#include "frontend/levelSelection.hpp"
#include "platform/engine/SqliteStore.hpp"
#include "platform/sdl/GlProbe.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"
#include "platform/sdl/SavePath.hpp"
#include "platform/sdl/Window.hpp"
#include "platform/engine/ProcessMemory.hpp"
#include "support/BenchGame.hpp"
#include "support/FrameTimes.hpp"
#include "support/Levels.hpp"
#include "support/PlayerWindow.hpp"
#include "support/Summary.hpp"

extern char** environ;

namespace {

bool exitAfterFirstPresent = false;
// When the last frame went to the display (a player's tap is timed to the frame it brings).
std::chrono::steady_clock::time_point lastPresent{};

}  // namespace

// This program's own SDL_RenderPresent, which the window's code links to ahead of SDL's: it
// presents through SDL's, then ends a menu child there. It stands in for a command-line flag
// the game does not have.
extern "C" void SDL_RenderPresent(SDL_Renderer* renderer) {
    using Present = void (*)(SDL_Renderer*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    lastPresent = std::chrono::steady_clock::now();
    if (exitAfterFirstPresent) _exit(0);
}

namespace {

using namespace smile;
using namespace smile::bench;
using Clock = std::chrono::steady_clock;

constexpr const char* kChildMenu = "--child-menu";
constexpr const char* kChildLevel = "--child-level";
constexpr const char* kChildSession = "--child-session";
constexpr const char* kChildTap = "--child-tap";
constexpr const char* kChildTapWindow = "--child-tap-window";
constexpr const char* kChildIdle = "--child-idle";
// A screen left alone: shown this many frames first (a level's bodies come to rest), then its
// processor time taken over as many more, at the window's 60 a second.
constexpr int kIdleSettleFrames = 120;
constexpr int kIdleFrames = 300;
constexpr int kIdleStarts = 3;
constexpr double kIdleTargetPercent = 1.5;
constexpr double kIdleMenuTargetPercent = 1.0;
// Frames the selection page is shown before its button is tapped, at 60 a second: a quarter
// of a second, quicker than any player taps, and its pictures are all in.
constexpr int kSettleFrames = 15;
constexpr auto kSettleFrameTime = std::chrono::microseconds(16667);
// Frames (at the window's 60 a second) a session shows each screen for before going on, each
// selection page before its arrow is tapped again, and the exit dialog before its yes.
constexpr int kSessionScreenFrames = 30;
constexpr int kSessionPageFrames = 30;
constexpr int kDialogFrames = 15;
constexpr int kChildStarts = 12;
// A session child runs for seconds; fewer of them say enough about its peak.
constexpr int kSessionStarts = 3;
// A load that takes this long has failed. Time, not frames: a loading screen that does not
// change is not drawn again, so its frames take next to nothing when not paced.
constexpr auto kLoadMost = std::chrono::seconds(10);
constexpr double kKilobyte = 1024;
constexpr double kStartTargetMs = 60;
constexpr double kLoadTargetMs = 30;
constexpr double kLargeLoadTargetMs = 45;
constexpr double kMemoryTargetMb = 56;
constexpr double kLargeMemoryTargetMb = 110;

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

constexpr const char* kSaveDirVariable = "SMILE_BENCH_SAVE_DIR";

/// A fresh save folder for the children, made once by the parent and shared (the children
/// find it in kSaveDirVariable), so every timed start finds it as a returning player's.
const std::string& saveDir() {
    static const std::string dir = [] {
        if (const char* given = std::getenv(kSaveDirVariable); given && *given) return std::string(given);
        char name[] = "/tmp/smile-bench-XXXXXX";
        if (!mkdtemp(name)) return std::string();
        setenv(kSaveDirVariable, name, 1);
        return std::string(name);
    }();
    return dir;
}

/// The figure a child printed on its last line (the game's log lines come before it).
double lastFigure(const std::string& out) {
    std::size_t end = out.find_last_not_of('\n');
    if (end == std::string::npos) return 0;
    const std::size_t begin = out.rfind('\n', end);
    return std::strtod(out.c_str() + (begin == std::string::npos ? 0 : begin + 1), nullptr);
}

/// Runs `args` `starts` times after one untimed start, timing each from the child's own
/// report (`fromChild`) or from the outside. A child that fails is counted (failed_children)
/// and leaves the figures; its row fails.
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
    int failed = 0;
    for (auto _ : state) {
        const ChildRun run = spawn(args);
        if (!run.ok) {
            ++failed;
            state.SetIterationTime(run.seconds);
            continue;
        }
        const double s = fromChild ? lastFigure(run.out) : run.seconds;
        times.add(s);
        peak = std::max(peak, run.peakMb);
        state.SetIterationTime(s);
    }
    times.report(state);
    state.counters["peak_rss_mb"] = peak;
    state.counters["failed_children"] = failed;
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

void LevelTap(benchmark::State& state, const std::string& level) {
    childStarts(state, {selfPath(), kChildTap, level}, true);
}

/// The share of a core a screen left alone costs, as `fromChild` figures (see idleChild).
void Idle(benchmark::State& state, const std::string& scene) {
    childStarts(state, {selfPath(), kChildIdle, scene}, true);
}

void LevelTapWindow(benchmark::State& state, const std::string& level, int width, int height) {
    childStarts(state, {selfPath(), kChildTapWindow, level, std::to_string(width), std::to_string(height)}, true);
}

/// A player's session, for its peak memory: the main menu, every selection page with a level
/// played from each, the main menu again, in a window of the given size.
void Session(benchmark::State& state, int width, int height) {
    childStarts(state, {selfPath(), kChildSession, std::to_string(width), std::to_string(height)}, false);
}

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
    const auto giveUp = start + kLoadMost;
    for (int f = 0; Clock::now() < giveUp; ++f) {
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

/// Prints the seconds from the frame that takes a tap on the level's button of its selection
/// page to the end of drawing the level's first frame, off-screen with the software renderer:
/// the loading screen, whose picture the game has never drawn, comes up (its picture read
/// while the page was shown), the level loads behind it.
int tapChild(const std::string& level) {
    const std::optional<int> number = levelNumberFromScene(level);
    if (!number) return 2;
    constexpr int kWidth = 1280, kHeight = 720;
    Log log;
    OffscreenRenderer offscreen(log);
    BenchGame game(kWidth, kHeight, false, offscreen.pictures());
    // The level before it completed: its page opens, the level unlocked.
    game.store().set(kSavedLevelKey, *number - 1);
    auto frame = [&] {
        game.frames(1);
        offscreen.render(game.engine().scene(), game.engine().drawList(), kWidth, kHeight);
    };
    if (!game.open("levelSelection")) return 2;
    for (int f = 0; f < kSettleFrames; ++f) {
        frame();
        std::this_thread::sleep_for(kSettleFrameTime);
    }
    char name[16];
    std::snprintf(name, sizeof name, "level%02d", *number);
    const auto& draws = game.engine().drawList();
    const auto button = std::find_if(draws.begin(), draws.end(), [&name](const DrawEntry& d) {
        return d.kind == DrawKind::Button && d.name == name;
    });
    if (button == draws.end()) return 4;
    game.shootAt(button->rect.x + button->rect.w / 2, button->rect.y + button->rect.h / 2);
    const auto start = Clock::now();
    while (Clock::now() < start + kLoadMost) {
        frame();
        const Scene* scene = game.engine().scene();
        if (scene && scene->name() == level) {
            std::printf("%.9f\n", std::chrono::duration<double>(Clock::now() - start).count());
            std::fflush(stdout);
            return 0;
        }
    }
    return 1;
}

/// Progress as a player who has played up to `level` has it, written to the save folder.
bool setProgress(const std::string& dir, int level) {
    Log log;
    auto store = SqliteStore::open(dir + "/" + kStoreFileName, log);
    if (!store) return false;
    (*store)->set(kSavedLevelKey, level);
    return true;
}

WindowOptions playerOptions(int width, int height) {
    WindowOptions o;
    o.saveDir = saveDir();
    o.width = width;
    o.height = height;
    return o;
}

/// A player's session in the game's own window loop, for its peak memory: the main menu, Play,
/// the selection (opening on the last page, every level won), the back arrow tapped through
/// every page to the first, its first level, back out of it to the selection.
int sessionChild(int width, int height) {
    if (!setProgress(saveDir(), kLastLevel)) return 2;
    PlayerWindow p;
    if (!p.open(playerOptions(width, height))) return 3;
    if (!p.steps(kSessionScreenFrames) || !p.tap("play") || !p.untilScene(kSelectionScene) ||
        !p.steps(kSessionScreenFrames))
        return 1;
    for (int page = 1; page < levelSelection::kPages; ++page)
        if (!p.tap("backArrow") || !p.steps(kSessionPageFrames)) return 1;
    const std::string first = levelSelection::levelStyleName(kFirstLevel);
    const std::string level = LevelRange::sceneName(kFirstLevel - 1);
    if (!p.tap(first) || !p.untilScene(level) || !p.steps(kSessionScreenFrames)) return 1;
    // Out through the exit dialog the game's back opens.
    if (!p.back() || !p.steps(kDialogFrames) || !p.tap("yes") || !p.untilScene(kSelectionScene) ||
        !p.steps(kSessionScreenFrames))
        return 1;
    return 0;
}

/// Processor seconds this process (every thread of it) has used.
double processorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

/// Prints the share of a core (1 = a whole core) the game takes while `scene` is shown and
/// left alone at 1280x720, sound on, every thread counted.
int idleChild(const std::string& scene) {
    if (!setProgress(saveDir(), kLastLevel)) return 2;
    WindowOptions o = playerOptions(1280, 720);
    o.scene = scene;
    PlayerWindow p;
    if (!p.open(o) || !p.steps(kIdleSettleFrames)) return 3;
    const double cpu = processorSeconds();
    const auto start = Clock::now();
    if (!p.steps(kIdleFrames)) return 1;
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.9f\n", (processorSeconds() - cpu) / wall);
    std::fflush(stdout);
    return 0;
}

/// Prints the seconds from a player's tap (the button let go) on `level`'s tile of its
/// selection page, shown kSettleFrames, to the level's first frame presented in the window.
int tapWindowChild(const std::string& level, int width, int height) {
    const std::optional<int> number = levelNumberFromScene(level);
    if (!number || !setProgress(saveDir(), *number - 1)) return 2;
    WindowOptions o = playerOptions(width, height);
    o.scene = kSelectionScene;
    PlayerWindow p;
    if (!p.open(o) || !p.steps(kSettleFrames)) return 3;
    if (!p.pressOn(levelSelection::levelStyleName(*number))) return 4;
    const auto tapped = Clock::now();
    p.release();
    if (!p.until([&] { return p.sceneName() == level && lastPresent > tapped; })) return 1;
    std::printf("%.9f\n", std::chrono::duration<double>(lastPresent - tapped).count());
    std::fflush(stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    returnLargeBlocksToTheSystem();
    // As the game's main(): the children's windows ask a copy of this program for the renderer.
    if (const auto answered = glProbe::answerIfAsked(argc, argv)) return *answered;
    glProbe::enable();
    if (argc >= 2 && std::strcmp(argv[1], kChildMenu) == 0) return menuChild(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], kChildTap) == 0) return tapChild(argv[2]);
    if (argc >= 4 && std::strcmp(argv[1], kChildSession) == 0) return sessionChild(std::atoi(argv[2]), std::atoi(argv[3]));
    if (argc >= 3 && std::strcmp(argv[1], kChildIdle) == 0) return idleChild(argv[2]);
    if (argc >= 5 && std::strcmp(argv[1], kChildTapWindow) == 0)
        return tapWindowChild(argv[2], std::atoi(argv[3]), std::atoi(argv[4]));
    if (argc >= 4 && std::strcmp(argv[1], kChildLevel) == 0)
        return levelChild(argv[2], std::strcmp(argv[3], "window") == 0, std::strcmp(argv[3], "shown") == 0);

    // The children start as a player's game does: the renderer chosen by the window's own
    // check, sound on (SDL's disk driver stands in for a sound card).
    unsetenv("SDL_RENDER_DRIVER");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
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
        add("LevelTap", [level](benchmark::State& s) { LevelTap(s, *level); });
        for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}})
            add("LevelTapWindow/" + std::to_string(w) + "x" + std::to_string(h),
                [level, w = w, h = h](benchmark::State& s) { LevelTapWindow(s, *level, w, h); });
    }
    const std::vector<std::string> idleScenes = {level.value_or(kMainMenuScene), kMainMenuScene, kSelectionScene};
    for (const std::string& scene : idleScenes)
        benchmark::RegisterBenchmark(("Idle/" + scene).c_str(), [scene](benchmark::State& s) { Idle(s, scene); })
            ->UseManualTime()
            ->Iterations(kIdleStarts)
            ->Unit(benchmark::kMillisecond);
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{2560, 1440}})
        benchmark::RegisterBenchmark(("Session/" + std::to_string(w) + "x" + std::to_string(h)).c_str(),
                                     [w = w, h = h](benchmark::State& s) { Session(s, w, h); })
            ->UseManualTime()
            ->Iterations(kSessionStarts)
            ->Unit(benchmark::kMillisecond);
    const int status = runAndSummarise(argc, argv, "startup_bench", [&](const Collector& r) {
        std::vector<Row> rows;
        // The peak memory of the software renderer at each size, and whether every child of the
        // rows it is taken from ran.
        struct Peak {
            double mb = 0;
            bool allRan = true;
        };
        Peak small, large;
        auto figure = [&](const std::string& key, const std::string& what, std::optional<double> targetMs,
                          Peak* peak) {
            const auto p50 = r.counter(key, "p50_ms"), lo = r.counter(key, "min_ms"), hi = r.counter(key, "max_ms"),
                       rss = r.counter(key, "peak_rss_mb"), failed = r.counter(key, "failed_children");
            if (!p50 || !lo || !hi || !rss) {
                rows.push_back({what, "-", "-", "-", "-", "-", "FAILED: " + r.error(key).value_or("not run")});
                if (peak) peak->allRan = false;
                return;
            }
            const int failures = failed ? static_cast<int>(failed->median) : 0;
            Row row{what, amount(p50->median, "ms"), amount(lo->median, "") + ".." + amount(hi->median, "ms"), "", "",
                    "", ""};
            if (targetMs) {
                row.target = "<= " + fixed(*targetMs, 0) + " ms median";
                row.verdict = verdict(p50->median <= *targetMs);
            }
            if (failures > 0) row.verdict = "FAILED: " + std::to_string(failures) + " children failed";
            rows.push_back(row);
            rows.push_back({what + ", peak resident memory", amount(rss->median, "MB"), "", "", "", "", ""});
            if (peak) {
                peak->mb = std::max(peak->mb, rss->median);
                peak->allRan = peak->allRan && failures == 0;
            }
        };
        figure("MenuWindow", "start-up to first presented frame, Main_Menu, window software (Xvfb), whole process",
               kStartTargetMs, &small);
        figure("MenuHeadless", "start-up to exit, Main_Menu, one headless frame, whole process", std::nullopt, nullptr);
        if (level) {
            figure("LevelTapWindow/1280x720",
                   "level load " + *level + ", tap on its tile (page shown 0.25 s) to its first frame presented in the window, 1280x720",
                   kLoadTargetMs, &small);
        figure("LevelTapWindow/2560x1440",
                   "level load " + *level + ", tap on its tile (page shown 0.25 s) to its first frame presented in the window, 2560x1440",
                   kLargeLoadTargetMs, &large);
        figure("LevelTap",
                   "level load " + *level + ", tap on its button to its first frame drawn off-screen (no 60 Hz frames), software",
                   std::nullopt, &small);
            figure("LevelLoad/offscreen", "level load " + *level + ", background load to first frame drawn, software",
                   std::nullopt, &small);
            figure("LevelLoad/shown",
                   "level load " + *level + ", loading screen shown (its first frame drawn) to the level's first frame, software",
                   std::nullopt, &small);
            figure("LevelLoad/window", "level load " + *level + " in the window (60 Hz paced), software (Xvfb)",
                   std::nullopt, &small);
        }
        // An idle child's figure is a share of a core, carried as its "seconds".
        for (const std::string& scene : idleScenes) {
            const std::string key = "Idle/" + scene;
            const std::string what = "processor while " + scene + " is left alone (nothing moving), 1280x720 window, sound on";
            const auto p50 = r.counter(key, "p50_ms"), lo = r.counter(key, "min_ms"), hi = r.counter(key, "max_ms"),
                       failed = r.counter(key, "failed_children");
            if (!p50 || !lo || !hi) {
                rows.push_back({what, "-", "-", "-", "-", "-", "FAILED: " + r.error(key).value_or("not run")});
                continue;
            }
            constexpr double kMsToPercent = 0.1;  // a share of 0.01 is 10 "ms", 1%
            const double target = scene == kMainMenuScene ? kIdleMenuTargetPercent : kIdleTargetPercent;
            Row row{what, fixed(p50->median * kMsToPercent, 2) + "% of a core",
                    fixed(lo->median * kMsToPercent, 2) + ".." + fixed(hi->median * kMsToPercent, 2) + "%", "", "",
                    "<= " + fixed(target, 1) + "%", verdict(p50->median * kMsToPercent <= target)};
            if (failed && failed->median > 0) row.verdict = "FAILED: children failed";
            rows.push_back(row);
        }
        const std::string session = "player session: menu, selection, back arrow through all nine pages, a level, back; 60 Hz, sound on, window (Xvfb) ";
        figure("Session/1280x720", session + "1280x720", std::nullopt, &small);
        figure("Session/2560x1440", session + "2560x1440", std::nullopt, &large);
        auto peakRow = [&](const Peak& p, const std::string& what, double target) {
            Row row{what, amount(p.mb, "MB"), "", "", "", "<= " + fixed(target, 0) + " MB", verdict(p.mb <= target)};
            if (!p.allRan) row.verdict = "FAILED: a child failed";
            rows.push_back(row);
        };
        peakRow(small, "peak resident memory, 1280x720 (largest of the runs above, the renderer check's copy included)",
                kMemoryTargetMb);
        peakRow(large, "peak resident memory, 2560x1440 (session and tap)", kLargeMemoryTargetMb);
        return rows;
    });
    if (!saveDir().empty()) std::filesystem::remove_all(saveDir());
    return status;
}

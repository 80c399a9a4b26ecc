// One headless game frame next to a raw Box2D step of the same world.
//
// Each iteration loads the scene afresh, sets every dynamic body moving (and the sliding blocks
// sliding), runs two frames so every hook has seen the motion, then builds a bare Box2D world
// from the same scene definition in the game world's state and times kEpisodeFrames of each:
// game frames (physics steps, every hook, delayed tasks, the GUI pass and its draw list) and
// the same number of raw b2World::Step calls. Where the game slides blocks, the raw world moves
// the same bodies to the same places after the same frames (recorded from one episode before
// the timing), as the game moves them: a teleport and a wake-up. The two runs alternate which
// goes first, so neither always finds the caches cold.
//
// Cases: the frame time of one step a frame (0.02 s) and the game's own (1/60 s, some frames
// without a step); bodies kept moving, or left at rest (nothing stirred). Box2D times the
// phases of every step for a profile, some sixty clock reads a step; the game's program stubs
// that clock out, so each case runs with the clock quiet, as the game runs, and once more with
// the clock as the library ships it. Both sides of a ratio step the same library.

#include <benchmark/benchmark.h>
#include <box2d/b2_timer.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/SceneDef.hpp"
#include "playfield/box_Move.hpp"
#include "support/BenchGame.hpp"
#include "support/Levels.hpp"
#include "support/RawWorld.hpp"
#include "support/Summary.hpp"

namespace {

/// Box2D's profiling clock: read as the library reads it, or quiet as in the game's program.
bool box2dClockOn = false;

}  // namespace

// These take the place of the library's own (it calls them through the dynamic linker).
b2Timer::b2Timer() { Reset(); }

void b2Timer::Reset() {
    if (!box2dClockOn) return;
    timeval t;
    gettimeofday(&t, nullptr);
    m_start_sec = static_cast<unsigned long long>(t.tv_sec);
    m_start_usec = static_cast<unsigned long long>(t.tv_usec);
}

float b2Timer::GetMilliseconds() const {
    if (!box2dClockOn) return 0.0f;
    timeval t;
    gettimeofday(&t, nullptr);
    const time_t sec = t.tv_sec - static_cast<time_t>(m_start_sec);
    const suseconds_t usec = t.tv_usec - static_cast<suseconds_t>(m_start_usec);
    return 1000.0f * static_cast<float>(sec) + 0.001f * static_cast<float>(usec);
}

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
    bool moving = true;                   ///< bodies stirred; else left as the scene starts
    float frameTime = kOneStepFrameTime;  ///< seconds a game frame
    bool clockOn = false;                 ///< Box2D's profiling clock read as shipped
};

/// Physics steps the engine takes in each of `frames` frames of `frameTime`, its step due time
/// added up from the scene's start as it adds it up.
std::vector<int> stepsPerFrame(int framesBefore, int frames, float frameTime) {
    constexpr double kStep = 0.02, kEpsilon = 1e-9;
    double accumulator = 0;
    std::vector<int> steps(static_cast<std::size_t>(frames), 0);
    for (int f = 0; f < framesBefore + frames; ++f) {
        accumulator += static_cast<double>(frameTime);
        while (accumulator + kEpsilon >= kStep) {
            accumulator -= kStep;
            if (f >= framesBefore) ++steps[static_cast<std::size_t>(f - framesBefore)];
        }
    }
    return steps;
}

using Places = std::vector<std::pair<std::string, b2Vec2>>;

/// The game's hand-moved bodies (sliding blocks) that stand somewhere new after each frame of
/// an episode, and where: the game is deterministic, so every episode moves them alike.
std::vector<Places> handMoves(const SceneCase& c, Places& last) {
    std::vector<Places> moves(kEpisodeFrames);
    BenchGame g;
    if (!c.load(g)) return moves;
    if (c.slideBlocks) box_Move::move = true;
    if (c.moving) stir(g.scene(), kStirSpeed);
    g.frames(kWarmUpFrames, c.frameTime);
    last = RawWorld::kinematicPlaces(g.scene());
    for (Places& frame : moves) {
        g.frames(1, c.frameTime);
        Places now = RawWorld::kinematicPlaces(g.scene());
        for (const auto& [name, p] : now) {
            auto was = std::find_if(last.begin(), last.end(), [&](const auto& l) { return l.first == name; });
            if (was == last.end() || was->second.x != p.x || was->second.y != p.y) frame.emplace_back(name, p);
        }
        last = std::move(now);
    }
    return moves;
}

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
    box2dClockOn = c.clockOn;
    const std::vector<int> steps = stepsPerFrame(kWarmUpFrames, kEpisodeFrames, c.frameTime);
    int rawSteps = 0;
    for (int n : steps) rawSteps += n;
    Places lastPlaces;
    const std::vector<Places> moves = handMoves(c, lastPlaces);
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
        if (c.moving) stir(g.scene(), kStirSpeed);
        g.frames(kWarmUpFrames, c.frameTime);
        RawWorld world(*def);
        world.copyStateFrom(g.scene());
        bodies = world.bodyCount();
        std::vector<std::vector<RawWorld::Teleport>> teleports(moves.size());
        for (std::size_t f = 0; f < moves.size(); ++f)
            for (const auto& [name, p] : moves[f])
                if (b2Body* b = world.body(name)) teleports[f].push_back({b, p});

        auto runGame = [&] {
            const auto start = Clock::now();
            g.frames(kEpisodeFrames, c.frameTime);
            return secondsSince(start);
        };
        auto runRaw = [&] {
            const auto start = Clock::now();
            // The game moves its sliding blocks after a frame's steps; so does this world.
            for (std::size_t f = 0; f < steps.size(); ++f) {
                for (int i = 0; i < steps[f]; ++i) world.step(kOneStepFrameTime);
                for (const RawWorld::Teleport& t : teleports[f]) t.apply();
            }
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
        if (RawWorld::kinematicPlaces(g.scene()) != lastPlaces) {
            state.SkipWithError("the sliding blocks moved unlike the recorded episode's");
            return;
        }
        game += gameSeconds;
        raw += rawSeconds;
        state.SetIterationTime(gameSeconds / kEpisodeFrames);
    }
    const double frames = static_cast<double>(state.iterations()) * kEpisodeFrames;
    state.counters["game_us"] = game / frames * kMicro;
    state.counters["raw_us"] = raw / (static_cast<double>(state.iterations()) * rawSteps) * kMicro;
    state.counters["ratio"] = raw > 0 ? game / raw : 0;  // the game's frames against as many raw steps
    box2dClockOn = false;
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
    SceneCase rest = fromFile(benchScene("level50.json"), false, "typical_at_rest");
    rest.moving = false;
    out.push_back(rest);
    SceneCase paced = fromFile(benchScene("level50.json"), true, "typical_60hz");
    paced.frameTime = kScriptFrameTime;
    out.push_back(paced);
    out.push_back(byName("sandbox", false, "sandbox"));
    if (auto real = pickRealLevel()) out.push_back(byName(*real, true, "real_" + *real));
    for (const std::string& level : middleAndLateLevels()) out.push_back(byName(level, true, "shipped_" + level));
    // The same with the library's clock as shipped, for the cost of its reads.
    for (const char* label : {"typical", "stress200"}) {
        SceneCase shipped = *std::find_if(out.begin(), out.end(), [label](const SceneCase& c) { return c.label == label; });
        shipped.label += "_clock_as_shipped";
        shipped.clockOn = true;
        out.push_back(shipped);
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<SceneCase> all = cases();
    // --list-cases names the cases; --case=LABEL runs that one alone. scripts/bench.sh runs each
    // in a process of its own: the memory the 200-ball case leaves with the allocator made a
    // small world's raw steps faster in the cases after it, which moved their ratios by 0.1 or more.
    if (argc == 2 && std::string_view(argv[1]) == "--list-cases") {
        for (const SceneCase& c : all) std::printf("%s\n", c.label.c_str());
        return 0;
    }
    constexpr std::string_view kCaseFlag = "--case=";
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg.rfind(kCaseFlag, 0) != 0) continue;
        const std::string label(arg.substr(kCaseFlag.size()));
        std::erase_if(all, [&label](const SceneCase& c) { return c.label != label; });
        if (all.empty()) {
            std::fprintf(stderr, "frame_bench: no case '%s' (--list-cases names them)\n", label.c_str());
            return 2;
        }
        std::copy(argv + i + 1, argv + argc, argv + i);
        --argc;
        break;
    }
    for (const SceneCase& c : all) {
        // Fewer episodes where one costs more: each benchmark stays within a few seconds.
        const int iterations = c.label.rfind("stress200", 0) == 0 ? 20 : 200;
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
            Row row{"headless frame vs Box2D steps, " + c.label + (c.clockOn ? "" : ", Box2D clock quiet"),
                    amount(game->median, "us"),
                    spreadOf(*game, 1, "us"), amount(rawStep->median, "us"),
                    fixed(ratio->median, 2) + " (" + fixed(ratio->min, 2) + ".." + fixed(ratio->max, 2) + ")", "", ""};
            const std::optional<double> target =
                c.label == "typical" || c.label == "typical_at_rest" || c.label == "typical_60hz" ||
                        c.label.rfind("shipped_", 0) == 0
                    ? std::optional<double>(kTypicalRatioTarget)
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

// Headless play as a multiple of real time, and simulated shots a second.
//
//   PlayToRest      a level from its first shot until every ball rests, at the script runner's
//                   frame time: game seconds played per second of wall time.
//   SolutionReplay  every shipped solution, replayed through the headless runner exactly as
//                   `smileshot --headless --scene levelNN --script FILE` does.
//   SimulatedShot   the solver's unit of work: a level created, one shot, frames until the balls
//                   rest or the shot's window ends; shots a second on one core, and on two
//                   threads to show the work scales (class-wide variables are per thread).

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.hpp"
#include "support/BenchGame.hpp"
#include "support/Levels.hpp"
#include "support/Summary.hpp"

namespace {

using namespace smile;
using namespace smile::bench;
using Clock = std::chrono::steady_clock;

constexpr int kLeadFrames = 1;         // the scene is created at the first frame, then the shot
constexpr int kMinFramesAfterShot = 20;
constexpr float kRestSpeed = 0.15f;    // units a second: as the solver counts a ball resting
constexpr int kShotWindow = 280;       // frames a simulated shot may take at most
constexpr int kMostPlayFrames = 1200;  // 20 s: a play that never rests stops here
constexpr float kAimReach = 1.6f;      // aim past the first face: a firm shot through it
constexpr int kAimDirections = 16;
constexpr float kAimDistance = 6.0f;   // world units from the player
constexpr int kRepetitions = 5;
constexpr double kRealTimeTarget = 2000;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/// A level to play, and the first shot's pixel.
struct Play {
    std::string label;
    std::string file;  ///< a scene file, or
    std::string name;  ///< a catalogue scene
    std::optional<Vec2> aim;
};

bool load(BenchGame& g, const Play& p) { return p.file.empty() ? g.open(p.name) : g.loadFile(p.file); }

/// Aim past the first face ball of the level manager's list, or straight across when none.
Vec2 aimAtFirstFace(BenchGame& g) {
    const Object* player = g.scene().findWithTag("Player");
    const Vec3 from = player ? player->position() : Vec3{};
    Vec3 to{from.x + kAimDistance, from.y, 0};
    for (const auto& o : g.scene().objects())
        if (o->tag() == "Balls" && o->body()) {
            to = from + (o->position() - from) * kAimReach;
            break;
        }
    return g.pixelOf(to);
}

/// The first `move X Y` of a solution script, if the level has one.
std::optional<Vec2> firstSolutionShot(const std::string& level) {
    std::ifstream in(scenesDir() + "/solutions/" + level + ".txt");
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string command;
        Vec2 p;
        if (words >> command && command == "move" && words >> p.x >> p.y) return p;
    }
    return std::nullopt;
}

/// Frames from the shot until the balls rest (as the solver counts it), found once.
int framesToRest(const Play& p, int cap) {
    BenchGame g;
    if (!load(g, p)) return 0;
    g.frames(kLeadFrames);
    const Vec2 aim = p.aim ? *p.aim : aimAtFirstFace(g);
    g.shootAt(aim.x, aim.y);
    int n = 0;
    while (n < cap) {
        g.frames(1);
        ++n;
        if (n >= kMinFramesAfterShot && g.fastestSpeed() < kRestSpeed) break;
    }
    return n;
}

void PlayToRest(benchmark::State& state, const Play& p) {
    const int frames = framesToRest(p, kMostPlayFrames);
    if (frames == 0) {
        state.SkipWithError("cannot load the level");
        return;
    }
    double wall = 0;
    for (auto _ : state) {
        BenchGame g;
        load(g, p);
        g.frames(kLeadFrames);
        const Vec2 aim = p.aim ? *p.aim : aimAtFirstFace(g);
        g.shootAt(aim.x, aim.y);
        const auto start = Clock::now();
        g.frames(frames);
        const double s = secondsSince(start);
        wall += s;
        state.SetIterationTime(s);
    }
    const double played = static_cast<double>(state.iterations()) * frames * kScriptFrameTime;
    state.counters["x_realtime"] = played / wall;
    state.counters["frames"] = frames;
}

struct Solution {
    std::string level;
    std::vector<ScriptCommand> script;
    long long frames = 0;
};

std::vector<Solution> shippedSolutions() {
    std::vector<Solution> out;
    for (const std::string& level : shippedLevels()) {
        std::ifstream in(scenesDir() + "/solutions/" + level + ".txt");
        if (!in) continue;
        auto script = parseScript(in);
        if (!script) continue;
        Solution s{level, std::move(script.value()), 0};
        for (const ScriptCommand& c : s.script)
            if (c.kind == ScriptCommand::Kind::Frames) s.frames += c.count;
        out.push_back(std::move(s));
    }
    return out;
}

void SolutionReplay(benchmark::State& state, const std::vector<Solution>& solutions) {
    if (solutions.empty()) {
        state.SkipWithError("no solutions shipped yet");
        return;
    }
    long long frames = 0;
    for (const Solution& s : solutions) frames += s.frames;
    int won = 0;
    double wall = 0;
    for (auto _ : state) {
        won = 0;
        const auto start = Clock::now();
        for (const Solution& s : solutions) {
            HeadlessOptions o;
            o.scene = s.level;
            std::ostringstream out, err;
            if (runHeadless(o, s.script, out, err, {}) == 0 &&
                out.str().find("\"gameMnanger.gameEnd\":true") != std::string::npos)
                ++won;
        }
        const double s = secondsSince(start);
        wall += s;
        state.SetIterationTime(s);
    }
    state.counters["x_realtime"] = static_cast<double>(state.iterations()) * frames * HeadlessOptions{}.dt / wall;
    state.counters["solutions"] = static_cast<double>(solutions.size());
    state.counters["won"] = won;
}

/// One simulated shot per iteration, cycling through aims all round the player.
void SimulatedShot(benchmark::State& state, const std::string& level) {
    int aimIndex = state.thread_index();
    long long frames = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        BenchGame g;
        if (!g.open(level)) {
            state.SkipWithError("cannot load the level");
            return;
        }
        g.frames(kLeadFrames);
        const Object* player = g.scene().findWithTag("Player");
        const Vec3 from = player ? player->position() : Vec3{};
        const float a = 2 * static_cast<float>(M_PI) * static_cast<float>(aimIndex++ % kAimDirections) / kAimDirections;
        const Vec2 aim = g.pixelOf({from.x + kAimDistance * std::cos(a), from.y + kAimDistance * std::sin(a), 0});
        g.shootAt(aim.x, aim.y);
        int n = 0;
        while (n < kShotWindow) {
            g.frames(1);
            ++n;
            if (n >= kMinFramesAfterShot && g.fastestSpeed() < kRestSpeed) break;
        }
        frames += n;
    }
    // Each thread counts its own shots over its own wall time: a core's throughput, averaged.
    const double shots = static_cast<double>(state.iterations());
    state.counters["shots_per_s_core"] = benchmark::Counter(shots / secondsSince(start), benchmark::Counter::kAvgThreads);
    state.counters["frames_per_shot"] = benchmark::Counter(static_cast<double>(frames) / shots, benchmark::Counter::kAvgThreads);
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Play> plays{{"typical", benchScene("level50.json"), "", std::nullopt}};
    const std::optional<std::string> real = pickRealLevel();
    if (real) plays.push_back({"real_" + *real, "", *real, firstSolutionShot(*real)});
    for (const std::string& level : middleAndLateLevels())
        plays.push_back({"shipped_" + level, "", level, firstSolutionShot(level)});
    for (const Play& p : plays)
        withRange(benchmark::RegisterBenchmark(("PlayToRest/" + p.label).c_str(),
                                               [&p](benchmark::State& s) { PlayToRest(s, p); }))
            ->UseManualTime()
            ->Iterations(20)
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond);

    const std::vector<Solution> solutions = shippedSolutions();
    withRange(benchmark::RegisterBenchmark("SolutionReplay/all",
                                           [&solutions](benchmark::State& s) { SolutionReplay(s, solutions); }))
        ->UseManualTime()
        ->Iterations(1)
        ->Repetitions(kRepetitions)
        ->Unit(benchmark::kMillisecond);

    // The solver's shots come from shipped levels; the fixture stands in until there are some.
    const std::string shotLevel = real ? *real : "sandbox";
    for (int threads : {1, 2})
        withRange(benchmark::RegisterBenchmark("SimulatedShot",
                                               [shotLevel](benchmark::State& s) { SimulatedShot(s, shotLevel); }))
            ->Threads(threads)
            ->UseRealTime()
            ->Iterations(64)
            ->Repetitions(kRepetitions)
            ->Unit(benchmark::kMillisecond);

    return runAndSummarise(argc, argv, "play_bench", [&](const Collector& r) {
        std::vector<Row> rows;
        auto realTime = [&](const std::string& key, const std::string& figure, bool targeted) {
            const auto x = r.counter(key, "x_realtime");
            if (!x) {
                rows.push_back({figure, "-", "-", "-", "-", "-", r.error(key).value_or("not run")});
                return;
            }
            Row row{figure, fixed(x->median, 0) + "x", fixed(x->min, 0) + ".." + fixed(x->max, 0) + "x", "", "", "", ""};
            if (targeted) {
                row.target = ">= " + fixed(kRealTimeTarget, 0) + "x";
                row.verdict = verdict(x->median >= kRealTimeTarget);
            }
            rows.push_back(row);
        };
        for (const Play& p : plays)
            realTime("PlayToRest/" + p.label, "headless play, shot to rest, " + p.label,
                     p.label == "typical" || p.label.rfind("shipped_", 0) == 0);
        const auto count = r.counter("SolutionReplay/all", "solutions"), won = r.counter("SolutionReplay/all", "won");
        realTime("SolutionReplay/all",
                 "replay of every shipped solution (" + (won ? fixed(won->median, 0) : std::string("0")) + " of " +
                     (count ? fixed(count->median, 0) : std::string("0")) + " won)",
                 false);
        for (int threads : {1, 2}) {
            const std::string key = "SimulatedShot/threads:" + std::to_string(threads);
            const auto t = r.counter(key, "shots_per_s_core");
            const std::string figure = "simulated shots a second per core, " + shotLevel + ", " +
                                       std::to_string(threads) + " thread" + (threads > 1 ? "s" : "");
            if (!t) {
                rows.push_back({figure, "-", "-", "-", "-", "-", r.error(key).value_or("not run")});
                continue;
            }
            rows.push_back({figure, amount(t->median, "/s"), spreadOf(*t, 1, "/s"), "", "", "", ""});
        }
        return rows;
    });
}

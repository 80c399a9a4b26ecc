/*
 * Adds the solve subcommand and carries it out over a range of levels. Driver threads draw level
 * positions from one atomic counter, and each runs solveLevel, which either checks a stored script
 * or searches for one, replays it and writes it. All drivers share a single SolverPool and a
 * single ProgressLog, while each level has its own slot in the report list. Once the drivers are
 * joined, the reports are sorted, summarised on stdout and turned into the exit status.
 */
#include "app/solver/SolveCommand.hpp"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <sstream>
#include <thread>

#include <CLI/CLI.hpp>

#include "app/ExitStatus.hpp"
#include "app/LevelRange.hpp"
#include "app/solver/RobustReplay.hpp"
#include "app/solver/SolutionReplay.hpp"
#include "app/solver/SolverGame.hpp"
#include "app/solver/SolverPool.hpp"
#include "app/solver/SolverSearch.hpp"
#include "app/solver/WorldTable.hpp"
#include "platform/sdl/AssetDir.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

namespace {

// Turns the number of tested faces into the hit total shown in the failure note: 3 tested faces
// read as "best n/12 hits".
constexpr int kHitsToSmile = 4;
constexpr int kLevelsPerWorker = 2;
constexpr int kMostAimPixels = 100;

using Clock = std::chrono::steady_clock;

// The outcome of one level. A single driver fills it, and the main thread reads it only after
// joining the drivers, so it needs no lock.
struct LevelReport {
    int index = 0;
    bool done = false;  ///< solved and verified, or (with --verify) verified
    // Both stay 0 when the level fails before they are known; shots comes from the replay's count,
    // not from the search.
    int shots = 0, budget = 0;
    RobustVerdict robust;  ///< with --robust, the jittered replays of the solution
    double seconds = 0;
    std::string note;
};

/// Progress lines from many threads, each whole, with the time since the run began.
class ProgressLog {
public:
    // The time is taken before the lock, so a line that waits for its turn shows when it was
    // reported, not when it was printed. The lock covers the whole write, which keeps lines from
    // mixing.
    void line(const std::string& text) {
        const double t = std::chrono::duration<double>(Clock::now() - start_).count();
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "[%7.1fs] ", t);
        std::lock_guard lock(mutex_);
        std::cerr << stamp << text << '\n' << std::flush;
    }
    double elapsed() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

private:
    std::mutex mutex_;
    Clock::time_point start_ = Clock::now();
};

/// The level's shot budget as its scene sets it, or an error.
Result<int> levelBudget(const std::string& name) {
    // A throwaway game: the budget is a static that loading the scene sets, so it must be read
    // after start() has succeeded.
    SolverGame game;
    if (Status s = game.start(name); !s) return s.error();
    return static_cast<int>(shared::DragBall::chance);
}

// Returns false only when the file cannot be opened, and then leaves text as it was. An empty file
// counts as read and gives an empty text.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path);
    if (!in) return false;
    std::ostringstream all;
    all << in.rdbuf();
    text = all.str();
    return true;
}

// Empty when no jittered replay ran, so callers can append it without a check. 38 wins of 40 at a
// rate of 0.95 gives ", robust 38/40 (95%)".
std::string robustNote(const LevelReport& r) {
    if (r.robust.replays == 0) return {};
    char text[64];
    std::snprintf(text, sizeof text, ", robust %d/%d (%.0f%%)", r.robust.wins, r.robust.replays, 100 * r.robust.rate());
    return text;
}

/// Checks a replay: the win panel is up and the level's number is stored as the progress.
std::string replayProblem(int index, const std::string& text, int budget, int& shots) {
    // An empty result means the replay holds. shots is set as soon as the replay has run, so the
    // report carries it even when a later check fails.
    auto verdict = SolutionReplay::run(index, text);
    if (!verdict) return verdict.error().message;
    shots = verdict->shots;
    if (!verdict->winPanel) return "the replay does not reach the win panel";
    // index is the zero-based scene suffix and the stored progress is one-based: a win on suffix 7
    // must store 8.
    if (verdict->savedLevel != index + 1)
        return "the replay stores SavedLevel " + std::to_string(verdict->savedLevel) + ", not " +
               std::to_string(index + 1);
    if (shots > budget)
        return "the solution takes " + std::to_string(shots) + " shots, the level allows " + std::to_string(budget);
    return {};
}

/// Plays the jittered copies of a solution on the pool; an error when a copy cannot be played.
Result<RobustVerdict> robustReplays(int index, const std::string& text, int replays, int aimPixels, SolverPool& pool) {
    // Parsed once; every copy's task then reads the same script by reference.
    std::istringstream in(text);
    auto script = parseScript(in);
    if (!script) return Error{LevelRange::sceneName(index) + ": " + script.error().message};
    // One slot a copy, sized before any task starts: each task writes only its own element, so no
    // lock is needed.
    std::vector<Result<bool>> wins(static_cast<std::size_t>(replays), Result<bool>(false));
    std::vector<std::function<void()>> tasks;
    // copy is captured by value because the loop moves on before the task runs; everything else is
    // captured by reference to locals of this function. Copy 1 fills slot 0.
    for (int copy = 1; copy <= replays; ++copy)
        tasks.push_back([&, copy] { wins[static_cast<std::size_t>(copy - 1)] = RobustReplay::copyWins(index, *script, copy, RobustReplay::kSeed, aimPixels); });
    // The tasks refer to this function's locals and the slots are read right after, so this relies
    // on runAll returning only when every task has finished.
    pool.runAll(std::move(tasks));
    RobustVerdict v;
    for (Result<bool>& w : wins) {
        // The error of the lowest-numbered failing copy is returned, whichever finished first, and
        // the tally so far is dropped. A copy that merely loses is no error.
        if (!w) return w.error();
        ++v.replays;
        v.wins += *w;
    }
    return v;
}

// Every way out goes through finish(), and done is set only just before the successful ones, so an
// early return is reported as a failure with its reason in the note.
LevelReport solveLevel(int index, const SolveOptions& o, const std::string& outDir, SolverPool& pool,
                       ProgressLog& log) {
    const auto began = Clock::now();
    const std::string name = LevelRange::sceneName(index);
    const std::string path = (std::filesystem::path(outDir) / (name + ".txt")).string();
    LevelReport r;
    r.index = index;
    // Returns a copy of r, so every other field has to be set before the call.
    auto finish = [&](std::string note) {
        r.seconds = std::chrono::duration<double>(Clock::now() - began).count();
        r.note = std::move(note);
        return r;
    };

    // No search runs here to supply the budget, so it is read from the scene itself.
    if (o.verifyOnly) {
        auto budget = levelBudget(name);
        if (!budget) return finish(budget.error().message);
        r.budget = *budget;
        std::string text;
        if (!readFile(path, text)) return finish(path + ": cannot read the solution");
        if (std::string why = replayProblem(index, text, r.budget, r.shots); !why.empty()) return finish(why);
        // Reached only when the exact script wins. Lost jittered copies lower the reported rate
        // but do not fail the level; only a copy that cannot be played does.
        if (o.robust) {
            auto robust = robustReplays(index, text, o.replays, o.aimPixels, pool);
            if (!robust) return finish(robust.error().message);
            r.robust = *robust;
        }
        r.done = true;
        return finish("verified" + robustNote(r));
    }

    SearchOptions search;
    search.beamWidth = o.beamWidth;
    search.maxShots = o.maxShots;
    search.copies = o.copies;
    search.snapshots = !o.replayPrefix;
    // The search keeps a reference to the log, which lives in run() until all drivers are joined.
    search.progress = [&log](const std::string& line) { log.line(line); };
    SearchResult found = SolverSearch(name, pool, search).run();
    r.budget = found.budget;
    if (!found.error.empty()) return finish(found.error);
    // The limit named is the smaller of the option and the level's own budget: --max-shots 10 on a
    // level that allows 6 reads "within 6 shots".
    if (!found.solved)
        return finish("no solution within " + std::to_string(std::min(o.maxShots, found.budget)) + " shots (best " +
                      std::to_string(found.bestProgress) + "/" + std::to_string(found.tested * kHitsToSmile) + " hits)");

    // Written only once the runner itself has played it to a win.
    const std::size_t shots = found.script.shots.size();
    // The very string that is replayed below is the one written to the file, so the check covers
    // exactly what is stored.
    const std::string text =
        found.script.text(name + ": " + std::to_string(shots) + (shots == 1 ? " shot" : " shots") + ", found by smileshot solve");
    if (std::string why = replayProblem(index, text, r.budget, r.shots); !why.empty())
        return finish("the replay does not hold: " + why);
    std::ofstream out(path, std::ios::trunc);
    out << text;
    // Closing first flushes the buffer, so a write that fails late still shows in the stream state
    // tested next.
    out.close();
    if (!out) return finish(path + ": cannot write");
    // The script is already on disk by now: an error here marks the level as failed but leaves the
    // file in place.
    if (o.robust) {
        auto robust = robustReplays(index, text, o.replays, o.aimPixels, pool);
        if (!robust) return finish(robust.error().message);
        r.robust = *robust;
    }
    r.done = true;
    // The copies won and "(not robust)" come from the search's own judging; robustNote adds the
    // separate --robust replays, so both may appear in one line.
    return finish("solved in " + std::to_string(r.shots) + " shots (budget " + std::to_string(r.budget) + "), " +
                  std::to_string(found.copiesWon) + "/" + std::to_string(found.copies) + " copies won" +
                  (found.robust ? "" : " (not robust)") + ", " + std::to_string(found.simulations) + " shots simulated" +
                  robustNote(r));
}

// Levels that failed count under "levels" but stay out of the averages, the win shares and the
// per-level table.
void printSummary(const std::vector<LevelReport>& reports, double seconds, int threads, bool robust, int aimPixels) {
    if (robust) {
        std::cout << "level    shots  budget  robust wins  rate\n";
        for (const LevelReport& r : reports) {
            if (!r.done) continue;
            char line[96];
            std::snprintf(line, sizeof line, "%-8s %5d  %6d  %5d/%-5d  %3.0f%%\n", LevelRange::sceneName(r.index).c_str(),
                          r.shots, r.budget, r.robust.wins, r.robust.replays, 100 * r.robust.rate());
            std::cout << line;
        }
    }
    std::cout << "tenth   levels  done  avg shots  avg budget" << (robust ? "  robust  lowest" : "") << "\n";
    // Runs while the tenth's first index is still in range: with rows of 10 and a last index of
    // 99, tenths 0 to 9.
    for (int tenth = 0; tenth * LevelRange::kLevelsPerRow <= LevelRange::kLastIndex; ++tenth) {
        int levels = 0, done = 0, shots = 0, budget = 0, wins = 0, replays = 0;
        // Starts at the highest possible rate, so the first solved level replaces it; when none is
        // solved, 0 is printed instead.
        double lowest = 1;
        for (const LevelReport& r : reports) {
            // Integer division groups the levels: with rows of 10, index 37 falls in tenth 3.
            if (r.index / LevelRange::kLevelsPerRow != tenth) continue;
            ++levels;
            if (!r.done) continue;
            ++done;
            shots += r.shots;
            budget += r.budget;
            wins += r.robust.wins;
            replays += r.robust.replays;
            lowest = std::min(lowest, r.robust.rate());
        }
        // Tenths outside the requested levels get no line.
        if (levels == 0) continue;
        char line[128];
        std::snprintf(line, sizeof line, "%02d-%02d   %6d  %4d  %9.2f  %10.2f", tenth * LevelRange::kLevelsPerRow,
                      tenth * LevelRange::kLevelsPerRow + LevelRange::kLevelsPerRow - 1, levels, done,
                      done ? static_cast<double>(shots) / done : 0.0, done ? static_cast<double>(budget) / done : 0.0);
        std::cout << line;
        if (robust) {
            // The share pools all replays of the tenth, while lowest is the weakest single level:
            // 38/40 and 30/40 print 85% and 75%.
            std::snprintf(line, sizeof line, "  %5.0f%%  %5.0f%%", replays ? 100.0 * wins / replays : 0.0,
                          done ? 100 * lowest : 0.0);
            std::cout << line;
        }
        std::cout << '\n';
    }
    std::cout << "total time " << static_cast<int>(seconds + 0.5) << " s on " << threads << " threads ("
              << SolverPool::usableCpus() << " usable cores)\n";
    if (robust) {
        std::vector<LevelFigureRow> rows;
        // The table takes one-based level numbers. A failed level gets no value, which keeps it
        // apart from a level whose rate is 0.
        for (const LevelReport& r : reports)
            rows.push_back({r.index + 1, {r.done ? std::optional<double>(r.robust.rate()) : std::nullopt}});
        std::cout << WorldTable::text({"robust at " + std::to_string(aimPixels) + " px"}, rows, {0});
    }
}

}  // namespace

// The options are bound to the fields of o by reference, so o must outlive the parsing, and an
// option not given leaves its field's default.
CLI::App* SolveCommand::add(CLI::App& app, SolveOptions& o) {
    CLI::App* cmd = app.add_subcommand("solve", "Find, check and write a winning shot sequence for each level");
    cmd->add_option("--levels", o.levels, "Levels by scene suffix: N, A-B or a comma list (default 0-99)");
    // The range applies to a value that is given; the default 0, which stands for the automatic
    // count, is reached only by leaving the option out.
    cmd->add_option("--jobs,--threads", o.jobs, "Worker threads (default: one per core this process may use)")
        ->check(CLI::Range(1, 256));
    cmd->add_option("--out", o.out, "Folder of the solution scripts (default: scenes/solutions)");
    cmd->add_option("--beam", o.beamWidth, "Shot sequences kept per step (default 4)")->check(CLI::Range(1, 64));
    cmd->add_option("--max-shots", o.maxShots, "Longest sequence searched (default 10)")->check(CLI::Range(1, 30));
    cmd->add_option("--copies", o.copies,
                    "Jittered copies every promising shot is judged on; 1 judges only the exact shot (default 12)")
        ->check(CLI::Range(1, 64));
    cmd->add_flag("--replay-prefix", o.replayPrefix,
                  "Replay the level for every simulated shot instead of playing on from a snapshot (same results, slower)");
    cmd->add_flag("--verify", o.verifyOnly, "Only replay the solutions already written");
    cmd->add_flag("--robust", o.robust,
                  "Also replay each solution with every aim moved by up to 3 px (or --aim-pixels) and every wait "
                  "lengthened by up to 60 frames, and report the share of wins per level, tenth and world");
    cmd->add_option("--aim-pixels", o.aimPixels, "With --robust: most an aim is moved, pixels at 1280x720 (default 3)")
        ->check(CLI::Range(0, kMostAimPixels));
    cmd->add_option("--replays", o.replays, "Jittered replays a level with --robust (default 40)")->check(CLI::Range(1, 1000));
    return cmd;
}

// Bad levels or an unusable folder end the run before any thread is started.
int SolveCommand::run(const SolveOptions& o) {
    auto levels = LevelRange::parse(o.levels);
    if (!levels) {
        std::cerr << levels.error().message << '\n';
        return kExitBadInput;
    }
    const std::string outDir = o.out.empty() ? scenesDir() + "/solutions" : o.out;
    // With an error code the call reports failure instead of throwing; a folder that already
    // exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    if (ec) {
        std::cerr << "--out: cannot make the folder '" << outDir << "': " << ec.message() << '\n';
        return kExitBadInput;
    }
    const int threads = o.jobs > 0 ? o.jobs : SolverPool::usableCpus();

    ProgressLog log;
    SolverPool pool(threads);
    // The later levels are the harder ones: starting them first keeps the end of the run busy.
    std::vector<int> order(levels->rbegin(), levels->rend());
    // Sized before the drivers start and not resized while they run, so each can write its own
    // slot without a lock.
    std::vector<LevelReport> reports(order.size());
    std::atomic<std::size_t> nextLevel{0};
    auto drive = [&] {
        // The atomic increment hands each position to exactly one driver; a driver ends when it
        // draws a position past the last level.
        for (std::size_t i; (i = nextLevel++) < order.size();) {
            reports[i] = solveLevel(order[i], o, outDir, pool, log);
            const LevelReport& r = reports[i];
            char secs[32];
            std::snprintf(secs, sizeof secs, " [%.1f s]", r.seconds);
            log.line(LevelRange::sceneName(r.index) + ": " + (r.done ? "" : "FAILED: ") + r.note + secs);
        }
    };
    // Drivers mostly wait on their batches, and a level's batches come one after another: two
    // levels a worker keep the workers busy while a level picks its next batch.
    std::vector<std::thread> drivers;
    // 8 threads and 100 levels give 16 drivers; 5 levels give 5, as more would find nothing to do.
    const std::size_t driverCount = std::min(order.size(), static_cast<std::size_t>(threads) * kLevelsPerWorker);
    for (std::size_t d = 0; d < driverCount; ++d) drivers.emplace_back(drive);
    // The reports may be read only after this, when no driver can still be writing.
    for (std::thread& t : drivers) t.join();

    // The slots follow the starting order, so they are put back in level order for the tables.
    std::sort(reports.begin(), reports.end(), [](const LevelReport& a, const LevelReport& b) { return a.index < b.index; });
    printSummary(reports, log.elapsed(), threads, o.robust, o.aimPixels);
    bool all = true;
    // A single unfinished level decides the exit status, whichever step it failed in.
    for (const LevelReport& r : reports) all = all && r.done;
    return all ? kExitOk : kExitFailed;
}

}  // namespace smile

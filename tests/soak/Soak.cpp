// Soak: the whole game, headless, for hours of game time. Levels are played in batches: each
// level's shipped solution, then random shots (restarting on a loss, going round the selection
// screen on a win) until the batch has had its game time, with the player now and then sitting
// on a lost level or pausing while out of shots. Memory must stay flat across the run, and the
// scene's pending delayed tasks bounded while a level sits out of shots, lost or paused.
//
//   soak [--levels FIRST..LAST] [--batch N] [--hours H] [--seed S] [--save-dir DIR]
//
// Prints one line per batch and a summary; exits 1 when a bound is broken.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/Game.hpp"
#include "app/HeadlessRunner.hpp"
#include "game/SceneCatalogue.hpp"
#include "frontend/levelSelection.hpp"
#include "level/gameMnanger.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/engine/SqliteStore.hpp"
#include "playfield/DragBall.hpp"

namespace smile {
namespace {

constexpr float kDt = 1.0f / 60.0f;
constexpr int kFramesPerSecond = 60;
constexpr double kSecondsPerHour = 3600;
// Well above what a level needs: while the clock runs, 5 s of out-of-shots tasks and 2 s of
// lose-panel tasks, one of each a frame (420), plus the level's own few.
constexpr std::size_t kMaxPendingTasks = 1000;
// Resident memory may grow this much from the first level to the end (allocator slack, the
// store's page cache) and no more.
constexpr long kMaxGrowthKiB = 16 * 1024;
constexpr int kFramesToEnterALevel = 10;
constexpr int kFramesToShowTheWinPanel = 12 * kFramesPerSecond;
constexpr int kShotHoldFramesMax = 30;
constexpr int kShotGapFramesMin = 20, kShotGapFramesMax = 240;
constexpr int kLostSitFramesMax = 60 * kFramesPerSecond;
constexpr int kPausedSitFrames = 120 * kFramesPerSecond;
constexpr int kOneInThisManyOutOfShotsPause = 3;

long residentKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

struct Figures {
    long startKiB = 0, endKiB = 0, peakKiB = 0;
    std::size_t maxTasks = 0, maxTasksOutOfShots = 0, maxTasksLost = 0, maxTasksPaused = 0;
    std::uint64_t frames = 0, pausedFrames = 0;
    int solutionsWon = 0, solutionsPlayed = 0, shots = 0, wins = 0, losses = 0, pauses = 0, loadFailures = 0;
    double gameSeconds = 0;
};

class SoakGame {
public:
    SoakGame(IntStore& store, unsigned seed) : game_(options(store, log_)), rng_(seed) {
        log_.setSink([this](std::string_view line) {
            if (line.rfind("scene load failed", 0) == 0 || line.rfind("level check", 0) == 0) {
                ++figures.loadFailures;
                std::cerr << "soak: " << line << '\n';
            }
        });
    }

    Figures figures;

    std::string sceneName() const { return game_.scene() ? game_.scene()->name() : ""; }

    void frame() {
        game_.frame();
        ++figures.frames;
        if (game_.engine().timeScale() == 0) ++figures.pausedFrames;
        const std::size_t tasks = game_.engine().scene() ? game_.engine().scene()->pendingTasks() : 0;
        figures.maxTasks = std::max(figures.maxTasks, tasks);
        if (inLevel() && DragBall::chance == 0) figures.maxTasksOutOfShots = std::max(figures.maxTasksOutOfShots, tasks);
        if (inLevel() && gameMnanger::gameLooses) figures.maxTasksLost = std::max(figures.maxTasksLost, tasks);
        if (inLevel() && game_.engine().timeScale() == 0) figures.maxTasksPaused = std::max(figures.maxTasksPaused, tasks);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    double gameTime() const { return game_.engine().gameTime(); }

    /// Taps a drawn button, if it is drawn; true when it was.
    bool tap(const std::string& field) {
        for (const auto& d : game_.engine().drawList()) {
            if (d.name != field) continue;
            game_.move(d.rect.x + d.rect.w / 2, d.rect.y + d.rect.h / 2);
            game_.press();
            game_.release();
            frames(2);
            return true;
        }
        return false;
    }
    bool drawn(const std::string& field) const {
        for (const auto& d : game_.engine().drawList())
            if (d.name == field) return true;
        return false;
    }

    /// Plays a level's solution from the level's own start, as `--scene levelNN` does.
    bool playSolution(int level, const std::vector<ScriptCommand>& script) {
        const std::string scene = *levelSceneName(level);
        if (!game_.start(scene)) return false;
        for (const auto& c : script) apply(c);
        ++figures.solutionsPlayed;
        const bool won = gameMnanger::gameOver;
        figures.solutionsWon += won;
        for (int n = 0; n < kFramesToShowTheWinPanel && !drawn("next"); ++n) frame();
        if (tap("next")) ++figures.wins;
        return won;
    }

    /// Enters the level the way its button does: the number, then the loading screen.
    bool enterLevel(int level) {
        levelSelection::levelLoadNumber = level;
        if (!game_.engine().requestScene("loadLevels")) return false;
        const std::string scene = *levelSceneName(level);
        for (int n = 0; n < kFramesToEnterALevel && sceneName() != scene; ++n) frame();
        return sceneName() == scene;
    }

    /// Random shots at level `level` until `until` seconds of game time.
    void playAtRandom(int level, double until) {
        if (!enterLevel(level)) return;
        std::uniform_real_distribution<float> x(0, static_cast<float>(game_.engine().width()));
        std::uniform_real_distribution<float> y(0, static_cast<float>(game_.engine().height()));
        std::uniform_int_distribution<int> hold(1, kShotHoldFramesMax), gap(kShotGapFramesMin, kShotGapFramesMax);
        std::uniform_int_distribution<int> lostSit(0, kLostSitFramesMax), pauseChance(1, kOneInThisManyOutOfShotsPause);
        bool pausedThisRound = false;
        while (gameTime() < until) {
            if (drawn("next")) {  // won: round the selection screen and in again
                ++figures.wins;
                tap("next");
                if (!enterLevel(level)) return;
                pausedThisRound = false;
                continue;
            }
            if (drawn("restart") && gameMnanger::gameLooses) {  // lost: sit a while, then restart
                ++figures.losses;
                frames(lostSit(rng_));
                tap("restart");
                const std::string scene = *levelSceneName(level);
                for (int n = 0; n < kFramesToEnterALevel && sceneName() != scene; ++n) frame();
                if (sceneName() != scene) return;
                pausedThisRound = false;
                continue;
            }
            if (sceneName() != *levelSceneName(level)) {
                if (!enterLevel(level)) return;
                continue;
            }
            if (DragBall::chance == 0 && !pausedThisRound && pauseChance(rng_) == 1) {
                // Out of shots, the player opens the exit dialog and leaves the game there.
                pausedThisRound = true;
                ++figures.pauses;
                game_.key("escape", true);
                frames(2);
                game_.key("escape", false);
                frames(kPausedSitFrames);
                tap("no");
                continue;
            }
            shoot(x(rng_), y(rng_), hold(rng_));
            frames(gap(rng_));
        }
    }

private:
    bool inLevel() const { return levelNumberFromScene(sceneName()).has_value(); }

    void shoot(float px, float py, int holdFrames) {
        ++figures.shots;
        game_.move(px, py);
        game_.press();
        frame();
        frames(holdFrames);
        game_.release();
        frame();
    }

    void apply(const ScriptCommand& c) {
        using K = ScriptCommand::Kind;
        switch (c.kind) {
            case K::Frames:
                for (long long n = 0; n < c.count; ++n) {
                    frame();
                }
                break;
            case K::Move:
                game_.move(c.x, c.y);
                break;
            case K::Press:
                game_.press();
                break;
            case K::Release:
                game_.release();
                break;
            case K::Key:
                game_.key(c.a, c.down);
                break;
            case K::Resize:
                game_.resize(c.width, c.height);
                break;
            case K::StoreSet:
                game_.store().set(c.a, c.value);
                break;
            default:
                break;  // the views and screenshots change nothing
        }
    }

    static GameOptions options(IntStore& store, Log& log) {
        GameOptions o;
        o.frameTime = kDt;
        o.store = &store;
        o.log = &log;
        return o;
    }

    Log log_;
    Game game_;
    std::mt19937 rng_;
};

std::optional<std::vector<ScriptCommand>> solutionOf(int level) {
    std::ifstream in(std::string(SMILE_SCENES_DIR) + "/solutions/" + *levelSceneName(level) + ".txt");
    if (!in) return std::nullopt;
    auto script = parseScript(in);
    if (!script) return std::nullopt;
    return *script;
}

int run(int argc, char** argv) {
    CLI::App app{"Soak: every level's solution, then random shots, for hours of game time."};
    std::string levels = "1..100";
    int batch = 10;
    double hours = 1;
    unsigned seed = std::random_device{}();
    std::string saveDir;
    app.add_option("--levels", levels, "Levels FIRST..LAST (default 1..100)");
    app.add_option("--batch", batch, "Levels per batch (default 10)")->check(CLI::Range(1, 100));
    app.add_option("--hours", hours, "Hours of game time per batch (default 1)")->check(CLI::Range(0.0, 1000.0));
    app.add_option("--seed", seed, "Seed of the random shots");
    app.add_option("--save-dir", saveDir, "Folder for the progress store (default: a fresh temporary one)");
    CLI11_PARSE(app, argc, argv);
    int first = 0, last = 0;
    if (std::sscanf(levels.c_str(), "%d..%d", &first, &last) != 2 || first < kFirstLevel || last > kLastLevel ||
        first > last) {
        std::cerr << "--levels: expected FIRST..LAST within 1..100, got '" << levels << "'\n";
        return 2;
    }

    std::string tempDir;
    if (saveDir.empty()) {
        std::string pattern = (std::filesystem::temp_directory_path() / "smile-soak-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "cannot make a temporary save folder\n";
            return 2;
        }
        saveDir = tempDir = pattern;
    }
    Log storeLog;
    storeLog.setSink([](std::string_view line) { std::cerr << "soak: " << line << '\n'; });
    auto store = SqliteStore::open(saveDir + "/progress.db", storeLog);
    if (!store) {
        std::cerr << store.error().message << '\n';
        return 2;
    }

    std::cout << "soak: levels " << first << ".." << last << ", batches of " << batch << ", " << hours
              << " h of game time each, seed " << seed << '\n';
    auto soaking = std::make_unique<SoakGame>(**store, seed);
    SoakGame& game = *soaking;
    Figures& f = game.figures;
    bool warm = false;
    for (int from = first; from <= last; from += batch) {
        const int to = std::min(last, from + batch - 1);
        const double batchStart = game.gameTime();
        for (int level = from; level <= to; ++level) {
            if (auto script = solutionOf(level)) {
                if (!game.playSolution(level, *script)) std::cerr << "soak: level " << level << "'s solution did not win\n";
            }
            if (!warm) {  // memory counts from here: the first level and its caches are in
                warm = true;
                f.startKiB = residentKiB();
            }
        }
        // The batch's game time, shared out over its levels in turn.
        const double share = hours * kSecondsPerHour / (to - from + 1);
        for (int level = from; level <= to; ++level) game.playAtRandom(level, game.gameTime() + share);
        f.peakKiB = std::max(f.peakKiB, residentKiB());
        std::cout << "soak: batch " << from << ".." << to << ": " << (game.gameTime() - batchStart) / kSecondsPerHour
                  << " h game time, resident " << residentKiB() << " KiB, most pending tasks " << f.maxTasks
                  << " (out of shots " << f.maxTasksOutOfShots << ", lost " << f.maxTasksLost << ", paused "
                  << f.maxTasksPaused << ")\n"
                  << std::flush;
    }
    f.endKiB = residentKiB();
    f.gameSeconds = game.gameTime();

    std::cout << "soak: " << f.frames << " frames (" << f.pausedFrames << " paused), " << f.gameSeconds / kSecondsPerHour
              << " h game time; solutions won " << f.solutionsWon << "/" << f.solutionsPlayed << "; " << f.shots
              << " random shots, " << f.wins << " wins, " << f.losses << " losses, " << f.pauses
              << " pauses out of shots; " << f.loadFailures << " load problems\n"
              << "soak: resident memory " << f.startKiB << " KiB at start, " << f.endKiB << " KiB at end (peak "
              << f.peakKiB << " KiB)\n"
              << "soak: most pending tasks " << f.maxTasks << "; out of shots " << f.maxTasksOutOfShots << ", lost "
              << f.maxTasksLost << ", paused " << f.maxTasksPaused << " (bound " << kMaxPendingTasks << ")\n";

    int status = 0;
    if (f.endKiB - f.startKiB > kMaxGrowthKiB) {
        std::cout << "soak: FAIL: resident memory grew by " << f.endKiB - f.startKiB << " KiB (bound " << kMaxGrowthKiB
                  << ")\n";
        status = 1;
    }
    if (f.maxTasks > kMaxPendingTasks) {
        std::cout << "soak: FAIL: " << f.maxTasks << " pending tasks (bound " << kMaxPendingTasks << ")\n";
        status = 1;
    }
    if (f.loadFailures > 0) {
        std::cout << "soak: FAIL: " << f.loadFailures << " scene load problems\n";
        status = 1;
    }
    soaking.reset();
    store->reset();
    if (!tempDir.empty()) std::filesystem::remove_all(tempDir);
    if (status == 0) std::cout << "soak: PASS\n";
    return status;
}

}  // namespace
}  // namespace smile

int main(int argc, char** argv) { return smile::run(argc, argv); }

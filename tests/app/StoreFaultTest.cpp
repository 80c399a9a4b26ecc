// The progress store under faults, through the whole game: the real binary, headless, with
// --save-dir. Each run must keep playing to the end of its script, say in one log line what
// happened to the store and where an old file went, and the next start must see every value that
// was committed. The store's own unit tests (tests/platform) cover the same faults one call at a
// time; these check the game's path from the command line to the file and back.

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../support/StoreLockHolder.hpp"
#include "FaultSupport.hpp"

namespace smile {
namespace {

using fault::GameRun;
using fault::RunOptions;
using fault::TempDir;
namespace fs = std::filesystem;

constexpr const char* kStoreName = "progress.db";
constexpr const char* kProbeKey = "Probe";
constexpr const char* kSavedLevelKey = "SavedLevel";
constexpr const char* kScoreKey = "TotalScore";
// Level 1's best stars as storeOf() names them, and the progress key an older game kept them in.
constexpr const char* kLevelOneStarsKey = "best.1.stars";
constexpr const char* kOlderLevelOneStarsKey = "Stars1";
// Kill runs in the normal suite; SMILE_KILL_RUNS asks for more (scripts/soak.sh runs 300).
constexpr int kKillRunsInSuite = 20;
constexpr const char* kKillRunsVariable = "SMILE_KILL_RUNS";
// A state line and a probe write this many frames apart while the level plays.
constexpr long long kFramesPerProbe = 8;
// After the solution: the win panel (6.5 s after the win) and the frame that stores progress.
constexpr long long kFramesAfterSolution = 480;
constexpr int kProbeOnlyWrites = 300;
// Kills land anywhere in a run of about the calibrated length, a little past its end too.
constexpr double kKillWindowStretch = 1.2;
constexpr uid_t kNobody = 65534;

int killRuns() {
    const char* v = std::getenv(kKillRunsVariable);
    const int n = v ? std::atoi(v) : 0;
    return n > 0 ? n : kKillRunsInSuite;
}

std::map<std::string, long long> storeOf(const nlohmann::json& state) {
    std::map<std::string, long long> values;
    if (state.is_object() && state["store"].is_object())
        for (auto it = state["store"].begin(); it != state["store"].end(); ++it) values[it.key()] = it.value();
    // The best per level under "best.K.stars" and "best.K.rating", beside the progress keys.
    if (state.is_object() && state["best"].is_object())
        for (auto it = state["best"].begin(); it != state["best"].end(); ++it)
            for (const char* field : {"stars", "rating"})
                values["best." + it.key() + "." + field] = it.value()[field];
    return values;
}

std::vector<std::string> storeLines(const GameRun& r) { return fault::logLines(r, "store:"); }

/// A start of the game that only prints the state: what the next start sees.
GameRun nextStart(const TempDir& dir, const std::string& saveDir) {
    RunOptions o;
    o.argv = fault::game({"--headless", "--scene", "Main_Menu", "--save-dir", saveDir, "--script",
                          fault::scriptFile(dir, "state\n")});
    return fault::runProgram(o);
}

std::map<std::string, long long> valuesAtNextStart(const TempDir& dir, const std::string& saveDir) {
    GameRun r = nextStart(dir, saveDir);
    EXPECT_EQ(r.exitCode, 0) << fault::shown(r);
    EXPECT_TRUE(storeLines(r).empty()) << fault::shown(r);
    auto s = fault::states(r);
    return s.empty() ? std::map<std::string, long long>{} : storeOf(s.back());
}

/// The level's shipped solution with a probe write and a state line every few frames, or plain
/// probe writes when the level has no solution yet.
std::string killScript(long long probe) {
    std::string script;
    auto chunkedFrames = [&](long long n) {
        while (n > 0) {
            const long long step = std::min(n, kFramesPerProbe);
            script += "frames " + std::to_string(step) + "\nstore-set " + kProbeKey + " " + std::to_string(probe++) +
                      "\nstate\n";
            n -= step;
        }
    };
    std::ifstream solution(std::string(SMILE_SCENES_DIR) + "/solutions/level00.txt");
    if (solution) {
        for (std::string line; std::getline(solution, line);) {
            long long n = 0;
            if (std::sscanf(line.c_str(), "frames %lld", &n) == 1)
                chunkedFrames(n);
            else
                script += line + "\n";
        }
        chunkedFrames(kFramesAfterSolution);
    } else {
        script += "frames 1\n";
        for (int i = 0; i < kProbeOnlyWrites; ++i)
            script += std::string("store-set ") + kProbeKey + " " + std::to_string(probe++) + "\nframes 1\nstate\n";
    }
    return script;
}

long long probeWrites(const std::string& script) {
    const std::string write = std::string("store-set ") + kProbeKey + " ";
    long long n = 0;
    for (std::size_t at = script.find(write); at != std::string::npos; at = script.find(write, at + 1)) ++n;
    return n;
}

TEST(GameStore, KilledAtRandomWhileWinningKeepsEveryValueItPrinted) {
    TempDir dir;
    const std::string saveDir = dir.file("save");
    fs::create_directory(saveDir);
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);

    // How long an uninterrupted run takes here (sanitizer builds are slower).
    const auto started = std::chrono::steady_clock::now();
    RunOptions calibrate;
    calibrate.argv = fault::game({"--headless", "--scene", "level00", "--save-dir", saveDir, "--script",
                                  fault::scriptFile(dir, killScript(1))});
    GameRun whole = fault::runProgram(calibrate);
    const auto runLength = std::chrono::steady_clock::now() - started;
    ASSERT_EQ(whole.exitCode, 0) << fault::shown(whole);
    // The window follows the shortest whole run seen: the first run on an empty folder can be
    // far slower than the rest, and a window drawn from it alone may let every kill come too late.
    long long shortestRun = std::chrono::duration_cast<std::chrono::microseconds>(runLength).count();
    auto killAt = [&] {
        return std::uniform_int_distribution<long long>(
            0, static_cast<long long>(shortestRun * kKillWindowStretch))(rng);
    };

    std::map<std::string, long long> onDisk = valuesAtNextStart(dir, saveDir);
    int killedMidRun = 0, runsThatPrinted = 0;
    const int runs = killRuns();
    for (int run = 0; run < runs; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        RunOptions o;
        const long long probe = onDisk.count(kProbeKey) ? onDisk.at(kProbeKey) + 1 : 1;
        const std::string script = killScript(probe);
        const long long lastProbe = probe + probeWrites(script) - 1;
        o.argv = fault::game({"--headless", "--scene", "level00", "--save-dir", saveDir, "--script",
                              fault::scriptFile(dir, script)});
        o.killAfter = std::chrono::microseconds(killAt());
        const auto runStarted = std::chrono::steady_clock::now();
        GameRun r = fault::runProgram(o);
        killedMidRun += r.killed;
        if (!r.killed) {
            ASSERT_EQ(r.exitCode, 0) << fault::shown(r);
            shortestRun = std::min(shortestRun, static_cast<long long>(
                std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - runStarted)
                    .count()));
        }

        // Every value in the last state line seen had been committed before it was printed.
        const auto printed = fault::states(r);
        const std::map<std::string, long long> seen = printed.empty() ? std::map<std::string, long long>{}
                                                                       : storeOf(printed.back());
        runsThatPrinted += !printed.empty();
        const std::map<std::string, long long> next = valuesAtNextStart(dir, saveDir);
        for (const auto& [key, value] : seen) {
            ASSERT_TRUE(next.count(key)) << key << " was printed as " << value << " but is gone";
            // Every key only grows. Output is buffered, so the game may have written more than
            // the reader saw before the kill, but never less.
            EXPECT_GE(next.at(key), value) << key << " printed " << value << ", next start " << next.at(key);
            if (key == kProbeKey) {
                EXPECT_LE(next.at(key), lastProbe) << "a probe the script never wrote";
            }
        }
        for (const char* key : {kSavedLevelKey, kScoreKey, kLevelOneStarsKey}) {
            if (onDisk.count(key)) {
                EXPECT_GE(next.count(key) ? next.at(key) : -1, onDisk.at(key)) << key << " went back";
            }
        }
        onDisk = next;
        if (HasFailure()) break;
    }
    EXPECT_GT(killedMidRun, 0) << "no kill landed before the end of a run";
    EXPECT_GT(runsThatPrinted, 0) << "no run lived long enough to print";
    RecordProperty("killRuns", runs);
    RecordProperty("killedMidRun", killedMidRun);
    RecordProperty("runsThatPrinted", runsThatPrinted);
}

// --- files and folders that are not what the store expects ---

/// A short game session that reads and writes progress: the selection screen creates
/// "SavedLevel" when absent, then the script writes progress and a score.
const char* kSession =
    "frames 2\nstate\nstore-set SavedLevel 2\nframes 2\nstore-set TotalScore 300\nframes 2\nstate\n";
const std::map<std::string, long long> kSessionValues = {{kSavedLevelKey, 2}, {kScoreKey, 300}};

GameRun playSession(const TempDir& dir, const std::string& saveDir, RunOptions o = {}) {
    auto args = fault::game({"--headless", "--scene", "levelSelection", "--save-dir", saveDir, "--script",
                             fault::scriptFile(dir, kSession)});
    o.argv.insert(o.argv.end(), args.begin(), args.end());
    return fault::runProgram(o);
}

/// The session ran to its end: both state lines printed, the written values held in play.
void expectPlayedOn(const GameRun& r) {
    ASSERT_EQ(r.exitCode, 0) << fault::shown(r);
    auto s = fault::states(r);
    ASSERT_EQ(s.size(), 2u) << fault::shown(r);
    EXPECT_EQ(s[1]["scene"], "levelSelection");
    for (const auto& [key, value] : kSessionValues) EXPECT_EQ(storeOf(s[1])[key], value) << key;
}

void makeStore(const std::string& path, const std::map<std::string, long long>& values, int fillerKeys = 0) {
    // Written directly, in one transaction: hundreds of durable single writes would be slow.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    std::string sql =
        "BEGIN; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA user_version = 1;";
    for (const auto& [k, v] : values) sql += "INSERT INTO kv VALUES ('" + k + "', " + std::to_string(v) + ");";
    for (int i = 0; i < fillerKeys; ++i)
        sql += "INSERT INTO kv VALUES ('level" + std::to_string(i) + "-a-long-key-to-fill-pages', 1);";
    EXPECT_EQ(sqlite3_exec(db, (sql + "COMMIT;").c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    ::chmod(path.c_str(), 0644);
}

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

struct DamagedStore {
    const char* name;
    void (*make)(const std::string& path);
};

const DamagedStore kDamagedStores[] = {
    {"TruncatedFile",
     [](const std::string& path) {
         constexpr int kFillerKeys = 400;
         makeStore(path, {{kSavedLevelKey, 9}, {kScoreKey, 4200}}, kFillerKeys);
         fs::resize_file(path, fs::file_size(path) / 2 + 100);
     }},
    {"RandomBytes", [](const std::string& path) { fault::writeBytes(path, randomBytes(8192, 7)); }},
    {"EmptyButForAFewBytes", [](const std::string& path) { fault::writeBytes(path, "SQLite format 3"); }},
};

class GameStoreDamaged : public ::testing::TestWithParam<DamagedStore> {};

TEST_P(GameStoreDamaged, OldFileIsMovedAsideSaidOnceAndTheGamePlaysOn) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    GetParam().make(path);
    const std::string original = fault::readBytes(path);

    GameRun r = playSession(dir, dir.path());
    expectPlayedOn(r);
    auto lines = storeLines(r);
    ASSERT_EQ(lines.size(), 1u) << fault::shown(r);
    const std::string said = "moved it to ";
    const std::size_t from = lines[0].find(said);
    ASSERT_NE(from, std::string::npos) << lines[0];
    const std::size_t start = from + said.size();
    const std::string moved = lines[0].substr(start, lines[0].find(' ', start) - start);
    EXPECT_TRUE(fault::isAsideName(fs::path(moved).filename().string(), kStoreName)) << lines[0];
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_EQ(fault::readBytes(moved), original) << "the old file must be kept as it was";

    EXPECT_EQ(valuesAtNextStart(dir, dir.path()), kSessionValues);
}

INSTANTIATE_TEST_SUITE_P(Files, GameStoreDamaged, ::testing::ValuesIn(kDamagedStores),
                         [](const auto& info) { return std::string(info.param.name); });

/// Level 1's shipped solution played to the frame after the win panel, with `before` first.
std::string winLevelOne(const std::string& before) {
    std::ifstream solution(std::string(SMILE_SCENES_DIR) + "/solutions/level00.txt");
    std::string script = before + std::string(std::istreambuf_iterator<char>(solution), {});
    return script + "\nframes " + std::to_string(kFramesAfterSolution) + "\nstate\n";
}

TEST(GameStore, BestStarsOfAWinSurviveADamagedStoreAndAreNeverLoweredByALaterWin) {
    if (!std::ifstream(std::string(SMILE_SCENES_DIR) + "/solutions/level00.txt")) GTEST_SKIP() << "no solution";
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    fault::writeBytes(path, randomBytes(8192, 11));

    // The damaged file goes aside; the win is stored in the fresh one and read at the next start.
    RunOptions first;
    first.argv = fault::game({"--headless", "--scene", "level00", "--save-dir", dir.path(), "--script",
                              fault::scriptFile(dir, winLevelOne(""))});
    GameRun won = fault::runProgram(first);
    ASSERT_EQ(won.exitCode, 0) << fault::shown(won);
    ASSERT_EQ(storeLines(won).size(), 1u) << fault::shown(won);
    std::map<std::string, long long> next = valuesAtNextStart(dir, dir.path());
    EXPECT_EQ(next[kSavedLevelKey], 1);
    ASSERT_TRUE(next.count(kLevelOneStarsKey)) << "a win stores its stars";
    const long long stars = next[kLevelOneStarsKey];

    // A best of more than this solution collects, kept by an older game, stays after it wins again.
    RunOptions again;
    const std::string best = std::to_string(stars + 2);
    again.argv = fault::game({"--headless", "--scene", "level00", "--save-dir", dir.path(), "--script",
                              fault::scriptFile(dir, winLevelOne(std::string("store-set ") + kOlderLevelOneStarsKey +
                                                                 " " + best + "\n"))});
    GameRun replay = fault::runProgram(again);
    ASSERT_EQ(replay.exitCode, 0) << fault::shown(replay);
    EXPECT_EQ(valuesAtNextStart(dir, dir.path())[kLevelOneStarsKey], stars + 2);
}

TEST(GameStore, FolderAtTheStorePathKeepsProgressForTheRunAndTouchesNothing) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    fs::create_directory(path);
    fault::writeBytes(path + "/keep", "a player's file");

    GameRun r = playSession(dir, dir.path());
    expectPlayedOn(r);
    auto lines = storeLines(r);
    ASSERT_EQ(lines.size(), 1u) << fault::shown(r);
    EXPECT_NE(lines[0].find(path + " is a folder"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];
    EXPECT_EQ(fault::readBytes(path + "/keep"), "a player's file");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2)
        << "nothing new beside it but the script";
}

// --- a folder the game may not write in ---

/// Runs the session where writes to `saveDir` are refused even for root: inside a private mount
/// namespace with the folder bound read-only, or else as an unprivileged user. Nothing when
/// neither can be had here.
std::optional<GameRun> playSessionReadOnly(const TempDir& dir, const std::string& saveDir) {
    if (::geteuid() != 0) {
        ::chmod(saveDir.c_str(), 0555);
        if (::access(saveDir.c_str(), W_OK) == 0) return std::nullopt;
        return playSession(dir, saveDir);
    }
    RunOptions bound;
    const std::string mount = "mount --bind '" + saveDir + "' '" + saveDir + "' && mount -o remount,bind,ro '" +
                              saveDir + "' && exec \"$@\"";
    bound.argv = {"unshare", "--mount", "sh", "-c", mount, "sh"};
    GameRun r = playSession(dir, saveDir, bound);
    if (r.exitCode != 1 && r.exitCode != fault::kCannotPrepare && !r.out.empty()) return r;
    ::chmod(saveDir.c_str(), 0555);
    RunOptions nobody;
    nobody.asUser = kNobody;
    r = playSession(dir, saveDir, nobody);
    if (r.exitCode == fault::kCannotPrepare) return std::nullopt;
    return r;
}

TEST(GameStore, ReadOnlySaveFolderReadsProgressKeepsTheRunsInMemoryAndLeavesTheFile) {
    TempDir dir;
    const std::string saveDir = dir.file("save");
    fs::create_directory(saveDir);
    ::chmod(saveDir.c_str(), 0755);
    const std::map<std::string, long long> before = {{kSavedLevelKey, 7}, {kScoreKey, 1200}};
    makeStore(saveDir + "/" + kStoreName, before);
    const std::string bytes = fault::readBytes(saveDir + "/" + kStoreName);

    auto r = playSessionReadOnly(dir, saveDir);
    if (!r) GTEST_SKIP() << "no way here to refuse writes to a folder (no mount namespace, no other user)";
    expectPlayedOn(*r);
    EXPECT_EQ(storeOf(fault::states(*r)[0])[kSavedLevelKey], 7) << "stored progress must still be read";
    auto lines = storeLines(*r);
    ASSERT_EQ(lines.size(), 1u) << fault::shown(*r);
    EXPECT_NE(lines[0].find("cannot write in folder " + saveDir), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];

    ::chmod(saveDir.c_str(), 0755);
    EXPECT_EQ(fault::readBytes(saveDir + "/" + kStoreName), bytes);
    EXPECT_EQ(valuesAtNextStart(dir, saveDir), before);
}

// --- a full disk ---

TEST(GameStore, FullDiskAtFirstStartPlaysInMemoryAndTheNextStartIsFresh) {
    TempDir dir;
    RunOptions full;
    full.fileSizeLimit = 0;
    GameRun r = playSession(dir, dir.path(), full);
    expectPlayedOn(r);
    auto lines = storeLines(r);
    ASSERT_EQ(lines.size(), 1u) << fault::shown(r);
    EXPECT_NE(lines[0].find(dir.file(kStoreName)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("kept in memory"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("read from"), std::string::npos) << "nothing was read: " << lines[0];
    EXPECT_FALSE(fs::exists(dir.file(kStoreName))) << "an empty store file is left for the next start";

    EXPECT_TRUE(valuesAtNextStart(dir, dir.path()).empty());
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << "nothing to move aside";
}

TEST(GameStore, DiskFullMidRunKeepsTheCommittedValuesAndSaysSoOnce) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    const std::map<std::string, long long> before = {{kSavedLevelKey, 1}, {kScoreKey, 100}};
    makeStore(path, before);

    // No file may grow: the journal every commit needs cannot be written.
    RunOptions full;
    full.fileSizeLimit = static_cast<rlim_t>(fs::file_size(path));
    GameRun r = playSession(dir, dir.path(), full);
    expectPlayedOn(r);
    auto lines = storeLines(r);
    // One line for the failure, not one per write, and one at the end for what stayed unsaved.
    ASSERT_EQ(lines.size(), 2u) << fault::shown(r);
    EXPECT_NE(lines[0].find("cannot save"), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find(path), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("closing without saving"), std::string::npos) << lines[1];

    EXPECT_EQ(valuesAtNextStart(dir, dir.path()), before);
}

TEST(GameStore, FilesystemFullMidRunKeepsTheCommittedValuesAndTheNextStartSavesAgain) {
    TempDir dir;
    const std::string saveDir = dir.file("save");
    fs::create_directory(saveDir);
    const std::string source = dir.file("before.db");
    makeStore(source, {{kSavedLevelKey, 3}, {kScoreKey, 500}});
    const std::string session = fault::scriptFile(dir, kSession);
    const std::string check = fault::scriptFile(dir, "state\n");
    const std::string write = fault::scriptFile(dir, "store-set SavedLevel 4\nstate\n");

    // A small filesystem of its own, filled to the last block, then emptied for the next start.
    const std::string game = SMILE_BINARY;
    const std::string sh =
        "set -e; mount -t tmpfs -o size=256k tmpfs '" + saveDir + "'; cp '" + source + "' '" + saveDir +
        "/progress.db'; dd if=/dev/zero of='" + saveDir + "/filler' bs=4k 2>/dev/null || true; '" + game +
        "' --headless --scene levelSelection --save-dir '" + saveDir + "' --script '" + session + "' > '" +
        dir.file("full.out") + "'; rm '" + saveDir + "/filler'; '" + game + "' --headless --save-dir '" + saveDir +
        "' --script '" + check + "' > '" + dir.file("next.out") + "'; '" + game + "' --headless --save-dir '" +
        saveDir + "' --script '" + write + "' > /dev/null; '" + game + "' --headless --save-dir '" + saveDir +
        "' --script '" + check + "' > '" + dir.file("last.out") + "'";
    RunOptions o;
    o.argv = {"unshare", "--mount", "sh", "-c", sh};
    GameRun outer = fault::runProgram(o);
    if (!fs::exists(dir.file("full.out")))
        GTEST_SKIP() << "cannot mount a small filesystem here: " << outer.err.substr(0, 200);
    ASSERT_EQ(outer.exitCode, 0) << fault::shown(outer);

    GameRun full;
    full.exitCode = 0;
    full.out = fault::readBytes(dir.file("full.out"));
    expectPlayedOn(full);
    auto lines = storeLines(full);
    ASSERT_EQ(lines.size(), 2u) << fault::shown(full);
    EXPECT_NE(lines[0].find("cannot save"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find("closing without saving"), std::string::npos) << lines[1];

    GameRun next;
    next.out = fault::readBytes(dir.file("next.out"));
    ASSERT_FALSE(fault::states(next).empty()) << next.out;
    EXPECT_TRUE(storeLines(next).empty()) << next.out;
    EXPECT_EQ(storeOf(fault::states(next).back()), (std::map<std::string, long long>{{kSavedLevelKey, 3}, {kScoreKey, 500}}));
    GameRun last;
    last.out = fault::readBytes(dir.file("last.out"));
    ASSERT_FALSE(fault::states(last).empty()) << last.out;
    EXPECT_EQ(storeOf(fault::states(last).back())[kSavedLevelKey], 4) << "saving works again once there is room";
}

// --- a store another program holds ---

TEST(GameStore, StoreLockedByAnotherProgramShowsItsProgressAndLosesNothingOfTheRun) {
    for (const bool freedDuringTheRun : {true, false}) {
        SCOPED_TRACE(freedDuringTheRun ? "freed while the game runs" : "held past the game's end");
        TempDir dir;
        const std::string path = dir.file(kStoreName);
        makeStore(path, {{kSavedLevelKey, 5}, {kScoreKey, 1200}});
        test::LockHolder other(path, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(other.holding());
        // Let go while the game plays or closes (or, on a slow machine, before it opens the store).
        constexpr auto kReleaseAfter = std::chrono::milliseconds(300);
        std::thread release;
        if (freedDuringTheRun)
            release = std::thread([&] {
                std::this_thread::sleep_for(kReleaseAfter);
                other.end(false);
            });
        RunOptions o;
        o.argv = fault::game({"--headless", "--scene", "levelSelection", "--save-dir", dir.path(), "--script",
                              fault::scriptFile(dir, "frames 2\nstate\nstore-set TotalScore 1300\nframes 2\nstate\n")});
        GameRun r = fault::runProgram(o);
        if (release.joinable()) release.join();
        other.end(false);

        ASSERT_EQ(r.exitCode, 0) << fault::shown(r);
        auto s = fault::states(r);
        ASSERT_EQ(s.size(), 2u) << fault::shown(r);
        EXPECT_EQ(storeOf(s[0])[kSavedLevelKey], 5) << "the saved progress shows at once\n" << fault::shown(r);
        EXPECT_EQ(s[0]["vars"]["levelSelection.savedLevel"], 5);
        EXPECT_EQ(storeOf(s[1])[kScoreKey], 1300);
        auto lines = storeLines(r);
        if (freedDuringTheRun) {
            EXPECT_EQ(valuesAtNextStart(dir, dir.path()),
                      (std::map<std::string, long long>{{kSavedLevelKey, 5}, {kScoreKey, 1300}}));
        } else {
            ASSERT_EQ(lines.size(), 2u) << fault::shown(r);
            EXPECT_NE(lines[0].find(path + " is locked by another program"), std::string::npos) << lines[0];
            EXPECT_NE(lines[1].find("closing without saving 1 change"), std::string::npos) << lines[1];
            EXPECT_NE(lines[1].find("\"TotalScore\" = 1300"), std::string::npos) << lines[1];
            EXPECT_EQ(valuesAtNextStart(dir, dir.path()),
                      (std::map<std::string, long long>{{kSavedLevelKey, 5}, {kScoreKey, 1200}}));
        }
    }
}

}  // namespace
}  // namespace smile

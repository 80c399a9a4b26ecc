// A store another program holds is read from a copy in the temporary folder. A start killed
// while it reads that copy must not leave the player's progress there for good: the next
// start sweeps what ended processes left, and never what a running one still uses.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "../support/StoreLockHolder.hpp"
#include "FaultSupport.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile::fault {
namespace {

constexpr const char* kStoreName = "progress.db";
// The planted folder names and the count in scratchFolders both build on this prefix. What follows
// it tells the cases apart: a process id and a suffix, a suffix alone, or other words.
constexpr const char* kPrefix = "smileshot-";
// Kill points through a start that reads around a lock, in microseconds.
constexpr long long kKillPoints[] = {10000, 20000, 30000, 40000, 50000, 60000, 70000, 80000, 100000, 150000};
constexpr std::time_t kTwoHours = 2 * 60 * 60;

/// A process id that has ended.
pid_t endedProcess() {
    // The wait reaps the child. Without it the child would stay a zombie, and its id would still
    // count as an existing process. The child leaves through _exit so that it runs none of the
    // exit handlers it inherited from the test program.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

std::string plantCopy(const TempDir& tmp, const std::string& name) {
    const std::string folder = tmp.file(name);
    fs::create_directories(folder);
    writeBytes(folder + "/copy.db", "the player's progress");
    return folder;
}

int scratchFolders(const TempDir& tmp) {
    int n = 0;
    for (const auto& e : fs::directory_iterator(tmp.path()))
        if (e.path().filename().string().rfind(kPrefix, 0) == 0) ++n;
    return n;
}

// TMPDIR points the game at the test's own folder, so the sweep sees just what was planted or left
// there. Without killAt the run goes to the end of its one-frame script.
GameRun start(const TempDir& dir, const TempDir& tmp, std::optional<long long> killAt = std::nullopt) {
    RunOptions o;
    o.argv = game({"--headless", "--scene", "Main_Menu", "--save-dir", dir.file("save"), "--script",
                   scriptFile(dir, "frames 1\nstate\n")});
    o.env = {{"TMPDIR", tmp.path()}};
    if (killAt) o.killAfter = std::chrono::microseconds(*killAt);
    return runProgram(o);
}

// A failed ASSERT here returns from this helper alone, and the calling test goes on.
void makeStore(const std::string& path) {
    Log log;
    auto store = SqliteStore::open(path, log);
    ASSERT_TRUE(store);
    (*store)->set("TotalScore", 900);
}

TEST(ScratchCopy, AStartSweepsTheCopiesOfEndedProcessesAndKeepsTheOthers) {
    TempDir dir, tmp;
    fs::create_directories(dir.file("save"));
    const std::string ended = plantCopy(tmp, kPrefix + std::to_string(endedProcess()) + "-Ab12Cd");
    // The test's own process id is sure to be running for as long as the game it starts.
    const std::string running = plantCopy(tmp, kPrefix + std::to_string(::getpid()) + "-Ef34Gh");
    const std::string oldUnnamed = plantCopy(tmp, std::string(kPrefix) + "Ij56Kl");
    const std::string newUnnamed = plantCopy(tmp, std::string(kPrefix) + "Mn78Op");
    const std::string notOurs = plantCopy(tmp, std::string(kPrefix) + "edit-notes");
    // Age is the one thing that separates the two unnamed folders. The time is set after plantCopy
    // has written copy.db, because adding a file to a folder renews the folder's write time.
    const auto old = fs::last_write_time(oldUnnamed) - std::chrono::seconds(kTwoHours);
    fs::last_write_time(oldUnnamed, old);

    GameRun r = start(dir, tmp);
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_FALSE(fs::exists(ended)) << "a killed start's copy of the progress stays";
    EXPECT_FALSE(fs::exists(oldUnnamed));
    EXPECT_TRUE(fs::exists(running)) << "a running game's copy was taken away";
    EXPECT_TRUE(fs::exists(newUnnamed));
    EXPECT_TRUE(fs::exists(notOurs));
}

TEST(ScratchCopy, StartsKilledWhileReadingALockedStoreLeaveNoCopyPastTheNextStart) {
    TempDir dir, tmp;
    fs::create_directories(dir.file("save"));
    const std::string path = dir.file("save/") + kStoreName;
    makeStore(path);
    int leftBehind = 0;
    {
        test::LockHolder other(path, "BEGIN EXCLUSIVE");
        ASSERT_TRUE(other.holding());
        // The lock is held across all ten kills, and the starts share one temporary folder. Each
        // pass adds 0 or 1, so leftBehind counts kills after which some copy was there, not the
        // copies themselves. It depends on timing, so it is recorded and not asserted.
        for (long long at : kKillPoints) {
            start(dir, tmp, at);
            leftBehind += scratchFolders(tmp) > 0;
        }
        other.end(false);
    }
    GameRun r = start(dir, tmp);
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(scratchFolders(tmp), 0) << "a copy of the progress stays in the temporary folder";
    RecordProperty("killsThatLeftACopy", leftBehind);
}

}  // namespace
}  // namespace smile::fault

// Save folders set up to trap the game, each with the real game in its own process: pipes and
// folders at the names of SQLite's companion files, a folder that may be written but not
// listed, two folders whose stores are one file, a store that is a link out of its folder.
// The game never hangs, never writes outside its save folder, runs one at a time per store
// file, and says once what it did.

#include <grp.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "FaultSupport.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile::fault {
namespace {

constexpr const char* kStoreName = "progress.db";
constexpr const char* kMarkerKey = "TotalScore";
constexpr int kMarkerValue = 4321;
constexpr uid_t kNobody = 65534;
// A start that takes longer than this hangs.
constexpr auto kHangAfter = std::chrono::seconds(20);
constexpr int kBusyExit = 2;
// What a game holds a folder it may not list through.
constexpr const char* kLockFileName = ".smileshot-lock";  // the headless runner's refusal of a folder in use

/// A store at `path` holding the marker, written by the game's own store.
void makeStore(const std::string& path) {
    Log log;
    auto store = SqliteStore::open(path, log);
    ASSERT_TRUE(store);
    (*store)->set(kMarkerKey, kMarkerValue);
}

/// The game on `folder`: writes progress, prints the state, within the hang deadline.
GameRun play(const TempDir& dir, const std::string& folder, RunOptions o = {}) {
    o.argv = game({"--headless", "--scene", "levelSelection", "--save-dir", folder, "--script",
                   scriptFile(dir, "frames 2\nstore-set SavedLevel 3\nframes 1\nstate\n")});
    o.killAfter = kHangAfter;
    return runProgram(o);
}

long long storeValue(const GameRun& r, const std::string& key) {
    auto s = states(r);
    if (s.empty() || !s.back()["store"].contains(key)) return -1;
    return s.back()["store"][key];
}

bool isFifo(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// --- companions that are not files ---

struct OddCompanion {
    const char* name;
    const char* suffix;
    bool fifo;  ///< else a folder
};
const OddCompanion kOddCompanions[] = {
    {"FifoJournal", "-journal", true}, {"FifoWal", "-wal", true},          {"FifoShm", "-shm", true},
    {"FolderJournal", "-journal", false}, {"FolderWal", "-wal", false},
};

class OddCompanionTest : public ::testing::TestWithParam<OddCompanion> {};

TEST_P(OddCompanionTest, IsMovedAsideSaidOnceAndTheProgressIsReadAndWritten) {
    TempDir dir;
    const std::string folder = dir.file("save");
    fs::create_directories(folder);
    const std::string store = folder + "/" + kStoreName;
    makeStore(store);
    const std::string companion = store + GetParam().suffix;
    if (GetParam().fifo)
        ASSERT_EQ(::mkfifo(companion.c_str(), 0644), 0);
    else
        fs::create_directory(companion);

    GameRun r = play(dir, folder);
    ASSERT_FALSE(r.killed) << "the start hung on " << companion;
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(storeValue(r, kMarkerKey), kMarkerValue) << "the saved progress is hidden\n" << shown(r);
    auto lines = logLines(r, "store:");
    ASSERT_EQ(lines.size(), 1u) << shown(r);
    EXPECT_NE(lines[0].find(companion), std::string::npos) << lines[0];
    const std::string said = "moved it to ";
    const auto at = lines[0].find(said);
    ASSERT_NE(at, std::string::npos) << lines[0];
    const std::string aside = lines[0].substr(at + said.size());
    EXPECT_TRUE(isAsideName(fs::path(aside).filename().string(), fs::path(companion).filename().string())) << aside;
    EXPECT_EQ(GetParam().fifo ? isFifo(aside) : fs::is_directory(aside), true) << "kept as it was: " << aside;

    GameRun next = play(dir, folder);
    ASSERT_EQ(next.exitCode, 0) << shown(next);
    EXPECT_TRUE(logLines(next, "store:").empty()) << shown(next);
    EXPECT_EQ(storeValue(next, "SavedLevel"), 3);
}

INSTANTIATE_TEST_SUITE_P(Names, OddCompanionTest, ::testing::ValuesIn(kOddCompanions),
                         [](const auto& info) { return std::string(info.param.name); });

// --- one game per store file ---

/// The game, playing a level for a long time on `folder` in the background (as `asUser` if set).
pid_t startLongGame(const TempDir& dir, const std::string& folder, std::optional<uid_t> asUser = std::nullopt) {
    const std::string script = scriptFile(dir, "frames 100000000\n");
    const pid_t child = ::fork();
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        if (asUser && (::setgroups(0, nullptr) != 0 || ::setgid(*asUser) != 0 || ::setuid(*asUser) != 0))
            ::_exit(kCannotPrepare);
        ::execl(SMILE_BINARY, SMILE_BINARY, "--headless", "--scene", "level05", "--save-dir", folder.c_str(),
                "--script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(kCannotPrepare);
    }
    return child;
}

void stop(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}


void expectRefused(const GameRun& r, const std::string& folder) {
    EXPECT_EQ(r.exitCode, kBusyExit) << shown(r);
    EXPECT_NE(r.err.find("another Smile Shot is playing with the save folder " + folder), std::string::npos)
        << shown(r);
}

TEST(HostileSaveFolder, AFolderThatCannotBeListedStillRunsOneGameAtATime) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run both games as another user";
    TempDir dir;
    const std::string folder = dir.file("save");
    fs::create_directories(folder);
    ASSERT_EQ(::chown(folder.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chmod(folder.c_str(), 0300), 0);
    const pid_t first = startLongGame(dir, folder, kNobody);
    const bool took = waitUntil([&] { return heldAt(folder + "/" + kLockFileName); });
    RunOptions asNobody;
    asNobody.asUser = kNobody;
    GameRun second = play(dir, folder, asNobody);
    stop(first);
    ASSERT_TRUE(took) << "the first game never held the folder";
    expectRefused(second, folder);
}

TEST(HostileSaveFolder, TwoFoldersWhoseStoresAreOneFileRunOneGameAtATime) {
    TempDir dir;
    const std::string a = dir.file("a"), b = dir.file("b");
    fs::create_directories(a);
    fs::create_directories(b);
    makeStore(a + "/" + kStoreName);
    fs::create_symlink(a + "/" + kStoreName, b + "/" + kStoreName);
    for (const auto& [held, other] : {std::pair{a, b}, std::pair{b, a}}) {
        const pid_t first = startLongGame(dir, held);
        const bool took = waitUntil([&] { return heldAt(held) && heldAt(a); });
        GameRun second = play(dir, other);
        stop(first);
        ASSERT_TRUE(took) << "the game on " << held << " does not hold the folder its store is in";
        EXPECT_EQ(second.exitCode, kBusyExit) << "a game on " << other << " ran beside one on " << held << "\n"
                                              << shown(second);
        EXPECT_NE(second.err.find("another Smile Shot is playing"), std::string::npos) << shown(second);
    }
}

// --- a store that is a link out of its folder ---

struct OutsideTarget {
    const char* name;
    std::function<void(const std::string&)> make;  ///< what the link leads to; may make nothing
};
const OutsideTarget kOutsideTargets[] = {
    {"Store", [](const std::string& p) { makeStore(p); }},
    {"EmptyFile", [](const std::string& p) { writeBytes(p, ""); }},
    {"Nothing", [](const std::string&) {}},
};

class LinkOutTest : public ::testing::TestWithParam<OutsideTarget> {};

TEST_P(LinkOutTest, IsMovedAsideSaidOnceAndNothingOutsideIsTouched) {
    TempDir dir, outside;
    const std::string folder = dir.file("save");
    fs::create_directories(folder);
    const std::string target = outside.file("elsewhere.db");
    GetParam().make(target);
    const bool existed = fs::exists(target);
    const std::string before = readBytes(target);
    const std::string store = folder + "/" + kStoreName;
    fs::create_symlink(target, store);

    GameRun r = play(dir, folder);
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_EQ(storeValue(r, "SavedLevel"), 3);
    auto lines = logLines(r, "store:");
    ASSERT_EQ(lines.size(), 1u) << shown(r);
    EXPECT_NE(lines[0].find(store), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("outside the save folder"), std::string::npos) << lines[0];
    EXPECT_EQ(fs::exists(target), existed);
    EXPECT_EQ(readBytes(target), before) << "the file outside was written";
    EXPECT_EQ(std::distance(fs::directory_iterator(outside.path()), fs::directory_iterator()), existed ? 1 : 0)
        << "a file was made outside the save folder";
    EXPECT_FALSE(fs::is_symlink(store)) << "the fresh store is a file of the folder's own";
    bool linkKept = false;
    for (const auto& e : fs::directory_iterator(folder))
        if (isAsideName(e.path().filename().string(), kStoreName) && fs::is_symlink(e.symlink_status()))
            linkKept = fs::read_symlink(e.path()) == target;
    EXPECT_TRUE(linkKept) << "the link is kept, moved aside";
}

INSTANTIATE_TEST_SUITE_P(Targets, LinkOutTest, ::testing::ValuesIn(kOutsideTargets),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HostileSaveFolder, ALinkToAStoreInsideTheFolderIsUsed) {
    TempDir dir;
    const std::string folder = dir.file("save");
    fs::create_directories(folder + "/real");
    makeStore(folder + "/real/" + kStoreName);
    fs::create_symlink("real/" + std::string(kStoreName), folder + "/" + kStoreName);
    GameRun r = play(dir, folder);
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    EXPECT_TRUE(logLines(r, "store:").empty()) << shown(r);
    EXPECT_EQ(storeValue(r, kMarkerKey), kMarkerValue);
}

}  // namespace
}  // namespace smile::fault

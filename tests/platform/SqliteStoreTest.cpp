/*
 * Checks a store of named 32-bit integers against real files, each test in a temporary folder of
 * its own. The store is opened and used through its public calls, then the file is looked at from
 * outside, by a second SQLite connection or as raw bytes, so that what the store reports is
 * compared with what is on disk. Log lines are captured and counted, since a quiet start and a
 * single line per problem are part of the expected behaviour. Fixture tables supply damaged files
 * and unusable paths to parameterized tests, and one test kills a forked writer over and over.
 * Where a test reads the file after closing, the store has to be reset first.
 */
#include "platform/engine/SqliteStore.hpp"

#include <poll.h>
#include <signal.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "StoreTestFiles.hpp"

namespace smile {
namespace {

using test::TempDir;

constexpr const char* kStoreName = "progress.db";
// Kill runs in the normal suite: enough to land in open, mid-commit and between commits.
constexpr int kKillRuns = 30;
// The random delay is drawn from 0 up to this, so a kill comes at most 30 ms after the delay
// starts.
constexpr int kMaxKillDelayMicroseconds = 30000;
// Only a hung writer gets near this; a slow one is waited for.
constexpr int kFirstWriteTimeoutMilliseconds = 60000;
// Where SQLite's header keeps the counter it bumps on every committed change.
constexpr std::size_t kChangeCounterOffset = 24;

// Sets the sink before opening, because several tests count the lines that opening itself writes.
// A test that reopens with the same log passes a fresh capture to see the later lines apart from
// the earlier ones.
std::unique_ptr<SqliteStore> openStore(const std::string& path, LogCapture& capture, Log& log) {
    log.setSink(capture.sink());
    auto opened = SqliteStore::open(path, log);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    return opened.ok() ? std::move(*opened) : nullptr;
}

/// Runs SQL on a file directly, outside the store, for building and checking fixture files.
void rawSql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    // A fatal assertion only leaves this helper, which is why it returns void; the calling test
    // carries on.
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    // Runs the statements in order and stops at the first error, so a fixture may hold several
    // separated by semicolons. On an error SQLite allocates the message, which has to go back
    // through sqlite3_free; freeing null does nothing.
    int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    EXPECT_EQ(rc, SQLITE_OK) << (message ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

// Gives "ok" for a sound file, otherwise the first problem found or SQLite's error text, so a
// failed comparison shows the cause. Opening read-only keeps the check from creating a file that
// is missing.
std::string quickCheck(const std::string& path) {
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW)
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        else
            result = sqlite3_errmsg(db);
        // The statement has to be finalized before the close, or sqlite3_close refuses with
        // SQLITE_BUSY and the connection stays open.
        sqlite3_finalize(stmt);
    }
    // Runs after a failed open too, since SQLite usually hands back a handle even then; closing
    // null is harmless.
    sqlite3_close(db);
    return result;
}

// Reads the counter from the raw bytes, so looking at it takes no SQLite lock and cannot change
// the file.
std::uint32_t changeCounter(const std::string& path) {
    std::string bytes = test::readBytes(path);
    // A file under 28 bytes has no complete counter and gives 0; the test that takes a baseline
    // asserts that it is above 0.
    if (bytes.size() < kChangeCounterOffset + 4) return 0;
    std::uint32_t counter = 0;
    // The four bytes are stored high byte first: 00 00 01 02 becomes 1 * 256 + 2 = 258. The cast
    // to unsigned char stops bytes from 0x80 up being sign-extended.
    for (std::size_t i = 0; i < 4; ++i)
        counter = counter << 8 | static_cast<unsigned char>(bytes[kChangeCounterOffset + i]);
    return counter;
}

// Returns bare names, not paths. They are sorted because directory iteration has no set order and
// callers rely on the main file coming before its companions.
std::vector<std::string> asideFiles(const TempDir& dir) {
    std::vector<std::string> found;
    for (auto& entry : std::filesystem::directory_iterator(dir.path())) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test. Companions such as a moved -wal share the prefix and are listed too.
        if (name.rfind(std::string(kStoreName) + ".corrupt-", 0) == 0) found.push_back(name);
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(SqliteStore, ValuesSurviveReopen) {
    TempDir dir;
    // Limits of the 32-bit range, and keys that break if pasted into SQL or cut at a zero byte.
    // The length 10 is 3 + 1 + 6 characters; without it the string would end at "nul".
    const std::map<std::string, std::int32_t> values = {
        {"SavedLevel", 17},
        {"totalScore", std::numeric_limits<std::int32_t>::max()},
        {"lowest", std::numeric_limits<std::int32_t>::min()},
        {"zero", 0},
        {"'); DROP TABLE kv; --", 5},
        {"", 6},
        {std::string("nul\0inside", 10), 7},
        {"smile \xF0\x9F\x98\x80", 8},
    };
    {
        LogCapture capture;
        Log log;
        auto store = openStore(dir.file(kStoreName), capture, log);
        ASSERT_TRUE(store->persistent());
        // Written first with another value, so the 17 that follows has to replace a row and not
        // just insert one.
        store->set("SavedLevel", 3);
        for (const auto& [key, value] : values) store->set(key, value);
        EXPECT_EQ(store->all(), values);
        EXPECT_TRUE(capture.lines.empty());
    }
    LogCapture capture;
    Log log;
    auto store = openStore(dir.file(kStoreName), capture, log);
    EXPECT_EQ(store->all(), values);
    // A stored 0 and a missing key both read as 0 through get; has is what tells them apart.
    EXPECT_TRUE(store->has("zero"));
    EXPECT_FALSE(store->has("absent"));
    EXPECT_EQ(store->get("absent"), 0);
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_EQ(quickCheck(dir.file(kStoreName)), "ok");
}

TEST(SqliteStore, UnchangedWriteTouchesNoDisk) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    store->set("SavedLevel", 12);
    // The baseline is taken after the first write, so the file and its row already exist when the
    // repeats begin.
    const std::uint32_t counter = changeCounter(path);
    const struct stat before = test::statOf(path);
    ASSERT_GT(counter, 0u);

    // The game writes the won level every frame until the level is left.
    constexpr int kFramesAfterWin = 1000;
    for (int frame = 0; frame < kFramesAfterWin; ++frame) store->set("SavedLevel", 12);

    const struct stat after = test::statOf(path);
    EXPECT_EQ(changeCounter(path), counter);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_size, before.st_size);

    // Shows that the store still writes, so the still counter above came from skipping equal
    // values and not from writing having stopped.
    store->set("SavedLevel", 13);
    EXPECT_GT(changeCounter(path), counter) << "a changed value must reach the file at once";

    // SQLite alone would skip rewriting an identical row, but it would still need the write
    // lock: with another connection holding it, an unchanged write must not even wait.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // 13 is already held, so this must return without going to the file. An attempt to write would
    // meet the exclusive lock and leave a log line, which the last check would catch.
    store->set("SavedLevel", 13);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST(SqliteStore, CommittedValuesSurviveAKilledProcess) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    // A new seed for each run varies the moments of the kill; the trace prints it with a failure
    // so the same delays can be drawn again.
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay(0, kMaxKillDelayMicroseconds);
    constexpr int kScorePerLevel = 100;
    constexpr int kChildCannotOpen = 3;

    // What the file held after the last run: committed, so it may never go back.
    std::int32_t levelFloor = 0, scoreFloor = 0;
    int runsWithWrites = 0;
    for (int run = 0; run < kKillRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // The child leaves only through _exit or the kill, so it never runs the parent's exit
            // handlers or returns into the test framework.
            Log quiet;
            auto opened = SqliteStore::open(path, quiet);
            if (!opened.ok() || !(*opened)->persistent()) ::_exit(kChildCannotOpen);
            SqliteStore& store = **opened;
            // Carries on from the level the file holds, so the numbers climb across all runs and a
            // lost commit shows up as a step back.
            for (std::int32_t level = store.get("SavedLevel") + 1;; ++level) {
                // The level goes in before its score. A kill between the two leaves, for example,
                // level 6 with score 500, so the score can lag behind the level but never lead it.
                store.set("SavedLevel", level);
                store.set("score", level * kScorePerLevel);
                if (::write(fds[1], &level, sizeof level) != sizeof level) ::_exit(1);
            }
        }
        ::close(fds[1]);
        // Each report came after both set() calls for that level had returned.
        std::int32_t level = 0;
        bool wrote = false;
        // Raises the floors for each level reported, both the awaited first one and those drained
        // after the kill. The parent has closed its own write end, so once the child is dead the
        // draining loop meets end of file and does not block.
        auto committed = [&](std::int32_t reported) {
            levelFloor = std::max(levelFloor, reported);
            scoreFloor = std::max(scoreFloor, reported * kScorePerLevel);
            wrote = true;
        };
        // Odd runs wait for the first commit before the random delay starts, so a slow machine
        // (a sanitizer build on two loaded cores) still kills between and inside commits, not
        // only inside open; even runs keep the kill from the very start.
        if (run % 2 == 1) {
            // Polling with a time limit comes before the blocking read, so a writer that hangs
            // fails the test and does not stall it.
            pollfd first{fds[0], POLLIN, 0};
            ASSERT_EQ(::poll(&first, 1, kFirstWriteTimeoutMilliseconds), 1) << "the writer never wrote";
            ASSERT_EQ(::read(fds[0], &level, sizeof level), static_cast<ssize_t>(sizeof level));
            committed(level);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delay(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Ending by the signal is the expected outcome. A normal exit means the child gave up, and
        // code 3 says it could not open a persistent store.
        ASSERT_FALSE(WIFEXITED(status)) << "the writer stopped by itself, code " << WEXITSTATUS(status);
        while (::read(fds[0], &level, sizeof level) == sizeof level) committed(level);
        ::close(fds[0]);
        // Adds 1 for a run with at least one reported level and 0 otherwise.
        runsWithWrites += wrote;

        LogCapture capture;
        Log log;
        auto store = openStore(path, capture, log);
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
        const std::int32_t saved = store->get("SavedLevel");
        const std::int32_t score = store->get("score");
        // At most the one write in flight at the kill may have landed beyond the floor.
        EXPECT_GE(saved, levelFloor);
        // With level 5 the last one reported, the file may hold 5 or 6. Level 7 is started only
        // after 6 has been reported.
        EXPECT_LE(saved, levelFloor + 1);
        EXPECT_GE(score, scoreFloor);
        EXPECT_LE(score, saved * kScorePerLevel);
        // What was found on disk becomes the new floor, even if it was never reported, because the
        // next child starts from it.
        levelFloor = saved;
        scoreFloor = score;
        store.reset();
        EXPECT_EQ(quickCheck(path), "ok");
    }
    // Only the 15 odd runs of the 30 are sure to see a commit; an even run may be killed before
    // its first.
    EXPECT_GE(runsWithWrites, kKillRuns / 2) << "the runs that wait for a commit must see one";
}

// One way of spoiling the store file. The name becomes part of the test's name, so it has to be
// unique and made of letters, digits or underscores.
struct DamagedFile {
    const char* name;
    std::function<void(const std::string& path)> make;
    const char* companion;  ///< a file beside it that must move with it, or nullptr
};

// The same size and seed give the same bytes every time, which lets a test build its expected
// content again without keeping a copy.
std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 rng(seed);
    std::string bytes(size, '\0');
    for (auto& b : bytes) b = static_cast<char>(rng());
    return bytes;
}

// The store creates the file and its table first, then plain SQL adds 400 long keys, so that
// cutting the file in half removes real content.
void makeWellFilledStore(const std::string& path) {
    constexpr int kKeys = 400;
    {
        // The store opened below is a temporary, closed at the end of its statement, before the
        // second connection writes.
        Log log;
        (*SqliteStore::open(path, log))->set("SavedLevel", 1);
    }
    // One transaction: hundreds of durable single writes would take seconds on a real disk.
    std::string sql = "BEGIN;";
    for (int i = 0; i < kKeys; ++i)
        sql += "INSERT INTO kv VALUES ('level" + std::to_string(i) + "Unlocked-with-a-long-key-name', 1);";
    rawSql(path, sql + "COMMIT;");
}

const DamagedFile kDamagedFiles[] = {
    {"TruncatedFile",
     [](const std::string& path) {
         makeWellFilledStore(path);
         // The extra 100 bytes make the cut fall inside a page: page sizes are powers of two from
         // 512 up, so half the file plus 100 is never a whole number of pages.
         std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 100);
     },
     nullptr},
    {"RandomBytes", [](const std::string& path) { test::writeBytes(path, randomBytes(8192, 1)); }, "-wal"},
    {"NewerFormat",
     [](const std::string& path) {
         // The table and its row are readable in themselves; the higher user_version marks the
         // file as one this store must not take over.
         rawSql(path,
                "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
                "INSERT INTO kv VALUES ('SavedLevel', 40); PRAGMA user_version = 2;");
     },
     nullptr},
    {"SomeoneElsesDatabase",
     [](const std::string& path) { rawSql(path, "CREATE TABLE players (name TEXT); INSERT INTO players VALUES ('x');"); },
     nullptr},
};

class SqliteStoreDamaged : public ::testing::TestWithParam<DamagedFile> {};

TEST_P(SqliteStoreDamaged, FileIsMovedAsideAndAFreshStoreStarts) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    GetParam().make(path);
    // Read before the store opens, since opening moves the file away and puts a new one in its
    // place.
    const std::string original = test::readBytes(path);
    std::string companion;
    if (GetParam().companion) {
        companion = randomBytes(1000, 2);
        test::writeBytes(path + GetParam().companion, companion);
    }

    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(store->all().empty());
    store->set("SavedLevel", 4);

    // Sorted, the main file comes first; SQLite may have added a -shm beside a -wal.
    std::vector<std::string> aside = asideFiles(dir);
    ASSERT_FALSE(aside.empty());
    EXPECT_TRUE(test::isAsideName(aside[0], kStoreName)) << aside[0];
    EXPECT_EQ(test::readBytes(dir.file(aside[0])), original);
    if (GetParam().companion) {
        const std::string movedCompanion = aside[0] + GetParam().companion;
        EXPECT_NE(std::find(aside.begin(), aside.end(), movedCompanion), aside.end());
        EXPECT_EQ(test::readBytes(dir.file(movedCompanion)), companion);
        // A file of this name may exist again for the new store, but it must not hold the old
        // bytes: SQLite pairs a -wal with the database beside it by name.
        EXPECT_FALSE(test::readBytes(path + GetParam().companion) == companion);
    } else {
        EXPECT_EQ(aside.size(), 1u);
    }
    // The single line has to name both the original path and the new name, so that a player can
    // find the old file.
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find(path), std::string::npos) << capture.lines[0];
    EXPECT_NE(capture.lines[0].find(aside[0]), std::string::npos) << capture.lines[0];

    // The second start finds a valid store, so it must read the 4 back and say nothing.
    store.reset();
    LogCapture again;
    store = openStore(path, again, log);
    EXPECT_EQ(store->get("SavedLevel"), 4);
    EXPECT_TRUE(again.lines.empty());
}

INSTANTIATE_TEST_SUITE_P(Files, SqliteStoreDamaged, ::testing::ValuesIn(kDamagedFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, EachDamagedFileKeepsItsOwnAsideCopy) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    Log log;
    // The two rounds follow each other directly, so the aside names must differ even for files
    // damaged moments apart; otherwise the second move would overwrite the first copy.
    for (unsigned round = 0; round < 2; ++round) {
        test::writeBytes(path, randomBytes(4096, 10 + round));
        ASSERT_TRUE((*SqliteStore::open(path, log))->persistent());
    }
    std::vector<std::string> aside = asideFiles(dir);
    ASSERT_EQ(aside.size(), 2u);
    // Compared as a set, because the order of the names need not follow the order of the rounds.
    std::set<std::string> contents = {test::readBytes(dir.file(aside[0])), test::readBytes(dir.file(aside[1]))};
    EXPECT_EQ(contents, (std::set<std::string>{randomBytes(4096, 10), randomBytes(4096, 11)}));
}

TEST(SqliteStore, EntriesOfTheWrongKindAreSkippedAndLeftInTheFile) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    {
        Log log;
        (*SqliteStore::open(path, log))->set("SavedLevel", 9);
    }
    // A text, a whole number beyond 32 bits (2 to the power 40) and a fraction: three rows the
    // store cannot hold as a 32-bit integer, hence "skipped 3" below.
    rawSql(path, "INSERT INTO kv VALUES ('name', 'text'), ('huge', 1099511627776), ('real', 2.5)");
    const std::string before = test::readBytes(path);

    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    EXPECT_EQ(store->all(), (std::map<std::string, std::int32_t>{{"SavedLevel", 9}}));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("skipped 3"), std::string::npos) << capture.lines[0];
    store.reset();
    // Byte for byte the same, so opening and closing with unreadable rows present writes nothing.
    EXPECT_EQ(test::readBytes(path), before);

    // What the line says happens next: a key written again takes the new value, the rest stay.
    EXPECT_NE(capture.lines[0].find("left in the file as they are, and one whose key the game writes again takes "
                                    "the new value"),
              std::string::npos)
        << capture.lines[0];
    // Collects the lines of both reopenings. The first skips three rows again; by the second,
    // "name" holds 5, which leaves two.
    LogCapture next;
    store = openStore(path, next, log);
    store->set("name", 5);
    store.reset();
    store = openStore(path, next, log);
    EXPECT_EQ(store->all(), (std::map<std::string, std::int32_t>{{"SavedLevel", 9}, {"name", 5}}));
    ASSERT_EQ(next.lines.size(), 2u);
    EXPECT_NE(next.lines[1].find("skipped 2"), std::string::npos) << next.lines[1];
}

struct UnusablePlace {
    const char* name;
    std::function<std::string(const TempDir& dir)> make;  ///< returns the store path
};

const UnusablePlace kUnusablePlaces[] = {
    {"FolderAtTheStorePath",
     [](const TempDir& dir) {
         std::filesystem::create_directory(dir.file(kStoreName));
         // A file inside shows later that the folder was neither moved aside nor emptied.
         test::writeBytes(dir.file(kStoreName) + "/keep", "player file");
         return dir.file(kStoreName);
     }},
    {"MissingFolder", [](const TempDir& dir) { return dir.file("missing/") + kStoreName; }},
    {"FileWhereTheFolderShouldBe",
     [](const TempDir& dir) {
         test::writeBytes(dir.file("plain"), "not a folder");
         return dir.file("plain/") + kStoreName;
     }},
};

class SqliteStoreUnusable : public ::testing::TestWithParam<UnusablePlace> {};

// Opening still succeeds here, but the store reports that it is not persistent, answers from
// memory and logs one line saying so.
TEST_P(SqliteStoreUnusable, ProgressIsKeptInMemory) {
    TempDir dir;
    const std::string path = GetParam().make(dir);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    EXPECT_FALSE(store->persistent());
    store->set("SavedLevel", 5);
    EXPECT_EQ(store->get("SavedLevel"), 5);
    EXPECT_TRUE(store->has("SavedLevel"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("memory"), std::string::npos) << capture.lines[0];
    EXPECT_TRUE(asideFiles(dir).empty());
    // True only for the case with a folder at the store path; the other two leave nothing there to
    // compare.
    if (std::filesystem::is_directory(path)) {
        EXPECT_EQ(test::readBytes(path + "/keep"), "player file");
    }
}

INSTANTIATE_TEST_SUITE_P(Places, SqliteStoreUnusable, ::testing::ValuesIn(kUnusablePlaces),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqliteStore, ReadOnlyFolderReadsProgressAndLeavesTheFileAlone) {
    TempDir dir;
    const std::string folder = dir.file("saves");
    const std::string path = folder + "/" + kStoreName;
    std::filesystem::create_directory(folder);
    {
        Log log;
        (*SqliteStore::open(path, log))->set("SavedLevel", 7);
    }
    const std::string before = test::readBytes(path);
    ::chmod(folder.c_str(), 0555);

    // The callback gathers its findings as text and makes no assertions of its own. No result at
    // all means write access could not be taken away and the test is skipped; an empty text means
    // every check held.
    auto failures = test::runWithoutWriteAccess(folder, [&] {
        std::string failed;
        LogCapture capture;
        Log log;
        log.setSink(capture.sink());
        auto store = std::move(*SqliteStore::open(path, log));
        if (store->persistent()) failed += "store claims to write; ";
        if (store->get("SavedLevel") != 7) failed += "stored progress not read; ";
        store->set("SavedLevel", 8);
        if (store->get("SavedLevel") != 8) failed += "new progress not kept in memory; ";
        store.reset();
        if (capture.lines.size() != 1) failed += std::to_string(capture.lines.size()) + " log lines; ";
        if (test::readBytes(path) != before) failed += "file changed; ";
        return failed;
    });
    if (!failures) GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_EQ(*failures, "");
}

TEST(SqliteStore, FailedWriteKeepsTheValueAndIsSavedWithTheNextChange) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    store->set("SavedLevel", 1);
    {
        // Writes fail only while this object lives; the closing brace lets the file grow again.
        test::FilesCannotGrow diskFull;
        store->set("SavedLevel", 2);
        store->set("SavedLevel", 3);
    }
    EXPECT_EQ(store->get("SavedLevel"), 3);
    ASSERT_EQ(capture.lines.size(), 1u) << "one line for the failure, not one per write";
    EXPECT_NE(capture.lines[0].find("SavedLevel"), std::string::npos) << capture.lines[0];

    // Changes a different key on purpose: this successful write must also carry the waiting
    // SavedLevel of 3 to disk, as the reopened store then shows.
    store->set("score", 300);
    store.reset();
    LogCapture reopened;
    store = openStore(path, reopened, log);
    EXPECT_EQ(store->get("SavedLevel"), 3);
    EXPECT_EQ(store->get("score"), 300);
    EXPECT_TRUE(reopened.lines.empty());
    EXPECT_EQ(quickCheck(path), "ok");
}

TEST(SqliteStore, FullDiskAtFirstStartKeepsProgressInMemoryAndTheNextStartIsFresh) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    {
        test::FilesCannotGrow diskFull;
        auto store = openStore(path, capture, log);
        EXPECT_FALSE(store->persistent());
        store->set("SavedLevel", 2);
        EXPECT_EQ(store->get("SavedLevel"), 2);
    }
    EXPECT_EQ(capture.lines.size(), 1u);

    // Whatever the failed start left behind is no damaged store to be moved aside.
    LogCapture later;
    auto store = openStore(path, later, log);
    EXPECT_TRUE(store->persistent());
    EXPECT_TRUE(later.lines.empty()) << later.lines.front();
    EXPECT_TRUE(asideFiles(dir).empty());
}

/// The value a key holds in the file, read outside the store; nothing when absent.
std::optional<std::int64_t> valueInFile(const std::string& path, const std::string& key) {
    sqlite3* db = nullptr;
    // Stays empty as well when the file cannot be opened or the query fails, so a missing value
    // alone does not prove that the key is absent.
    std::optional<std::int64_t> value;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            // Read as 64 bits so that a number too big for the store would show up in full and not
            // cut down to 32 bits.
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int64(stmt, 0);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

TEST(SqliteStore, RaiseWritesOnlyAboveWhatIsHeldAndSurvivesReopen) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    {
        auto store = openStore(path, capture, log);
        // The value to ask for, and the one expected afterwards from the call, from get and in the
        // file.
        struct Step {
            std::int32_t raiseTo, holds;
        };
        // Absent, raised, kept against a lower one, kept against an equal one, raised again.
        for (const Step& s : {Step{2, 2}, Step{3, 3}, Step{1, 3}, Step{3, 3}, Step{5, 5}}) {
            EXPECT_EQ(store->raise("Stars4", s.raiseTo), s.holds) << "raise to " << s.raiseTo;
            EXPECT_EQ(store->get("Stars4"), s.holds);
            EXPECT_EQ(valueInFile(path, "Stars4"), s.holds) << "a raise is durable when it returns";
        }
        EXPECT_EQ(store->raise("Stars9", 0), 0);
        EXPECT_TRUE(store->has("Stars9")) << "a raise of an absent key stores it, even at 0";
        // Being absent does not count as holding 0; if it did, -7 would be refused as lower.
        EXPECT_EQ(store->raise("negative", -7), -7);

        // The every-frame case: a raise to what is held touches no disk.
        const std::uint32_t counter = changeCounter(path);
        // Stars4 holds 5 by now, so each of these asks for less than is held and can be answered
        // from memory.
        for (int frame = 0; frame < 1000; ++frame) store->raise("Stars4", 4);
        EXPECT_EQ(changeCounter(path), counter);
    }
    auto store = openStore(path, capture, log);
    EXPECT_EQ(store->get("Stars4"), 5);
    EXPECT_EQ(store->get("Stars9"), 0);
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST(SqliteStore, RaiseNeverLowersAValueAnotherProgramWroteMeanwhile) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    // Both games read the file at their start; game A then wins further than B ever gets.
    auto gameA = openStore(path, capture, log);
    // Opened before A writes anything, so B's copy in memory is empty and stays behind the file
    // until B itself raises a key.
    auto gameB = openStore(path, capture, log);
    ASSERT_TRUE(gameA->persistent() && gameB->persistent());
    gameA->raise("SavedLevel", 5);
    gameA->raise("Stars5", 3);

    EXPECT_EQ(gameB->get("SavedLevel"), 0) << "B reads from what it took at its start";
    // B holds nothing for this key, so from memory alone 4 would look like a raise. The comparison
    // has to be made against the file, where 5 wins.
    EXPECT_EQ(gameB->raise("SavedLevel", 4), 5) << "B learns the higher value from the file";
    EXPECT_EQ(gameB->raise("Stars5", 1), 3);
    EXPECT_EQ(gameB->get("SavedLevel"), 5);
    EXPECT_EQ(valueInFile(path, "SavedLevel"), 5);
    EXPECT_EQ(valueInFile(path, "Stars5"), 3);

    // A plain write still replaces, as the score's does.
    gameB->set("TotalScore", 100);
    EXPECT_EQ(valueInFile(path, "TotalScore"), 100);
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST(SqliteStore, RaiseReplacesAnEntryTheStoreCouldNotRead) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    {
        LogCapture capture;
        Log log;
        openStore(path, capture, log)->set("SavedLevel", 1);
    }
    // A text, and a number above the 32-bit limit of 2147483647; the store can read neither of
    // them when it opens.
    rawSql(path, "INSERT INTO kv VALUES ('Stars2', 'three'), ('Stars3', 9000000000)");
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    EXPECT_EQ(store->raise("Stars2", 1), 1);
    // The 9000000000 in the file is larger than 2 but does not count as a held value, so the raise
    // replaces it.
    EXPECT_EQ(store->raise("Stars3", 2), 2);
    EXPECT_EQ(valueInFile(path, "Stars2"), 1);
    EXPECT_EQ(valueInFile(path, "Stars3"), 2);
}

TEST(SqliteStore, FailedRaiseIsKeptAndSavedLaterStillAsARaise) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    store->raise("Stars7", 1);
    {
        test::FilesCannotGrow diskFull;
        // The call returns the raised value although nothing reached the disk; it stays in memory
        // and waits to be saved.
        EXPECT_EQ(store->raise("Stars7", 2), 2);
    }
    EXPECT_EQ(store->get("Stars7"), 2);
    // Meanwhile another game got further; the retry must not bring it back down.
    rawSql(path, "UPDATE kv SET value = 3 WHERE key = 'Stars7'");
    // A change to another key sets off the retry. Saved as a raise, the waiting 2 loses to the 3
    // now in the file; saved as a plain write it would have put 2 there.
    store->set("other", 1);
    EXPECT_EQ(valueInFile(path, "Stars7"), 3);
    // The copy in memory must take over the higher value that the retry found in the file.
    EXPECT_EQ(store->get("Stars7"), 3);
}

// Here open itself returns an error, whereas the unusable places above still yield a store that
// works from memory.
TEST(SqliteStore, EmptyPathIsAnError) {
    Log log;
    EXPECT_FALSE(SqliteStore::open("", log).ok());
}

}  // namespace
}  // namespace smile

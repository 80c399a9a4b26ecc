// The store when another program holds its file locked: a real second process takes the lock
// (as `sqlite3 progress.db 'BEGIN EXCLUSIVE; ...'` would), the store in this one must neither
// wait for it nor lose a value. Timings are checked only against generous bounds, far below a
// wait for the lock (held as long as the test likes); the checks are of the "returned while the
// lock was still held" kind.

#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "../support/StoreLockHolder.hpp"
#include "StoreTestFiles.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile {
namespace {

using test::LockHolder;
using test::TempDir;
using Clock = std::chrono::steady_clock;
using Values = std::map<std::string, std::int32_t>;

constexpr const char* kStoreName = "progress.db";
// Far beyond what saving takes once the lock is gone; only a store that never saves gets here.
constexpr auto kLandingTimeout = std::chrono::seconds(30);
// Generous for a loaded two-core machine, yet short of seconds of busy waiting at open or a write.
constexpr auto kOpenBound = std::chrono::milliseconds(1500);
constexpr auto kWritesBound = std::chrono::milliseconds(1000);
constexpr auto kCloseBound = std::chrono::seconds(10);

/// A table's rows read outside the store, or nothing when the file cannot be read now (locked).
std::optional<Values> tableInFile(const std::string& path, const char* table = "kv") {
    sqlite3* db = nullptr;
    std::optional<Values> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const std::string sql = std::string("SELECT key, value FROM ") + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            Values read;
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
                read[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int(stmt, 1);
            if (rc == SQLITE_DONE) rows = read;
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return rows;
}

/// What the game had saved before the other program came.
const Values kSaved = {{"SavedLevel", 7}, {"TotalScore", 1200}, {"Stars3", 2}};
constexpr const char* kSoundKey = "sound";

void makeSavedStore(const std::string& path) {
    Log quiet;
    auto store = std::move(*SqliteStore::open(path, quiet));
    for (const auto& [key, value] : kSaved) store->set(key, value);
    store->settings().set(kSoundKey, 0);
}

std::unique_ptr<SqliteStore> openStore(const std::string& path, LogCapture& capture, Log& log) {
    log.setSink(capture.sink());
    auto opened = SqliteStore::open(path, log);
    EXPECT_TRUE(opened.ok());
    return opened.ok() ? std::move(*opened) : nullptr;
}

bool savedWithin(const SqliteStore& store, std::chrono::seconds timeout) {
    const auto until = Clock::now() + timeout;
    while (!store.allSaved()) {
        if (Clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// An uncommitted change too big for the other program's page cache: SQLite writes it into the
// file itself, with the old pages in its journal, so only a rollback gives the saved values.
const std::string kSpilledChange =
    "PRAGMA cache_size = 2; BEGIN EXCLUSIVE; UPDATE kv SET value = 99 WHERE key = 'SavedLevel'; "
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
    "INSERT INTO kv SELECT 'filler' || i, i FROM n;";

struct HeldLock {
    const char* name;
    std::string sql;
    bool spillsIntoTheFile;
};

const HeldLock kHeldLocks[] = {
    {"Exclusive", "BEGIN EXCLUSIVE", false},
    {"ExclusiveWithAChangeInItsCache", "BEGIN EXCLUSIVE; UPDATE kv SET value = 99 WHERE key = 'SavedLevel'", false},
    {"ExclusiveWithAChangeWrittenIntoTheFile", kSpilledChange, true},
    {"ReservedForItsOwnWrite", "BEGIN IMMEDIATE; UPDATE kv SET value = 99 WHERE key = 'SavedLevel'", false},
};

class StoreLockedAtStart : public ::testing::TestWithParam<HeldLock> {};

TEST_P(StoreLockedAtStart, OpensAtOnceWithTheLastSavedProgressAndSavesEveryChangeOnceFree) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeSavedStore(path);
    const auto sizeBefore = std::filesystem::file_size(path);
    LockHolder other(path, GetParam().sql);
    ASSERT_TRUE(other.holding());
    if (GetParam().spillsIntoTheFile) {
        ASSERT_GT(std::filesystem::file_size(path), sizeBefore) << "the fixture must change the file itself";
    }

    LogCapture capture;
    Log log;
    const auto start = Clock::now();
    auto store = openStore(path, capture, log);
    EXPECT_LT(Clock::now() - start, kOpenBound);
    ASSERT_TRUE(store->persistent());
    EXPECT_EQ(store->all(), kSaved) << "what the file held at its last commit, not the other program's changes";
    EXPECT_EQ(store->settings().get(kSoundKey), 0);

    // What a won level writes, while the other program still holds the file.
    const auto writing = Clock::now();
    store->set("TotalScore", 1300);
    EXPECT_EQ(store->raise("SavedLevel", 8), 8);
    EXPECT_EQ(store->raise("Stars3", 1), 2);
    store->raise("Stars8", 3);
    store->settings().set(kSoundKey, 1);
    EXPECT_LT(Clock::now() - writing, kWritesBound);
    EXPECT_FALSE(store->allSaved());
    EXPECT_EQ(store->get("TotalScore"), 1300);

    other.end(false);
    ASSERT_TRUE(savedWithin(*store, kLandingTimeout));
    const Values expected = {{"SavedLevel", 8}, {"TotalScore", 1300}, {"Stars3", 2}, {"Stars8", 3}};
    EXPECT_EQ(tableInFile(path), expected);
    EXPECT_EQ(tableInFile(path, "settings"), (Values{{kSoundKey, 1}}));
    EXPECT_EQ(store->all(), expected);

    // Told once that the file is held, once that saving goes on.
    ASSERT_EQ(capture.lines.size(), 2u) << capture.lines[0];
    EXPECT_NE(capture.lines[0].find(path), std::string::npos) << capture.lines[0];
    EXPECT_NE(capture.lines[0].find("locked"), std::string::npos) << capture.lines[0];
    EXPECT_NE(capture.lines[1].find(path), std::string::npos) << capture.lines[1];
    store.reset();
    EXPECT_EQ(capture.lines.size(), 2u) << capture.lines.back();
}

INSTANTIATE_TEST_SUITE_P(Locks, StoreLockedAtStart, ::testing::ValuesIn(kHeldLocks),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StoreLock, WhatTheOtherProgramCommitsIsKeptButForWhatThisRunChanged) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeSavedStore(path);
    LockHolder other(path,
                     "BEGIN EXCLUSIVE; UPDATE kv SET value = 9 WHERE key = 'SavedLevel'; "
                     "UPDATE kv SET value = 3 WHERE key = 'Stars3'; UPDATE kv SET value = 5 WHERE key = 'TotalScore'; "
                     "INSERT INTO kv VALUES ('Stars9', 1)");
    ASSERT_TRUE(other.holding());
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    store->set("TotalScore", 1300);  // the newest value of a plain write wins
    store->raise("SavedLevel", 8);   // a raise never lowers what the other program saved
    store->raise("Stars3", 2);

    other.end(true);
    ASSERT_TRUE(savedWithin(*store, kLandingTimeout));
    const Values expected = {{"SavedLevel", 9}, {"TotalScore", 1300}, {"Stars3", 3}, {"Stars9", 1}};
    EXPECT_EQ(tableInFile(path), expected);
    EXPECT_EQ(store->all(), expected) << "the copy in memory takes the file once the store has it";
}

TEST(StoreLock, WritesMeetingALockMidRunReturnWhileItIsHeldAndTheNewestLands) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeSavedStore(path);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    ASSERT_TRUE(store->allSaved());

    for (const char* lock : {"BEGIN IMMEDIATE", "BEGIN EXCLUSIVE"}) {
        SCOPED_TRACE(lock);
        capture.lines.clear();
        LockHolder other(path, lock);
        ASSERT_TRUE(other.holding());
        // A hundred changing writes: waiting ten milliseconds or more for each would pass the bound.
        constexpr int kWrites = 100;
        const auto writing = Clock::now();
        for (int n = 1; n <= kWrites; ++n) store->set("TotalScore", 2000 + n);
        EXPECT_LT(Clock::now() - writing, kWritesBound);
        EXPECT_FALSE(store->allSaved());

        other.end(false);
        ASSERT_TRUE(savedWithin(*store, kLandingTimeout));
        EXPECT_EQ(tableInFile(path)->at("TotalScore"), 2000 + kWrites);
        store->get("TotalScore");  // the writer thread's lines reach the log at the store's next use
        ASSERT_EQ(capture.lines.size(), 2u) << "one line when the lock is met, one when it is gone";
        EXPECT_NE(capture.lines[0].find("cannot save \"TotalScore\""), std::string::npos) << capture.lines[0];
        EXPECT_NE(capture.lines[0].find("as soon as the file is free"), std::string::npos) << capture.lines[0];
        EXPECT_NE(capture.lines[1].find("works again"), std::string::npos) << capture.lines[1];
    }

    // Back to writing at once: durable when the call returns.
    store->set("TotalScore", 5000);
    EXPECT_EQ(tableInFile(path)->at("TotalScore"), 5000);
}

TEST(StoreLock, ClosingWhileStillLockedWaitsABoundedTimeAndNamesWhatItCouldNotSave) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeSavedStore(path);
    const std::string before = test::readBytes(path);
    LockHolder other(path, "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.holding());
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    store->raise("SavedLevel", 8);
    store->settings().set(kSoundKey, 1);

    const auto closing = Clock::now();
    store.reset();
    EXPECT_LT(Clock::now() - closing, kCloseBound);
    ASSERT_EQ(capture.lines.size(), 2u);
    const std::string& last = capture.lines[1];
    EXPECT_NE(last.find("closing without saving 2 changes to " + path), std::string::npos) << last;
    EXPECT_NE(last.find("\"SavedLevel\" = 8"), std::string::npos) << last;
    EXPECT_NE(last.find("\"sound\" = 1"), std::string::npos) << last;

    other.end(false);
    EXPECT_EQ(test::readBytes(path), before) << "nothing of this run was half-written";
}

TEST(StoreLock, ClosingSavesWhatWaitedWhenTheLockGoesDuringItsWait) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeSavedStore(path);
    auto other = std::make_unique<LockHolder>(path, "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other->holding());
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    store->raise("SavedLevel", 8);

    // The other program lets go while the store is closing (or, on a slow machine, before).
    constexpr auto kReleaseAfter = std::chrono::milliseconds(200);
    std::thread release([&] {
        std::this_thread::sleep_for(kReleaseAfter);
        other->end(false);
    });
    store.reset();
    release.join();
    EXPECT_EQ(tableInFile(path)->at("SavedLevel"), 8);
    for (const std::string& line : capture.lines)
        EXPECT_EQ(line.find("closing without saving"), std::string::npos) << line;
}

TEST(StoreLock, UnreadableLockedFileIsNeverLoweredByWritesMadeBeforeItIsRead) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeSavedStore(path);
    LockHolder other(path, "BEGIN EXCLUSIVE");
    ASSERT_TRUE(other.holding());

    // No scratch folder for a copy: nothing of the file can be read while it is held.
    const char* savedTmp = std::getenv("TMPDIR");
    const std::string previous = savedTmp ? savedTmp : "";
    ::setenv("TMPDIR", dir.file("missing").c_str(), 1);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    if (savedTmp)
        ::setenv("TMPDIR", previous.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    ASSERT_TRUE(store->persistent());
    EXPECT_TRUE(store->all().empty());
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("cannot be read"), std::string::npos) << capture.lines[0];

    // What the game writes knowing nothing: a level selection's 0, a replayed level's score.
    store->set("SavedLevel", 0);
    store->raise("SavedLevel", 1);
    store->set("TotalScore", 100);
    store->set("NewKey", 5);
    other.end(false);
    ASSERT_TRUE(savedWithin(*store, kLandingTimeout));
    const Values expected = {{"SavedLevel", 7}, {"TotalScore", 1200}, {"Stars3", 2}, {"NewKey", 5}};
    EXPECT_EQ(tableInFile(path), expected);
    EXPECT_EQ(store->all(), expected);
}

TEST(StoreLock, CommitHookRunsOnceForEachDurableCommitAndOnlyThen) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeSavedStore(path);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    std::atomic<int> commits{0};
    std::atomic<int> lastSeenInFile{-1};
    store->setCommitHook([&] {
        ++commits;
        if (auto rows = tableInFile(path)) lastSeenInFile = rows->count("TotalScore") ? rows->at("TotalScore") : -1;
    });

    store->set("TotalScore", 1300);
    EXPECT_EQ(commits, 1);
    EXPECT_EQ(lastSeenInFile, 1300) << "the hook comes after the commit";
    store->set("TotalScore", 1300);
    store->raise("Stars3", 1);
    EXPECT_EQ(commits, 1) << "writes that change nothing commit nothing";

    {
        LockHolder other(path, "BEGIN IMMEDIATE");
        ASSERT_TRUE(other.holding());
        store->set("TotalScore", 1400);
        store->set("TotalScore", 1500);
        EXPECT_EQ(commits, 1) << "nothing was committed while the file was held";
        other.end(false);
        ASSERT_TRUE(savedWithin(*store, kLandingTimeout));
    }
    // The writer thread runs the hook just after it marks the changes saved; it may have taken
    // the first of the two changes alone before the lock went.
    const auto until = Clock::now() + kLandingTimeout;
    while (lastSeenInFile != 1500 && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(lastSeenInFile, 1500);
    EXPECT_GE(commits, 2);
    EXPECT_LE(commits, 3);
}

}  // namespace
}  // namespace smile

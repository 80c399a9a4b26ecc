// The best per level: a table of its own in the progress store, both values of a level raised
// together and only ever raised; and the store's removal of a key, which the move out of the old
// progress keys needs.
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>

#include <gtest/gtest.h>

#include "StoreTestFiles.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile {
namespace {

using test::TempDir;

constexpr const char* kStoreName = "progress.db";

// The sink is set before the store opens, so messages from the opening itself are captured too. A
// failed opening is reported here and gives back null. Callers declare the capture and the log
// ahead of the store, so both outlive it.
std::unique_ptr<SqliteStore> openStore(const std::string& path, LogCapture& capture, Log& log) {
    log.setSink(capture.sink());
    auto opened = SqliteStore::open(path, log);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    return opened.ok() ? std::move(*opened) : nullptr;
}

/// Rows of a table, read outside the store; nothing when the table is missing.
std::optional<std::map<std::string, std::int64_t>> rowsInFile(const std::string& path, const std::string& table) {
    // A second, read-only connection sees only what has been committed, which lets a test check
    // durability while the store is still open.
    sqlite3* db = nullptr;
    std::optional<std::map<std::string, std::int64_t>> rows;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // SQLite cannot bind a table name as a parameter, so it is joined into the text.
        const std::string sql = "SELECT key, value FROM " + table;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK) {
            // Filled in only once the query compiles: an empty table gives an empty map, a missing
            // one gives no value.
            rows.emplace();
            while (sqlite3_step(stmt) == SQLITE_ROW)
                (*rows)[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int64(stmt, 1);
        }
        // Finalizing a null statement does nothing, so this also holds when the query did not
        // compile. It has to come before the close, which refuses while a statement is still open.
        sqlite3_finalize(stmt);
    }
    // Also needed after a failed open, since SQLite usually hands back a handle even then.
    sqlite3_close(db);
    return rows;
}

// Builds a file with the progress and settings tables but no table for bests, holding one progress
// value and one old star key.
void writeStoreWithoutBest(const std::string& path) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const char* sql =
        "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "INSERT INTO kv VALUES ('SavedLevel', 6), ('Stars4', 2);"
        "PRAGMA user_version=1;";
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

// Stars and marks are raised separately, each to the larger of the held and the given value, but
// saved together. Holding 2/0, a raise with 1/3 gives 2/3 in one commit; holding 3/3, a raise with
// 2/2 changes nothing and the count stays at 4. The first step, 0/0 for a level not yet recorded,
// still costs a commit because the entry itself is new.
TEST(BestStore, OnlyRaisedBothValuesInOneCommitApartFromProgressAndSurvivingReopen) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    {
        auto store = openStore(path, capture, log);
        int commits = 0;
        store->setCommitHook([&commits] { ++commits; });
        struct Step {
            int level;
            std::int32_t stars, rating;
            LevelBest holds;
            int commits;  ///< after the step
        };
        const Step steps[] = {
            {4, 0, 0, {0, 0}, 1},  // a win with nothing collected is still recorded
            {4, 2, 0, {2, 0}, 2},
            {4, 1, 3, {2, 3}, 3},  // stars stay, rating rises
            {4, 3, 1, {3, 3}, 4},
            {4, 3, 3, {3, 3}, 4},  // as held: no disk
            {4, 2, 2, {3, 3}, 4},  // lower: no disk
            {100, 1, 2, {1, 2}, 5},
        };
        for (const Step& s : steps) {
            SCOPED_TRACE("level " + std::to_string(s.level) + " " + std::to_string(s.stars) + "/" +
                         std::to_string(s.rating));
            EXPECT_EQ(store->best().raiseBest(s.level, s.stars, s.rating), s.holds);
            EXPECT_EQ(store->best().best(s.level), s.holds);
            EXPECT_EQ(commits, s.commits) << "both values of a level go in one commit, before the call returns";
        }
        EXPECT_EQ(store->best().best(5), LevelBest{}) << "a level never recorded";
        EXPECT_TRUE(store->all().empty()) << "nothing among the progress keys";
        EXPECT_TRUE(store->settings().all().empty());
    }
    auto store = openStore(path, capture, log);
    EXPECT_EQ(store->best().allBest(), (std::map<int, LevelBest>{{4, {3, 3}}, {100, {1, 2}}}));
    EXPECT_TRUE(rowsInFile(path, "kv")->empty());
    // Two levels with two values each make four rows.
    EXPECT_EQ(rowsInFile(path, "best")->size(), 4u);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

// A player's own levels are known by a text name, the game's by a number. The names here come
// close on purpose: "level001" and level 1 must keep separate entries.
TEST(BestStore, APlayersOwnLevelsBestIsRaisedKeptApartFromTheGamesAndForgotten) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    LogCapture capture;
    Log log;
    {
        auto store = openStore(path, capture, log);
        store->best().raiseBest(1, 1, 2);
        EXPECT_EQ(store->best().raiseOwnBest("level001", 1, 2), (LevelBest{1, 2}));
        // Raising 1/2 with 0/3 keeps the one star and takes the higher mark.
        EXPECT_EQ(store->best().raiseOwnBest("level001", 0, 3), (LevelBest{1, 3}));  // only raised
        EXPECT_EQ(store->best().raiseOwnBest("level002", 0, 1), (LevelBest{0, 1}));
        EXPECT_EQ(store->best().best(1), (LevelBest{1, 2})) << "the game's level 1 untouched";
    }
    {
        auto store = openStore(path, capture, log);
        EXPECT_EQ(store->best().ownBest("level001"), (LevelBest{1, 3}));
        EXPECT_EQ(store->best().allBest(), (std::map<int, LevelBest>{{1, {1, 2}}})) << "no own level among the game's";
        store->best().forgetOwn("level001");
        EXPECT_EQ(store->best().ownBest("level001"), LevelBest{});
    }
    // Opened a third time because the check inside the block could be answered from memory; this
    // one shows that the removal reached the file, and that level002 was left alone.
    auto store = openStore(path, capture, log);
    EXPECT_EQ(store->best().ownBest("level001"), LevelBest{}) << "forgotten for good";
    EXPECT_EQ(store->best().ownBest("level002"), (LevelBest{0, 1}));
    EXPECT_TRUE(rowsInFile(path, "kv")->empty());
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST(BestStore, FileFromBeforeGetsTheTableAtTheFirstBestAndARemovedKeyStaysRemoved) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    writeStoreWithoutBest(path);
    // The bytes are kept from before the first opening, so that creating the missing table too
    // early would show as a difference.
    const auto before = test::readBytes(path);
    LogCapture capture;
    Log log;
    {
        auto store = openStore(path, capture, log);
        EXPECT_TRUE(store->best().allBest().empty());
        EXPECT_EQ(test::readBytes(path), before) << "opening alone changes nothing in an older file";
        EXPECT_EQ(store->best().raiseBest(4, 2, 0), (LevelBest{2, 0}));
        store->erase("Stars4");
        EXPECT_FALSE(store->has("Stars4"));
        // Read from the file while the store is still open, so the erase must already be committed
        // and cannot wait for the store to close.
        EXPECT_EQ(rowsInFile(path, "kv"), (std::map<std::string, std::int64_t>{{"SavedLevel", 6}}))
            << "a removal is durable when it returns";
        store->erase("Stars4");  // absent: nothing to do
        store->erase("never there");
        EXPECT_TRUE(store->allSaved());
    }
    auto store = openStore(path, capture, log);
    EXPECT_EQ(store->all(), (std::map<std::string, std::int32_t>{{"SavedLevel", 6}}));
    EXPECT_EQ(store->best().best(4), (LevelBest{2, 0}));
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST(BestStore, OnAFullDiskTheBestAndARemovalWaitInMemoryAndAreSavedWithTheNextChange) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    writeStoreWithoutBest(path);
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    {
        // Files cannot grow while this object lives; the end of the block lifts the limit, and the
        // later set can be saved.
        test::FilesCannotGrow diskFull;
        store->best().raiseBest(4, 2, 1);
        store->erase("Stars4");
    }
    // Reads answer from memory, so they show the raise and the removal although neither has been
    // saved; allSaved is what tells the difference.
    EXPECT_EQ(store->best().best(4), (LevelBest{2, 1}));
    EXPECT_FALSE(store->has("Stars4"));
    EXPECT_FALSE(store->allSaved());
    // Two changes could not be saved, yet only one line is logged.
    EXPECT_EQ(capture.lines.size(), 1u);

    // Changing an unrelated key also saves what was waiting, both the best and the removal.
    store->set("SavedLevel", 7);
    EXPECT_TRUE(store->allSaved());
    // Closed first, so the values checked below come from the file and not from this store's
    // memory. The new capture starts empty, while the old one already holds the line about the
    // full disk.
    store.reset();
    LogCapture reopened;
    store = openStore(path, reopened, log);
    EXPECT_EQ(store->all(), (std::map<std::string, std::int32_t>{{"SavedLevel", 7}}));
    EXPECT_EQ(store->best().best(4), (LevelBest{2, 1}));
}

TEST(BestStore, AReadOnlyFolderKeepsTheBestInMemoryWithOneLogLine) {
    TempDir dir;
    const std::string folder = dir.file("saves");
    const std::string path = folder + "/" + kStoreName;
    std::filesystem::create_directory(folder);
    {
        // The file and its first best are written while the folder still allows it; the read-only
        // part needs something to read.
        Log log;
        (*SqliteStore::open(path, log))->best().raiseBest(3, 1, 1);
    }
    const std::string before = test::readBytes(path);
    ::chmod(folder.c_str(), 0555);

    // Problems are gathered as text and handed back for one check outside. No value at all means
    // the folder could not be made read-only, and the test is skipped instead of failed.
    auto failures = test::runWithoutWriteAccess(folder, [&] {
        std::string failed;
        LogCapture capture;
        Log log;
        log.setSink(capture.sink());
        auto store = std::move(*SqliteStore::open(path, log));
        if (store->best().best(3) != LevelBest{1, 1}) failed += "stored best not read; ";
        // The stored 1/1 raised with 2/0 gives 2/1, held in memory only.
        if (store->best().raiseBest(3, 2, 0) != LevelBest{2, 1}) failed += "raise not kept in memory; ";
        if (store->best().best(3) != LevelBest{2, 1}) failed += "raise not read back; ";
        // Closed before the lines and bytes are compared, so that anything logged or written on
        // closing counts too.
        store.reset();
        if (capture.lines.size() != 1) failed += std::to_string(capture.lines.size()) + " log lines; ";
        if (test::readBytes(path) != before) failed += "file changed; ";
        return failed;
    });
    if (!failures) GTEST_SKIP() << "no way to make a folder read-only here";
    EXPECT_EQ(*failures, "");
}

// The stores without a file have to follow the same rules, so code run against them behaves as it
// would with the database: values only rise, and 0/0 still creates an entry.
TEST(BestStore, MemoryStoreRaisesLikeTheFile) {
    MemoryBestStore best;
    EXPECT_EQ(best.raiseBest(2, 3, 0), (LevelBest{3, 0}));
    EXPECT_EQ(best.raiseBest(2, 1, 2), (LevelBest{3, 2}));
    EXPECT_EQ(best.raiseBest(9, 0, 0), (LevelBest{0, 0}));
    EXPECT_EQ(best.allBest(), (std::map<int, LevelBest>{{2, {3, 2}}, {9, {0, 0}}}));
    MemoryStore progress;
    progress.set("Stars4", 2);
    progress.erase("Stars4");
    progress.erase("Stars4");
    EXPECT_FALSE(progress.has("Stars4"));
    // One set and one erase that found its key make two writes; the second erase found nothing.
    EXPECT_EQ(progress.writes(), 2) << "taking out an absent key is no write";
}

}  // namespace
}  // namespace smile

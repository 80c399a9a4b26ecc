// The player's settings: a table of their own in the progress store, and the settings file of
// earlier versions carried into it once.
#include <sqlite3.h>

#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "StoreTestFiles.hpp"
#include "platform/engine/SettingsImport.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Runs SqliteStore and importSettingsFile on real files in a temporary folder. Progress is reached
// through the store itself and settings through its settings(), and the tests check that the two
// stay apart. Where a test is about what reaches the disk, it closes the store and opens the file
// again, so the values cannot come from memory. Log lines are captured throughout, because what is
// said, or not said, to the player's log is part of what is tested.
constexpr const char* kStoreName = "progress.db";
constexpr const char* kIniName = "settings.ini";

// The sink is set before the store is opened, so that lines logged during opening are caught too.
// ASSERT needs a function returning void, so a failed open is recorded with EXPECT and comes back
// as null.
std::unique_ptr<SqliteStore> openStore(const std::string& path, LogCapture& capture, Log& log) {
    log.setSink(capture.sink());
    auto opened = SqliteStore::open(path, log);
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    return opened.ok() ? std::move(*opened) : nullptr;
}

/// A store as the game wrote it before settings had a table: progress only, format 1.
void writeStoreWithoutSettings(const std::string& path, const std::string& inserts) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The inserts are pasted in as SQL and must bring their own semicolons; an empty string leaves
    // the table empty. user_version is the number SQLite keeps in the file for the application,
    // used here as the format.
    const std::string sql = "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;" +
                            inserts + "PRAGMA user_version=1;";
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
}

TEST(SettingsStore, SettingsSurviveReopenApartFromProgress) {
    TempDir dir;
    {
        // The block closes the store before the file is opened a second time below.
        LogCapture capture;
        Log log;
        auto store = openStore(dir.file(kStoreName), capture, log);
        store->set("SavedLevel", 4);
        store->settings().set("fullscreen", 1);
        store->settings().set("SavedLevel", 9);  // same key, other table
        EXPECT_TRUE(capture.lines.empty());
    }
    LogCapture capture;
    Log log;
    auto store = openStore(dir.file(kStoreName), capture, log);
    EXPECT_EQ(store->all(), (std::map<std::string, std::int32_t>{{"SavedLevel", 4}}));
    EXPECT_EQ(store->settings().all(), (std::map<std::string, std::int32_t>{{"SavedLevel", 9}, {"fullscreen", 1}}));
    EXPECT_EQ(store->settings().getOr("fullscreen", 0), 1);
    EXPECT_EQ(store->settings().getOr("sound", 1), 1) << "an absent setting reads as its default";
    // A plain get cannot tell an absent setting from a stored 0, so a setting that is on by
    // default has to be read with getOr.
    EXPECT_EQ(store->settings().get("sound"), 0);
    EXPECT_TRUE(capture.lines.empty());
}

TEST(SettingsStore, FileFromBeforeSettingsKeepsItsProgressAndGetsTheTableAtTheFirstSetting) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    writeStoreWithoutSettings(path, "INSERT INTO kv VALUES ('SavedLevel', 7);");
    // The whole file is kept, so that even a changed header or an early table would show in the
    // comparison after opening.
    const auto before = test::readBytes(path);
    LogCapture capture;
    Log log;
    {
        auto store = openStore(path, capture, log);
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(store->get("SavedLevel"), 7);
        // A file without the settings table reads as having no settings, not as a failure.
        EXPECT_TRUE(store->settings().all().empty());
        EXPECT_EQ(test::readBytes(path), before) << "opening alone changes nothing in an older file";
        store->settings().set("fullscreen", 1);
        EXPECT_TRUE(store->allSaved());
    }
    auto store = openStore(path, capture, log);
    EXPECT_EQ(store->get("SavedLevel"), 7);
    EXPECT_EQ(store->settings().get("fullscreen"), 1);
    // One capture serves both openings, so this covers the upgrade as well. The text after the
    // check is only evaluated when it fails, and then there is a first line to show.
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST(SettingsStore, FirstSettingOnAFullDiskIsKeptInMemoryAndSavedWithTheNextChange) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    writeStoreWithoutSettings(path, "");
    LogCapture capture;
    Log log;
    auto store = openStore(path, capture, log);
    {
        // The shortage lasts as long as this object, so only the first setting is written under
        // it. That setting also needs the new table, for which the file has to grow.
        test::FilesCannotGrow diskFull;
        store->settings().set("fullscreen", 1);
    }
    // The failed write is not lost for the running game: the value can be read, while allSaved
    // tells that the disk lacks it.
    EXPECT_EQ(store->settings().get("fullscreen"), 1);
    EXPECT_FALSE(store->allSaved());
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("cannot save \"fullscreen\""), std::string::npos) << capture.lines[0];

    // A change to progress, in the other table, also takes the waiting setting to disk.
    store->set("SavedLevel", 2);
    EXPECT_TRUE(store->allSaved());
    // Closes the file first, so the values read below come from disk.
    store.reset();
    LogCapture reopened;
    store = openStore(path, reopened, log);
    EXPECT_EQ(store->settings().get("fullscreen"), 1);
    EXPECT_EQ(store->get("SavedLevel"), 2);
}

TEST(SettingsStore, OldSettingsFileIsCarriedOverOnceAndKeptAsImported) {
    TempDir dir;
    const std::string ini = dir.file(kIniName);
    test::writeBytes(ini, "# player settings\n fullscreen = 1 \r\nwidth=abc\n\n; note\nvolume=3\nvolume=5\nno separator\n");
    LogCapture capture;
    Log log;
    {
        auto store = openStore(dir.file(kStoreName), capture, log);
        store->settings().set("volume", 8);  // already in the store: newer than the file
        importSettingsFile(ini, *store, log);
        EXPECT_EQ(store->settings().all(), (std::map<std::string, std::int32_t>{{"fullscreen", 1}, {"volume", 8}}));
        EXPECT_TRUE(store->all().empty()) << "settings never land among progress";
    }
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0], "settings: carried 1 of 2 values over from " + ini +
                                    " (line 3: not key=integer; skipped 2 lines); the file is now " + ini +
                                    kImportedSuffix);
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_TRUE(fs::exists(ini + kImportedSuffix));

    // A file that turns up again later does not overwrite the kept copy.
    test::writeBytes(ini, "fullscreen=0\n");
    LogCapture again;
    auto store = openStore(dir.file(kStoreName), again, log);
    // The store already holds fullscreen, so the 0 in this file is not taken over. The file is
    // still moved aside, under the next free name.
    importSettingsFile(ini, *store, log);
    EXPECT_EQ(store->settings().get("fullscreen"), 1);
    EXPECT_TRUE(fs::exists(ini + kImportedSuffix + "-2"));
    EXPECT_EQ(test::readBytes(ini + kImportedSuffix + "-2"), "fullscreen=0\n");
}

TEST(SettingsStore, OldSettingsFileStaysWhenTheStoreCannotReachTheDiskOrTheFileIsNotSettings) {
    struct Case {
        const char* name;
        bool storeIsAFolder;    ///< the store falls back to memory
        std::size_t iniBytes;   ///< 0: a normal small file
        int fullscreenAfter;
    };
    // With the store in memory the setting is taken over for this run, but the file stays so that
    // a later start can carry it to disk. The second file is one byte over the limit and is not
    // imported at all.
    const Case cases[] = {
        {"store in memory", true, 0, 1},
        {"file too large", false, kMaxSettingsFileBytes + 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string ini = dir.file(kIniName);
        const std::string text = c.iniBytes ? std::string(c.iniBytes, '#') : "fullscreen=1\n";
        test::writeBytes(ini, text);
        // A folder in the place of the database keeps SQLite from opening it.
        if (c.storeIsAFolder) fs::create_directory(dir.file(kStoreName));
        LogCapture capture;
        Log log;
        auto store = openStore(dir.file(kStoreName), capture, log);
        // Falling back to memory may be logged while opening; dropping those lines leaves only
        // what the import says.
        capture.lines.clear();
        importSettingsFile(ini, *store, log);
        EXPECT_EQ(store->settings().get("fullscreen"), c.fullscreenAfter);
        EXPECT_EQ(test::readBytes(ini), text) << "the file is left as it was";
        EXPECT_FALSE(fs::exists(ini + kImportedSuffix));
        ASSERT_EQ(capture.lines.size(), 1u);
        EXPECT_NE(capture.lines[0].find(ini), std::string::npos) << capture.lines[0];
    }
}

// A missing file is the normal state for a new player, and for one whose file was already carried
// over, so it must not be logged as a problem.
TEST(SettingsStore, NoOldSettingsFileSaysNothing) {
    TempDir dir;
    LogCapture capture;
    Log log;
    auto store = openStore(dir.file(kStoreName), capture, log);
    importSettingsFile(dir.file(kIniName), *store, log);
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_TRUE(store->settings().all().empty());
}

}  // namespace
}  // namespace smile

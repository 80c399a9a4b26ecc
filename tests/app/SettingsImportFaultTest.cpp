// A large settings file from an earlier version is carried into the store in one commit: fast,
// and a start killed part-way leaves all of its values or none (with the file still there for
// the next start), checked with the real game killed at points through its start.

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "FaultSupport.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/SettingsImport.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile::fault {
namespace {

constexpr const char* kStoreName = "progress.db";
constexpr const char* kIniName = "settings.ini";
// About 60 KB, under the settings file's cap.
constexpr int kManyKeys = 10000;
// Kill points through a start, in microseconds: before, during and after the import.
constexpr long long kKillPoints[] = {20000, 40000, 60000, 90000, 130000, 200000, 400000, 800000, 1500000};

/// Three-letter keys, so the file stays under the cap.
std::string manyKeys() {
    constexpr std::string_view kLetters = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string text;
    for (int i = 0; i < kManyKeys; ++i) {
        const auto n = kLetters.size();
        text += {kLetters[static_cast<std::size_t>(i) / (n * n)], kLetters[static_cast<std::size_t>(i) / n % n],
                 kLetters[static_cast<std::size_t>(i) % n]};
        text += "=" + std::to_string(i % 7) + "\n";
    }
    return text;
}

/// Rows of the settings table on disk; -1 when the file cannot be read.
long long settingsRows(const std::string& path) {
    sqlite3* db = nullptr;
    long long rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM settings", -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW)
            rows = sqlite3_column_int64(s, 0);
        else
            rows = 0;  // no table yet: nothing imported
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return rows;
}

TEST(SettingsImportFault, TenThousandKeysAreOneCommit) {
    TempDir dir;
    const std::string ini = dir.file(kIniName);
    writeBytes(ini, manyKeys());
    ASSERT_LE(fs::file_size(ini), kMaxSettingsFileBytes);
    Log log;
    {
        auto store = SqliteStore::open(dir.file(kStoreName), log);
        ASSERT_TRUE(store);
        int commits = 0;
        (*store)->setCommitHook([&commits] { ++commits; });
        importSettingsFile(ini, **store, log);
        EXPECT_EQ(commits, 1);
        EXPECT_EQ((*store)->settings().all().size(), static_cast<std::size_t>(kManyKeys));
    }
    EXPECT_EQ(settingsRows(dir.file(kStoreName)), kManyKeys);
    EXPECT_FALSE(fs::exists(ini));
    EXPECT_TRUE(fs::exists(ini + kImportedSuffix));
}

TEST(SettingsImportFault, AStartKilledMidImportLeavesAllOrNothingAndTheFileForNextTime) {
    int none = 0, all = 0;
    for (long long at : kKillPoints) {
        TempDir dir;
        const std::string ini = dir.file(kIniName);
        writeBytes(ini, manyKeys());
        RunOptions o;
        // The window game is the one that carries the file over; it plays until killed.
        o.argv = game({"--save-dir", dir.path()});
        o.env = {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_RENDER_DRIVER", "software"}, {"SDL_AUDIODRIVER", "dummy"}};
        o.killAfter = std::chrono::microseconds(at);
        GameRun r = runProgram(o);
        const long long rows = fs::exists(dir.file(kStoreName)) ? settingsRows(dir.file(kStoreName)) : 0;
        EXPECT_TRUE(rows == 0 || rows == kManyKeys) << "killed at " << at << " us: " << rows << " keys imported";
        if (rows == 0) {
            ++none;
            EXPECT_TRUE(fs::exists(ini)) << "killed at " << at << " us: the file went with nothing imported";
        } else {
            ++all;
        }
        EXPECT_TRUE(r.killed) << shown(r);
    }
    RecordProperty("killedBeforeImport", none);
    RecordProperty("killedAfterImport", all);
}

}  // namespace
}  // namespace smile::fault

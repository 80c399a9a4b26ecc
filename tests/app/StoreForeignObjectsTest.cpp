// A store holding things the game did not make: a trigger that rewrites what is saved, an
// index that refuses it, a view. Such a file is moved aside, said once, and the player's values
// go on in a fresh store, where what the game saves is what the next start reads.

#include <sqlite3.h>

#include <map>
#include <string>

#include <gtest/gtest.h>

#include "FaultSupport.hpp"

namespace smile::fault {
namespace {

constexpr const char* kStoreName = "progress.db";

struct Foreign {
    const char* name;
    const char* sql;
};
// Each statement is written without a closing semicolon, because makeStore appends "; COMMIT;"
// right after it.
const Foreign kForeign[] = {
    {"TriggerZeroesUpdates",
     "CREATE TRIGGER zero AFTER UPDATE ON kv BEGIN UPDATE kv SET value = 0 WHERE key = new.key; END"},
    {"TriggerZeroesInserts",
     "CREATE TRIGGER zero AFTER INSERT ON kv BEGIN UPDATE kv SET value = 0 WHERE key = new.key; END"},
    {"UniqueIndexOnValues", "CREATE UNIQUE INDEX one_each ON kv (value)"},
    {"View", "CREATE VIEW everything AS SELECT * FROM kv"},
};

// The foreign object is created after both inserts, so an insert trigger leaves the seeded 6 and
// 900 alone, and the unique index can be built because those two values differ.
void makeStore(const std::string& path, const std::string& extra) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    const std::string sql =
        "BEGIN; CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID;"
        "PRAGMA user_version = 1; INSERT INTO kv VALUES ('SavedLevel', 6); INSERT INTO kv VALUES ('TotalScore', 900);" +
        extra + "; COMMIT;";
    // EXPECT rather than ASSERT: a fatal failure would return here and leave the connection open.
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// Runs given the same dir share one save folder, so a later run starts from the store an earlier
// one left.
GameRun run(const TempDir& dir, const std::string& script) {
    RunOptions o;
    o.argv = game({"--headless", "--scene", "Main_Menu", "--save-dir", dir.path(), "--script", scriptFile(dir, script)});
    return runProgram(o);
}

// Takes the last state the run printed; a run that printed none gives an empty map.
std::map<std::string, long long> storeOf(const GameRun& r) {
    std::map<std::string, long long> values;
    auto s = states(r);
    if (!s.empty())
        for (auto it = s.back()["store"].begin(); it != s.back()["store"].end(); ++it) values[it.key()] = it.value();
    return values;
}

class StoreForeignObjects : public ::testing::TestWithParam<Foreign> {};

TEST_P(StoreForeignObjects, FileIsMovedAsideSaidOnceAndThePlayersValuesAreKeptAndSaved) {
    TempDir dir;
    const std::string path = dir.file(kStoreName);
    makeStore(path, GetParam().sql);
    const std::string original = readBytes(path);

    // One key the old file already holds is changed and one it lacks is added, so both ways of
    // saving are exercised.
    GameRun r = run(dir, "store-set TotalScore 5000\nstore-set Extra 900\nframes 1\nstate\n");
    ASSERT_EQ(r.exitCode, 0) << shown(r);
    auto lines = logLines(r, "store:");
    ASSERT_EQ(lines.size(), 1u) << shown(r);
    EXPECT_NE(lines[0].find("that the game did not make"), std::string::npos) << lines[0];
    const std::string said = "moved it to ";
    const auto at = lines[0].find(said);
    ASSERT_NE(at, std::string::npos) << lines[0];
    // The path runs from the end of the phrase to the next space: with the phrase at 10 and 12
    // characters long, it starts at 22, and a space at 40 gives 18 characters. A path with a space
    // in it would be cut short.
    const std::string moved = lines[0].substr(at + said.size(), lines[0].find(' ', at + said.size()) - at - said.size());
    EXPECT_EQ(readBytes(moved), original) << "the old file is kept as it was";

    GameRun next = run(dir, "state\n");
    ASSERT_EQ(next.exitCode, 0) << shown(next);
    EXPECT_TRUE(logLines(next, "store:").empty()) << shown(next);
    auto values = storeOf(next);
    // The script never sets this key, so 6 can only have come from the old file; a missing key
    // would read as 0.
    EXPECT_EQ(values["SavedLevel"], 6) << "the player's progress from the old file";
    EXPECT_EQ(values["TotalScore"], 5000);
    EXPECT_EQ(values["Extra"], 900);
}

// The name becomes part of the test's name, so GoogleTest needs it unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Objects, StoreForeignObjects, ::testing::ValuesIn(kForeign),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace smile::fault

#pragma once
// The store's file through SQLite: its tables, opening and checking it, and reading what a file
// another program holds locked had at its last commit.

#include <sqlite3.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace smile::sqlitefile {

/// One key/value table of the file: progress in "kv", the player's settings in "settings", the
/// best per level in "best". All come with format 1; a format-1 file from before the later
/// tables gets each at its first write.
struct Table {
    const char* name;
    bool addedLater;  ///< may be missing from a format-1 file
};
inline constexpr Table kProgressTable{"kv", false};
inline constexpr Table kSettingsTable{"settings", true};
inline constexpr Table kBestTable{"best", true};
inline constexpr Table kTables[] = {kProgressTable, kSettingsTable, kBestTable};
inline constexpr std::size_t kTableCount = std::size(kTables);

/// The statement that makes table `t` in a file that lacks it.
std::string createTable(const Table& t);
int prepareUpsert(sqlite3* db, const Table& t, sqlite3_stmt** out);
int prepareRaise(sqlite3* db, const Table& t, sqlite3_stmt** out);
int prepareErase(sqlite3* db, const Table& t, sqlite3_stmt** out);

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, CloseDb>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

/// What opening found. `MoveAside`: the file is not ours to write into (damaged, newer, foreign).
/// `Unavailable`: the file may be fine but cannot be used for writing now. `Locked`: another
/// program holds it.
enum class FileState { Usable, MoveAside, Unavailable, Locked };

/// The result code says another connection holds a lock.
bool isLock(int rc);

struct Opened {
    FileState state = FileState::Usable;
    std::string reason;  ///< why it is not usable, in words that follow the file name
    DbPtr db;
    StmtPtr upsert[kTableCount];
    StmtPtr raise[kTableCount];
    StmtPtr erase[kTableCount];
    std::map<std::string, std::int32_t> values[kTableCount];
    bool missing[kTableCount] = {};  ///< a table added since the file was made: made at its first write
    int skippedRows = 0;
    /// With MoveAside: the values were read and are the player's, to carry into a fresh store
    /// (the file is sound but holds things the game did not make, such as triggers).
    bool valuesRead = false;
};

/// Opens, checks and (when writable) prepares the file, and loads every value, waiting at most
/// `busyMs` for another program's lock.
Opened openDatabase(const std::string& path, bool writable, int busyMs);
/// The values a locked file held at its last commit, read without its lock from a scratch copy
/// of the file and its journal taken while neither changed. Opening the copy rolls back what
/// the other program had begun.
Opened readCommitted(const std::string& path, int busyMs);

}  // namespace smile::sqlitefile

#include "platform/internal/SqliteFile.hpp"

#include <chrono>
#include <cstdlib>
#include <limits>
#include <thread>
#include <utility>

#include "platform/engine/SqliteStore.hpp"
#include "platform/internal/StoreFiles.hpp"

// Journal choice: DELETE journal with synchronous=EXTRA rather than WAL with FULL. The store sees
// a handful of changing writes per level, so the extra fsyncs per commit (journal, file, folder
// after the journal is unlinked) cost nothing a player notices. In return the file at rest is
// one self-contained file that a read-only folder can still be read from, and a damaged store is
// one file (plus, rarely, a hot journal) to move aside. Both choices survive a killed process
// and power loss; EXTRA is what makes the DELETE journal's commit durable against the latter.

namespace smile::sqlitefile {

namespace {

// Tries at a copy of a locked file that keeps changing while it is read.
constexpr int kCopyAttempts = 5;
constexpr auto kCopyPause = std::chrono::milliseconds(2);

std::string countTablesNamed(const Table& t) {
    return std::string("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = '") + t.name + "'";
}
std::string upsertInto(const Table& t) {
    return std::string("INSERT INTO ") + t.name + " (key, value) VALUES (?1, ?2) " +
           "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
}
// A raise keeps what the file holds when that is a 32-bit integer at least as large; anything
// else under the key (a row the store skipped at open) is replaced, as a plain write would.
std::string raiseInto(const Table& t) {
    const std::string held = std::string(t.name) + ".value";
    return std::string("INSERT INTO ") + t.name + " (key, value) VALUES (?1, ?2) " +
           "ON CONFLICT (key) DO UPDATE SET value = CASE WHEN typeof(" + held + ") = 'integer' AND " + held +
           " BETWEEN -2147483648 AND 2147483647 AND " + held + " >= excluded.value THEN " + held +
           " ELSE excluded.value END RETURNING value";
}
std::string eraseFrom(const Table& t) { return std::string("DELETE FROM ") + t.name + " WHERE key = ?1"; }
std::string selectAll(const Table& t) { return std::string("SELECT key, value FROM ") + t.name; }
// An unversioned file with tables belongs to someone else.
constexpr const char* kCountTables = "SELECT count(*) FROM sqlite_master";
// The first object in the file that is none of the game's tables, as "a trigger named t".
std::string firstForeignObject() {
    std::string ours;
    for (const Table& t : kTables) ours += std::string(ours.empty() ? "'" : ", '") + t.name + "'";
    return "SELECT 'a ' || type || ' named ' || name FROM sqlite_master WHERE name NOT IN (" + ours +
           ") AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' LIMIT 1";
}
constexpr const char* kJournal = "-journal";
constexpr const char* kWal = "-wal";

Opened trouble(FileState state, std::string reason) {
    Opened o;
    o.state = state;
    o.reason = std::move(reason);
    return o;
}

// Only damage to the file itself justifies moving it; anything else (locks, permissions, a full
// disk) may pass, so the file is left where it is.
FileState classify(int rc) {
    switch (rc & 0xff) {
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
    case SQLITE_FORMAT:
        return FileState::MoveAside;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return FileState::Locked;
    default:
        return FileState::Unavailable;
    }
}

/// `doing` completes "could not ... it" for a failure that is not the file's own damage.
Opened failure(sqlite3* db, int rc, const std::string& doing) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    FileState state = classify(rc);
    if (state == FileState::MoveAside) return trouble(state, "is damaged (" + message + ")");
    if (state == FileState::Locked) return trouble(state, "is locked by another program (" + message + ")");
    return trouble(state, "could not " + doing + " it (" + message + ")");
}

/// Runs a statement that returns at most one row; `out` gets its first column as text.
int runStatement(sqlite3* db, const char* sql, std::string* out = nullptr) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    StmtPtr stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc == SQLITE_ROW) {
        if (out) {
            const auto* text = sqlite3_column_text(stmt.get(), 0);
            *out = text ? reinterpret_cast<const char*>(text) : "";
        }
        return SQLITE_OK;
    }
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

Opened loadValues(Opened o) {
    for (std::size_t t = 0; t < kTableCount; ++t) {
        const Table& table = kTables[t];
        if (o.missing[t]) continue;
        sqlite3_stmt* raw = nullptr;
        int rc = sqlite3_prepare_v2(o.db.get(), selectAll(table).c_str(), -1, &raw, nullptr);
        StmtPtr select(raw);
        if (rc != SQLITE_OK) {
            if ((rc & 0xff) == SQLITE_ERROR)
                return trouble(FileState::MoveAside, std::string("has no readable ") + table.name + " table");
            return failure(o.db.get(), rc, "read");
        }
        while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = select.get();
            std::int64_t value = sqlite3_column_int64(s, 1);
            bool fits = value >= std::numeric_limits<std::int32_t>::min() &&
                        value <= std::numeric_limits<std::int32_t>::max();
            if (sqlite3_column_type(s, 0) != SQLITE_TEXT || sqlite3_column_type(s, 1) != SQLITE_INTEGER || !fits) {
                ++o.skippedRows;
                continue;
            }
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
            o.values[t][std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)))] =
                static_cast<std::int32_t>(value);
        }
        if (rc != SQLITE_DONE) return failure(o.db.get(), rc, "read");
    }
    return o;
}

}  // namespace

std::string createTable(const Table& t) {
    return std::string("CREATE TABLE ") + t.name + " (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
}
bool isLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

int prepareUpsert(sqlite3* db, const Table& t, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, upsertInto(t).c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

int prepareRaise(sqlite3* db, const Table& t, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, raiseInto(t).c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

int prepareErase(sqlite3* db, const Table& t, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, eraseFrom(t).c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

Opened openDatabase(const std::string& path, bool writable, int busyMs) {
    Opened o;
    sqlite3* raw = nullptr;
    int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    o.db.reset(raw);
    if (rc != SQLITE_OK) return failure(o.db.get(), rc, "open");
    sqlite3_busy_timeout(o.db.get(), busyMs);
    // Closing checkpoints and deletes a -wal file even beside a damaged file; it must stay
    // with the file when that is moved aside. Switching to the DELETE journal below still
    // folds a good one in.
    sqlite3_db_config(o.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // SQLite quietly opens a file it may not write read-only; writes would fail much later.
    if (writable && sqlite3_db_readonly(o.db.get(), "main") == 1)
        return trouble(FileState::Unavailable, "the file is read-only");

    std::string check;
    rc = runStatement(o.db.get(), "PRAGMA quick_check", &check);
    if (rc != SQLITE_OK) return failure(o.db.get(), rc, "check");
    if (check != "ok") return trouble(FileState::MoveAside, "fails the integrity check (" + check + ")");

    std::string versionText;
    rc = runStatement(o.db.get(), "PRAGMA user_version", &versionText);
    if (rc != SQLITE_OK) return failure(o.db.get(), rc, "read");
    int version = std::atoi(versionText.c_str());
    if (version > SqliteStore::kFormatVersion)
        return trouble(FileState::MoveAside, "was written by a newer version of the game (format " +
                                                 versionText + ", this one knows up to " +
                                                 std::to_string(SqliteStore::kFormatVersion) + ")");
    if (version < 0) return trouble(FileState::MoveAside, "has an unknown format " + versionText);
    if (version == 0) {
        std::string tables;
        rc = runStatement(o.db.get(), kCountTables, &tables);
        if (rc != SQLITE_OK) return failure(o.db.get(), rc, "read");
        if (tables != "0") return trouble(FileState::MoveAside, "is not a progress store (unknown tables)");
        if (!writable) return o;  // an empty file: nothing saved yet
    } else {
        for (std::size_t t = 0; t < kTableCount; ++t) {
            if (!kTables[t].addedLater) continue;
            std::string count;
            rc = runStatement(o.db.get(), countTablesNamed(kTables[t]).c_str(), &count);
            if (rc != SQLITE_OK) return failure(o.db.get(), rc, "read");
            o.missing[t] = count == "0";
        }
    }
    if (!writable) return loadValues(std::move(o));

    rc = runStatement(o.db.get(), "PRAGMA journal_mode=DELETE");
    if (rc == SQLITE_OK) rc = runStatement(o.db.get(), "PRAGMA synchronous=EXTRA");
    if (rc != SQLITE_OK) return failure(o.db.get(), rc, "set up");
    if (version == 0) {
        std::string create = "BEGIN IMMEDIATE; ";
        for (const Table& t : kTables) create += createTable(t) + "; ";
        create += "PRAGMA user_version=" + std::to_string(SqliteStore::kFormatVersion) + "; COMMIT;";
        rc = sqlite3_exec(o.db.get(), create.c_str(), nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            Opened failed = failure(o.db.get(), rc, "create");
            sqlite3_exec(o.db.get(), "ROLLBACK", nullptr, nullptr, nullptr);
            if (failed.state != FileState::Locked) failed.state = FileState::Unavailable;
            return failed;
        }
    }
    o = loadValues(std::move(o));
    if (o.state != FileState::Usable) return o;
    // A trigger, a view or an index of someone else's can rewrite or refuse what the game
    // saves without a word; the values are good, the file is not the game's to write into.
    std::string foreign;
    rc = runStatement(o.db.get(), firstForeignObject().c_str(), &foreign);
    if (rc != SQLITE_OK) return failure(o.db.get(), rc, "read");
    if (!foreign.empty()) {
        o.db.reset();
        o.state = FileState::MoveAside;
        o.reason = "holds " + foreign + " that the game did not make";
        o.valuesRead = true;
        return o;
    }

    for (std::size_t t = 0; t < kTableCount; ++t) {
        if (o.missing[t]) continue;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* raise = nullptr;
        sqlite3_stmt* erase = nullptr;
        rc = prepareUpsert(o.db.get(), kTables[t], &upsert);
        o.upsert[t].reset(upsert);
        if (rc == SQLITE_OK) rc = prepareRaise(o.db.get(), kTables[t], &raise);
        o.raise[t].reset(raise);
        if (rc == SQLITE_OK) rc = prepareErase(o.db.get(), kTables[t], &erase);
        o.erase[t].reset(erase);
        if (rc != SQLITE_OK)
            return trouble(FileState::MoveAside, std::string("has an unusable ") + kTables[t].name + " table");
    }
    return o;
}

Opened readCommitted(const std::string& path, int busyMs) {
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(kCopyPause);
        const auto before = storefiles::stampOf(path);
        auto journal = storefiles::readWhole(path + kJournal);
        auto file = storefiles::readWhole(path);
        auto journalAfter = storefiles::readWhole(path + kJournal);
        if (!file) return trouble(FileState::Unavailable, "could not copy it (" + file.error().message + ")");
        if (!journal || !journalAfter)
            return trouble(FileState::Unavailable, "could not copy its journal");
        if (!*file) return trouble(FileState::Unavailable, "is gone");
        if (storefiles::stampOf(path) != before || *journal != *journalAfter) continue;
        // A write-ahead log is for the file's own next open to fold in; a copy cannot know
        // which of its frames were committed.
        if (storefiles::exists(path + kWal)) return trouble(FileState::Unavailable, "is in write-ahead mode");

        auto scratch = storefiles::ScratchFolder::make();
        if (!scratch) return trouble(FileState::Unavailable, "could not copy it (" + scratch.error().message + ")");
        const std::string copy = scratch->path() + "/copy.db";
        Status written = storefiles::writeWhole(copy, **file);
        if (written && *journal) written = storefiles::writeWhole(copy + kJournal, **journal);
        if (!written) return trouble(FileState::Unavailable, "could not copy it (" + written.error().message + ")");
        // Writable only so that SQLite may roll the copied journal back into the copy.
        Opened read = openDatabase(copy, true, busyMs);
        if (read.valuesRead) read.state = FileState::Usable;  // the copy's values are all that is wanted
        for (auto& stmt : read.upsert) stmt.reset();
        for (auto& stmt : read.raise) stmt.reset();
        for (auto& stmt : read.erase) stmt.reset();
        read.db.reset();
        return read;
    }
    return trouble(FileState::Locked, "kept changing while it was copied");
}


}  // namespace smile::sqlitefile

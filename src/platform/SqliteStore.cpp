#include "platform/SqliteStore.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/internal/StoreFiles.hpp"

// Journal choice: DELETE journal with synchronous=EXTRA rather than WAL with FULL. The store sees
// a handful of changing writes per level, so the extra fsyncs per commit (journal, file, folder
// after the journal is unlinked) cost nothing a player notices. In return the file at rest is
// one self-contained file that a read-only folder can still be read from, and a damaged store is
// one file (plus, rarely, a hot journal) to move aside. Both choices survive a killed process
// and power loss; EXTRA is what makes the DELETE journal's commit durable against the latter.

namespace smile {

namespace {

constexpr int kBusyTimeoutMs = 2000;
/// One key/value table of the file: progress in "kv", the player's settings in "settings". Both
/// come with format 1; a format-1 file from before the settings gets its table at first open.
struct Table {
    const char* name;
    bool addedLater;  ///< may be missing from a format-1 file
};
constexpr Table kProgressTable{"kv", false};
constexpr Table kSettingsTable{"settings", true};
constexpr Table kTables[] = {kProgressTable, kSettingsTable};
constexpr std::size_t kTableCount = std::size(kTables);

std::string createTable(const Table& t) {
    return std::string("CREATE TABLE ") + t.name + " (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
}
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
std::string selectAll(const Table& t) { return std::string("SELECT key, value FROM ") + t.name; }
// An unversioned file with tables belongs to someone else.
constexpr const char* kCountTables = "SELECT count(*) FROM sqlite_master";
const std::vector<std::string> kCompanions = {"-journal", "-wal", "-shm"};

struct CloseDb {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct FinalizeStmt {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using DbPtr = std::unique_ptr<sqlite3, CloseDb>;
using StmtPtr = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

/// What opening found. `MoveAside`: the file is not ours to write into (damaged, newer, foreign).
/// `Unavailable`: the file may be fine but cannot be used for writing now.
enum class FileState { Usable, MoveAside, Unavailable };

struct Opened {
    FileState state = FileState::Usable;
    std::string reason;  ///< why it is not usable, in words that follow the file name
    DbPtr db;
    StmtPtr upsert[kTableCount];
    StmtPtr raise[kTableCount];
    std::map<std::string, std::int32_t> values[kTableCount];
    bool missing[kTableCount] = {};  ///< a table added since the file was made: made at its first write
    int skippedRows = 0;
};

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
    default:
        return FileState::Unavailable;
    }
}

/// `doing` completes "could not ... it" for a failure that is not the file's own damage.
Opened failure(sqlite3* db, int rc, const std::string& doing) {
    const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    FileState state = classify(rc);
    if (state == FileState::MoveAside) return trouble(state, "is damaged (" + message + ")");
    return trouble(state, "could not " + doing + " it (" + message + ")");
}

int prepareUpsert(sqlite3* db, const Table& t, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, upsertInto(t).c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
}

int prepareRaise(sqlite3* db, const Table& t, sqlite3_stmt** out) {
    return sqlite3_prepare_v3(db, raiseInto(t).c_str(), -1, SQLITE_PREPARE_PERSISTENT, out, nullptr);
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

/// Opens, checks and (when writable) prepares the file, and loads every value.
Opened openDatabase(const std::string& path, bool writable) {
    Opened o;
    sqlite3* raw = nullptr;
    int flags = writable ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    int rc = sqlite3_open_v2(path.c_str(), &raw, flags | SQLITE_OPEN_EXRESCODE, nullptr);
    o.db.reset(raw);
    if (rc != SQLITE_OK) return failure(o.db.get(), rc, "open");
    sqlite3_busy_timeout(o.db.get(), kBusyTimeoutMs);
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
            failed.state = FileState::Unavailable;
            return failed;
        }
    }
    o = loadValues(std::move(o));
    if (o.state != FileState::Usable) return o;

    for (std::size_t t = 0; t < kTableCount; ++t) {
        if (o.missing[t]) continue;
        sqlite3_stmt* upsert = nullptr;
        sqlite3_stmt* raise = nullptr;
        rc = prepareUpsert(o.db.get(), kTables[t], &upsert);
        o.upsert[t].reset(upsert);
        if (rc == SQLITE_OK) rc = prepareRaise(o.db.get(), kTables[t], &raise);
        o.raise[t].reset(raise);
        if (rc != SQLITE_OK)
            return trouble(FileState::MoveAside, std::string("has an unusable ") + kTables[t].name + " table");
    }
    return o;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(&log) {
    static_assert(std::extent_v<decltype(tables_)> == kTableCount && kTables[kSettings].addedLater);
}

SqliteStore::~SqliteStore() {
    if (db_) writeUnsaved();
    for (Values& v : tables_) {
        sqlite3_finalize(v.upsert);
        sqlite3_finalize(v.raise);
    }
    sqlite3_close_v2(db_);
}

Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const std::string& path, Log& log) {
    if (path.empty()) return Error{"store: no file name given for the progress store"};
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    const std::string inMemory = "progress is kept in memory for this run";

    if (auto what = storefiles::notAFile(path)) {
        log.write("store: " + path + " " + *what + "; " + inMemory);
        return store;
    }

    // Reads what it can for a store kept in memory; the file itself is never touched.
    auto readOnly = [&](Opened& ro) {
        if (!storefiles::exists(path)) return false;
        ro = openDatabase(path, false);
        if (ro.state != FileState::Usable) return false;
        for (std::size_t t = 0; t < kTableCount; ++t) store->tables_[t].values = std::move(ro.values[t]);
        return true;
    };

    const std::string folder = storefiles::parentFolder(path);
    if (auto problem = storefiles::folderProblem(folder)) {
        Opened ro;
        std::string line = "store: cannot write in folder " + folder + " (" + *problem + ")";
        if (readOnly(ro))
            line += "; progress is read from " + path + " and kept in memory for this run";
        else if (storefiles::exists(path))
            line += ", and " + path + " " + ro.reason + "; the file is left untouched and " + inMemory;
        else
            line += "; " + inMemory;
        log.write(line);
        return store;
    }

    Opened opened = openDatabase(path, true);
    if (opened.state == FileState::Unavailable) {
        opened.db.reset();
        Opened ro;
        bool read = readOnly(ro);
        log.write("store: cannot use " + path + ", " + opened.reason + "; " +
                  (read ? "progress is read from it and kept in memory for this run" : inMemory));
        return store;
    }

    std::string line;
    if (opened.state == FileState::MoveAside) {
        const std::string reason = opened.reason;
        opened = Opened{};  // closes the file before it moves
        auto aside = storefiles::moveAside(path, kCompanions);
        if (!aside) {
            log.write("store: " + path + " " + reason + "; it cannot be moved aside (" + aside.error().message +
                      "), so it is left untouched and " + inMemory);
            return store;
        }
        opened = openDatabase(path, true);
        if (opened.state != FileState::Usable) {
            log.write("store: " + path + " " + reason + "; moved it to " + *aside +
                      ", but starting a fresh one failed: " + opened.reason + "; " + inMemory);
            return store;
        }
        line = "store: " + path + " " + reason + "; moved it to " + *aside + " and started a fresh store";
    } else if (opened.skippedRows > 0) {
        line = "store: " + path + ": skipped " + std::to_string(opened.skippedRows) +
               " entries that are not a text key with a 32-bit integer; they are left in the file as they are, "
               "and one whose key the game writes again takes the new value";
    }
    store->db_ = opened.db.release();
    for (std::size_t t = 0; t < kTableCount; ++t) {
        store->tables_[t].upsert = opened.upsert[t].release();
        store->tables_[t].raise = opened.raise[t].release();
        store->tables_[t].values = std::move(opened.values[t]);
    }
    if (!line.empty()) log.write(line);
    return store;
}

bool SqliteStore::has(const std::string& key) const { return has(tables_[kProgress], key); }
std::int32_t SqliteStore::get(const std::string& key) const { return get(tables_[kProgress], key); }
void SqliteStore::set(const std::string& key, std::int32_t value) { set(tables_[kProgress], key, value); }
std::int32_t SqliteStore::raise(const std::string& key, std::int32_t value) {
    return raise(tables_[kProgress], key, value);
}
std::map<std::string, std::int32_t> SqliteStore::all() const { return tables_[kProgress].values; }

bool SqliteStore::has(const Values& table, const std::string& key) const { return table.values.count(key) != 0; }

std::int32_t SqliteStore::get(const Values& table, const std::string& key) const {
    auto it = table.values.find(key);
    return it == table.values.end() ? 0 : it->second;
}

void SqliteStore::set(Values& table, const std::string& key, std::int32_t value) {
    auto [it, added] = table.values.try_emplace(key, value);
    if (!added) {
        // The game writes the same progress every frame after a win: this must stay a lookup.
        if (it->second == value) return;
        it->second = value;
    }
    if (!db_) return;
    table.unsaved[key] = Write::Set;
    writeUnsaved();
}

std::int32_t SqliteStore::raise(Values& table, const std::string& key, std::int32_t value) {
    auto [it, added] = table.values.try_emplace(key, value);
    if (!added) {
        // Raised to what is held already: the every-frame case after a win, a lookup only.
        if (it->second >= value) return it->second;
        it->second = value;
    }
    if (!db_) return value;
    // A plain write still waiting to be saved stays one: it was meant to replace the file's value.
    table.unsaved.try_emplace(key, Write::Raise);
    writeUnsaved();
    return table.values.at(key);
}

void SqliteStore::reportWriteFailure(const std::string& key, const std::string& message) {
    if (!writeFailing_)
        log_->write("store: cannot save \"" + key + "\" to " + path_ + " (" + message +
                    "); the value is kept in memory and saved with the next change");
    writeFailing_ = true;
}

void SqliteStore::writeUnsaved() {
    for (Values& table : tables_) {
        const std::size_t t = static_cast<std::size_t>(&table - tables_);
        // A table this file was made without comes with its first value.
        if (!table.unsaved.empty() && !table.upsert) {
            int rc = sqlite3_exec(db_, createTable(kTables[t]).c_str(), nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK) rc = prepareUpsert(db_, kTables[t], &table.upsert);
            if (rc == SQLITE_OK) rc = prepareRaise(db_, kTables[t], &table.raise);
            if (rc != SQLITE_OK) {
                reportWriteFailure(table.unsaved.begin()->first, sqlite3_errmsg(db_));
                return;
            }
        }
        for (auto it = table.unsaved.begin(); it != table.unsaved.end();) {
            const std::string& key = it->first;
            const bool raising = it->second == Write::Raise;
            sqlite3_stmt* stmt = raising ? table.raise : table.upsert;
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt, 2, table.values.at(key));
            // Autocommit: the statement is a whole transaction, durable once it reports DONE. A
            // raise's one row is what the file holds now, perhaps raised by another program.
            int rc = sqlite3_step(stmt);
            std::optional<std::int64_t> held;
            if (rc == SQLITE_ROW) {
                held = sqlite3_column_int64(stmt, 0);
                rc = sqlite3_step(stmt);
            }
            const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            if (rc == SQLITE_DONE && raising && held) table.values[key] = static_cast<std::int32_t>(*held);
            if (rc != SQLITE_DONE) {
                reportWriteFailure(key, message);
                return;
            }
            it = table.unsaved.erase(it);
        }
    }
    if (writeFailing_) {
        writeFailing_ = false;
        log_->write("store: saving to " + path_ + " works again");
    }
}

}  // namespace smile

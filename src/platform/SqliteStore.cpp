#include "platform/SqliteStore.hpp"

#include <sqlite3.h>

#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "platform/StoreFiles.hpp"

// Journal choice: DELETE journal with synchronous=EXTRA rather than WAL with FULL. The store sees
// a handful of changing writes per level, so the extra fsyncs per commit (journal, file, folder
// after the journal is unlinked) cost nothing a player notices. In return the file at rest is
// one self-contained file that a read-only folder can still be read from, and a damaged store is
// one file (plus, rarely, a hot journal) to move aside. Both choices survive a killed process
// and power loss; EXTRA is what makes the DELETE journal's commit durable against the latter.

namespace smile {

namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kTable = "kv";
constexpr const char* kCreateTable =
    "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL) WITHOUT ROWID";
constexpr const char* kUpsert =
    "INSERT INTO kv (key, value) VALUES (?1, ?2) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value";
constexpr const char* kSelectAll = "SELECT key, value FROM kv";
// A v1 file holds one table; an unversioned file with tables belongs to someone else.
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
    StmtPtr upsert;
    std::map<std::string, std::int32_t> values;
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
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(o.db.get(), kSelectAll, -1, &raw, nullptr);
    StmtPtr select(raw);
    if (rc != SQLITE_OK) {
        if ((rc & 0xff) == SQLITE_ERROR)
            return trouble(FileState::MoveAside, std::string("has no readable ") + kTable + " table");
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
        o.values[std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(s, 0)))] =
            static_cast<std::int32_t>(value);
    }
    if (rc != SQLITE_DONE) return failure(o.db.get(), rc, "read");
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
    }
    if (!writable) return loadValues(std::move(o));

    rc = runStatement(o.db.get(), "PRAGMA journal_mode=DELETE");
    if (rc == SQLITE_OK) rc = runStatement(o.db.get(), "PRAGMA synchronous=EXTRA");
    if (rc != SQLITE_OK) return failure(o.db.get(), rc, "set up");
    if (version == 0) {
        const std::string create = std::string("BEGIN IMMEDIATE; ") + kCreateTable + "; PRAGMA user_version=" +
                                   std::to_string(SqliteStore::kFormatVersion) + "; COMMIT;";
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

    sqlite3_stmt* upsert = nullptr;
    rc = sqlite3_prepare_v3(o.db.get(), kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr);
    o.upsert.reset(upsert);
    if (rc != SQLITE_OK) return trouble(FileState::MoveAside, std::string("has an unusable ") + kTable + " table");
    return o;
}

}  // namespace

SqliteStore::SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(&log) {}

SqliteStore::~SqliteStore() {
    if (db_ && !unsaved_.empty()) writeUnsaved();
    sqlite3_finalize(upsert_);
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
        store->values_ = std::move(ro.values);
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
               " entries that are not a text key with a 32-bit integer; they stay in the file";
    }
    store->db_ = opened.db.release();
    store->upsert_ = opened.upsert.release();
    store->values_ = std::move(opened.values);
    if (!line.empty()) log.write(line);
    return store;
}

bool SqliteStore::has(const std::string& key) const {
    return values_.count(key) != 0;
}

std::int32_t SqliteStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void SqliteStore::set(const std::string& key, std::int32_t value) {
    auto [it, added] = values_.try_emplace(key, value);
    if (!added) {
        // The game writes the same progress every frame after a win: this must stay a lookup.
        if (it->second == value) return;
        it->second = value;
    }
    if (!db_) return;
    unsaved_.insert(key);
    writeUnsaved();
}

std::map<std::string, std::int32_t> SqliteStore::all() const {
    return values_;
}

void SqliteStore::writeUnsaved() {
    for (auto it = unsaved_.begin(); it != unsaved_.end();) {
        const std::string& key = *it;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(upsert_, 2, values_.at(key));
        // Autocommit: the step is a whole transaction, durable once it reports DONE.
        int rc = sqlite3_step(upsert_);
        const std::string message = rc == SQLITE_DONE ? "" : sqlite3_errmsg(db_);
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (rc != SQLITE_DONE) {
            if (!writeFailing_)
                log_->write("store: cannot save \"" + key + "\" to " + path_ + " (" + message +
                            "); the value is kept in memory and saved with the next change");
            writeFailing_ = true;
            return;
        }
        it = unsaved_.erase(it);
    }
    if (writeFailing_) {
        writeFailing_ = false;
        log_->write("store: saving to " + path_ + " works again");
    }
}

}  // namespace smile

#include "platform/SqliteStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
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
//
// Another program's lock: with a rollback journal a reader only waits for an exclusive (or
// pending) lock, but then it cannot read at all. So start-up waits a few tens of milliseconds
// and then reads a scratch copy of the file and its journal, taken while neither changes; SQLite
// rolls the copied journal back, which gives exactly the last committed state. Writes that meet
// a lock wait in memory for the writer thread, which retries until the lock is gone.

namespace smile {

namespace {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWriterThread = false;  // a page without threads retries on the game's thread
#else
constexpr bool kWriterThread = true;
#endif
// Start-up's wait for another program's lock before it reads around it.
constexpr int kOpenBusyMs = 50;
// A write on the game's thread waits this long for a lock, then leaves it to the writer thread.
constexpr int kFrameBusyMs = 4;
// The writer thread's wait for a lock per attempt, and its pause between attempts.
constexpr int kWriterBusyMs = 100;
constexpr auto kRetryPause = std::chrono::milliseconds(150);
// Closing waits about this long for a lock before it says what it could not save.
constexpr int kCloseWaitMs = 1000;
// Tries at a copy of a locked file that keeps changing while it is read.
constexpr int kCopyAttempts = 5;
constexpr auto kCopyPause = std::chrono::milliseconds(2);
// Closing names this many unsaved changes, then counts the rest.
constexpr std::size_t kUnsavedNamed = 8;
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
constexpr const char* kJournal = "-journal";
constexpr const char* kWal = "-wal";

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

bool isLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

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

/// The values a locked file held at its last commit, read without its lock from a scratch copy
/// of the file and its journal taken while neither changed. Opening the copy rolls back what
/// the other program had begun.
Opened readCommitted(const std::string& path) {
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
        Opened read = openDatabase(copy, true, kOpenBusyMs);
        for (auto& stmt : read.upsert) stmt.reset();
        for (auto& stmt : read.raise) stmt.reset();
        read.db.reset();
        return read;
    }
    return trouble(FileState::Locked, "kept changing while it was copied");
}

}  // namespace

SqliteStore::SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(&log) {
    static_assert(std::extent_v<decltype(tables_)> == kTableCount && kTables[kSettings].addedLater);
}

SqliteStore::~SqliteStore() {
    stopWriter();
    {
        std::lock_guard db(dbMutex_);
        const auto start = std::chrono::steady_clock::now();
        bool waiting;
        {
            std::lock_guard lock(mutex_);
            waiting = waitingForFile_;
        }
        if (waiting) openLate(kCloseWaitMs);
        const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        if (db_) writeUnsaved(std::max(kFrameBusyMs, kCloseWaitMs - static_cast<int>(spent.count())));
    }
    deliverNotes();
    reportUnsaved();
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
        ro = openDatabase(path, false, kOpenBusyMs);
        if (ro.state == FileState::Locked) ro = readCommitted(path);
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

    Opened opened = openDatabase(path, true, kOpenBusyMs);
    if (opened.state == FileState::Locked) {
        // The store takes the file when the other program lets it go; until then it works
        // from what the file held at its last commit.
        const std::string reason = opened.reason;
        opened = readCommitted(path);
        const bool read = opened.state == FileState::Usable;
        if (read)
            for (std::size_t t = 0; t < kTableCount; ++t) store->tables_[t].values = std::move(opened.values[t]);
        store->waitingForFile_ = true;
        store->unread_ = !read;
        store->lastFailure_ = "another program held it locked";
        log.write("store: " + path + " " + reason + "; " +
                  (read ? "progress is read as it was last saved"
                        : "its progress cannot be read until it is free (" + opened.reason +
                              "), and no change made before then lowers a value it holds") +
                  "; changes wait in memory and are saved once the file is free");
        store->startWriter();
        return store;
    }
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
        opened = openDatabase(path, true, kOpenBusyMs);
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

bool SqliteStore::has(const std::string& key) const { return has(kProgress, key); }
std::int32_t SqliteStore::get(const std::string& key) const { return get(kProgress, key); }
void SqliteStore::set(const std::string& key, std::int32_t value) { set(kProgress, key, value); }
std::int32_t SqliteStore::raise(const std::string& key, std::int32_t value) { return raise(kProgress, key, value); }
std::map<std::string, std::int32_t> SqliteStore::all() const { return all(kProgress); }

void SqliteStore::setCommitHook(std::function<void()> hook) {
    std::lock_guard lock(mutex_);
    commitHook_ = std::move(hook);
}

bool SqliteStore::persistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr || waitingForFile_;
}

bool SqliteStore::allSaved() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr && tables_[kProgress].unsaved.empty() && tables_[kSettings].unsaved.empty();
}

bool SqliteStore::has(std::size_t table, const std::string& key) const {
    deliverNotes();
    std::lock_guard lock(mutex_);
    return tables_[table].values.count(key) != 0;
}

std::int32_t SqliteStore::get(std::size_t table, const std::string& key) const {
    deliverNotes();
    std::lock_guard lock(mutex_);
    auto it = tables_[table].values.find(key);
    return it == tables_[table].values.end() ? 0 : it->second;
}

std::map<std::string, std::int32_t> SqliteStore::all(std::size_t table) const {
    deliverNotes();
    std::lock_guard lock(mutex_);
    return tables_[table].values;
}

void SqliteStore::set(std::size_t t, const std::string& key, std::int32_t value) {
    {
        std::lock_guard lock(mutex_);
        Values& table = tables_[t];
        auto [it, added] = table.values.try_emplace(key, value);
        if (!added) {
            // The game writes the same progress every frame after a win: this must stay a lookup.
            if (it->second == value) return;
            it->second = value;
        }
        revision_.fetch_add(1, std::memory_order_relaxed);
        if (!db_ && !waitingForFile_) return;
        // Blind to what the file holds, a write may only add to it.
        table.unsaved[key] = unread_ ? Write::Raise : Write::Set;
    }
    save();
}

std::int32_t SqliteStore::raise(std::size_t t, const std::string& key, std::int32_t value) {
    {
        std::lock_guard lock(mutex_);
        Values& table = tables_[t];
        auto [it, added] = table.values.try_emplace(key, value);
        if (!added) {
            // Raised to what is held already: the every-frame case after a win, a lookup only.
            if (it->second >= value) return it->second;
            it->second = value;
        }
        revision_.fetch_add(1, std::memory_order_relaxed);
        if (!db_ && !waitingForFile_) return value;
        // A plain write still waiting to be saved stays one: it was meant to replace the file's value.
        table.unsaved.try_emplace(key, Write::Raise);
    }
    save();
    std::lock_guard lock(mutex_);
    return tables_[t].values.at(key);
}

void SqliteStore::save() {
    if (kWriterThread) {
        std::lock_guard lock(mutex_);
        if (lockedOut_ || waitingForFile_) {
            wake_.notify_one();
            return;
        }
    }
    {
        // Held only by the writer thread, which then saves this change too.
        std::unique_lock db(dbMutex_, std::try_to_lock);
        if (!db) return;
        if (writeUnsaved(kFrameBusyMs) == Outcome::Locked) startWriter();
    }
    deliverNotes();
}

void SqliteStore::noteFailure(const std::string& key, const std::string& message, bool locked) {
    lastFailure_ = message;
    if (writeFailing_) return;
    writeFailing_ = true;
    notes_.push_back("store: cannot save \"" + key + "\" to " + path_ + " (" + message +
                     "); the value is kept in memory and saved " +
                     (locked ? "as soon as the file is free" : "with the next change"));
}

void SqliteStore::deliverNotes() const {
    std::vector<std::string> lines;
    {
        std::lock_guard lock(mutex_);
        if (notes_.empty()) return;
        lines.swap(notes_);
    }
    for (const std::string& line : lines) log_->write(line);
}

SqliteStore::Outcome SqliteStore::openLate(int busyMs) {
    Opened o = openDatabase(path_, true, busyMs);
    if (o.state == FileState::Locked) return Outcome::Locked;
    std::lock_guard lock(mutex_);
    waitingForFile_ = false;
    if (o.state != FileState::Usable) {
        notes_.push_back("store: " + path_ + ", free again, " + o.reason + "; it is left untouched and " +
                         "progress is kept in memory for this run");
        for (Values& table : tables_) table.unsaved.clear();
        return Outcome::Failed;
    }
    db_ = o.db.release();
    for (std::size_t t = 0; t < kTableCount; ++t) {
        Values& table = tables_[t];
        table.upsert = o.upsert[t].release();
        table.raise = o.raise[t].release();
        // The file is the newer copy but for what this run changed: a set replaces, a raise
        // (as the statement that saves it will) keeps the larger.
        std::map<std::string, std::int32_t>& fresh = o.values[t];
        for (const auto& [key, write] : table.unsaved) {
            const std::int32_t ours = table.values.at(key);
            auto [it, added] = fresh.try_emplace(key, ours);
            if (!added) it->second = write == Write::Set ? ours : std::max(it->second, ours);
        }
        table.values = std::move(fresh);
    }
    revision_.fetch_add(1, std::memory_order_relaxed);
    unread_ = false;
    notes_.push_back("store: " + path_ + " is free again; progress is saved to it from now on");
    return Outcome::Saved;
}

SqliteStore::Outcome SqliteStore::writeUnsaved(int busyMs) {
    bool waiting;
    {
        std::lock_guard lock(mutex_);
        waiting = waitingForFile_;
    }
    if (waiting) {
        if (Outcome o = openLate(busyMs); o != Outcome::Saved) {
            if (o == Outcome::Locked) {
                std::lock_guard lock(mutex_);
                lockedOut_ = true;
            }
            return o;
        }
    }
    if (!db_) return Outcome::Failed;

    struct Change {
        std::size_t table;
        std::string key;
        Write write;
        std::int32_t value;
        std::optional<std::int64_t> held;  ///< what the file holds after a raise
    };
    std::vector<Change> changes;
    {
        std::lock_guard lock(mutex_);
        for (std::size_t t = 0; t < kTableCount; ++t)
            for (const auto& [key, write] : tables_[t].unsaved)
                changes.push_back({t, key, write, tables_[t].values.at(key), std::nullopt});
    }
    if (changes.empty()) {
        std::lock_guard lock(mutex_);
        lockedOut_ = false;
        return Outcome::Saved;
    }

    sqlite3_busy_timeout(db_, busyMs);
    bool created[kTableCount] = {};
    std::string failedKey = changes.front().key;
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    // A table this file was made without comes with its first value.
    for (const Change& c : changes) {
        Values& table = tables_[c.table];
        if (rc != SQLITE_OK || table.upsert) continue;
        rc = sqlite3_exec(db_, createTable(kTables[c.table]).c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = prepareUpsert(db_, kTables[c.table], &table.upsert);
        if (rc == SQLITE_OK) rc = prepareRaise(db_, kTables[c.table], &table.raise);
        created[c.table] = true;
        failedKey = c.key;
    }
    for (Change& c : changes) {
        if (rc != SQLITE_OK) break;
        const Values& table = tables_[c.table];
        sqlite3_stmt* stmt = c.write == Write::Raise ? table.raise : table.upsert;
        sqlite3_bind_text(stmt, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(stmt, 2, c.value);
        // A raise's one row is what the file holds now, perhaps raised by another program.
        rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW) {
            c.held = sqlite3_column_int64(stmt, 0);
            rc = sqlite3_step(stmt);
        }
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        failedKey = c.key;
    }
    // Durable once COMMIT reports success (synchronous=EXTRA).
    if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    std::string message;
    if (rc != SQLITE_OK) {
        message = sqlite3_errmsg(db_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        // The rollback took the new table away again; its statements go with it.
        for (std::size_t t = 0; t < kTableCount; ++t) {
            if (!created[t]) continue;
            sqlite3_finalize(tables_[t].upsert);
            sqlite3_finalize(tables_[t].raise);
            tables_[t].upsert = tables_[t].raise = nullptr;
        }
    }

    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        if (rc != SQLITE_OK) {
            lockedOut_ = isLock(rc);
            noteFailure(failedKey, message, lockedOut_);
            return lockedOut_ ? Outcome::Locked : Outcome::Failed;
        }
        for (const Change& c : changes) {
            Values& table = tables_[c.table];
            auto pending = table.unsaved.find(c.key);
            std::int32_t& now = table.values.at(c.key);
            // Changed again while this was written: that change is still to be saved.
            const bool same = pending != table.unsaved.end() && pending->second == c.write && now == c.value;
            if (same) table.unsaved.erase(pending);
            if (c.held && (same || (pending != table.unsaved.end() && pending->second == Write::Raise)))
                now = std::max(now, static_cast<std::int32_t>(*c.held));
        }
        revision_.fetch_add(1, std::memory_order_relaxed);
        lockedOut_ = false;
        if (writeFailing_) {
            writeFailing_ = false;
            notes_.push_back("store: saving to " + path_ + " works again");
        }
        hook = commitHook_;
    }
    if (hook) hook();
    return Outcome::Saved;
}

void SqliteStore::startWriter() {
    if (!kWriterThread) return;
    if (writer_.joinable()) {
        wake_.notify_one();
        return;
    }
    writer_ = std::thread([this] { writerLoop(); });
}

void SqliteStore::stopWriter() {
    if (!writer_.joinable()) return;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    writer_.join();
}

void SqliteStore::writerLoop() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const bool pending = tables_[kProgress].unsaved.size() + tables_[kSettings].unsaved.size() > 0;
        if (!waitingForFile_ && !(lockedOut_ && pending)) {
            wake_.wait(lock);
            continue;
        }
        lock.unlock();
        Outcome outcome;
        {
            std::lock_guard db(dbMutex_);
            outcome = writeUnsaved(kWriterBusyMs);
        }
        lock.lock();
        // A change made while this was written is saved by the next round.
        if (outcome == Outcome::Saved) {
            if (tables_[kProgress].unsaved.size() + tables_[kSettings].unsaved.size() > 0) lockedOut_ = true;
            continue;
        }
        if (outcome == Outcome::Locked) wake_.wait_for(lock, kRetryPause, [this] { return stopping_; });
    }
}

void SqliteStore::reportUnsaved() {
    std::lock_guard lock(mutex_);
    std::vector<std::string> named;
    std::size_t count = 0;
    for (const Values& table : tables_)
        for (const auto& [key, write] : table.unsaved) {
            if (++count <= kUnsavedNamed) named.push_back("\"" + key + "\" = " + std::to_string(table.values.at(key)));
        }
    if (count == 0) return;
    std::string list;
    for (const std::string& n : named) list += (list.empty() ? "" : ", ") + n;
    if (count > named.size()) list += " and " + std::to_string(count - named.size()) + " more";
    log_->write("store: closing without saving " + std::to_string(count) + (count == 1 ? " change" : " changes") +
                " to " + path_ + " (" + lastFailure_ +
                "): " + list);
}

}  // namespace smile

#include "platform/engine/SqliteStore.hpp"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/internal/SqliteFile.hpp"
#include "platform/internal/StoreFiles.hpp"

// Another program's lock: with a rollback journal a reader only waits for an exclusive (or
// pending) lock, but then it cannot read at all. So start-up waits a few tens of milliseconds
// and then reads a scratch copy of the file and its journal, taken while neither changes; SQLite
// rolls the copied journal back, which gives exactly the last committed state. Writes that meet
// a lock wait in memory for the writer thread, which retries until the lock is gone.

namespace smile {

namespace {

using sqlitefile::FileState;
using sqlitefile::kTableCount;
using sqlitefile::kTables;
using sqlitefile::Opened;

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
// Closing names this many unsaved changes, then counts the rest.
constexpr std::size_t kUnsavedNamed = 8;
const std::vector<std::string> kCompanions = {"-journal", "-wal", "-shm"};
// A level's two best values in the best table: "4.stars", "4.rating".
constexpr const char* kStarsSuffix = ".stars";
constexpr const char* kRatingSuffix = ".rating";
std::string levelPrefix(int level) { return std::to_string(level); }
// A player's own level's: "own.level001.stars", which reads as no level number.
std::string ownPrefix(const std::string& name) { return "own." + name; }

}  // namespace

SqliteStore::SqliteStore(std::string path, Log& log) : path_(std::move(path)), log_(&log) {
    static_assert(kTableCount == sqlitefile::kTableCount && kTables[kSettings].addedLater && kTables[kBest].addedLater);
    static_assert(std::extent_v<decltype(tables_)> == kTableCount);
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
        sqlite3_finalize(v.erase);
    }
    sqlite3_close_v2(db_);
}

Result<std::unique_ptr<SqliteStore>> SqliteStore::open(const std::string& path, Log& log) {
    if (path.empty()) return Error{"store: no file name given for the progress store"};
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log));
    const std::string inMemory = "progress is kept in memory for this run";
    // A start killed while it read a locked file's copy left that copy of the progress behind.
    storefiles::sweepScratchFolders();

    if (auto what = storefiles::notAFile(path)) {
        log.write("store: " + path + " " + *what + "; " + inMemory);
        return store;
    }
    // SQLite opens whatever sits at a companion's name: it waits forever on a pipe there, and a
    // folder there hides the progress. Neither is SQLite's own, so it goes aside.
    for (const std::string& suffix : kCompanions) {
        const std::string companion = path + suffix;
        auto what = storefiles::notAFile(companion);
        if (!what) continue;
        auto aside = storefiles::moveAside(companion, {});
        if (!aside) {
            log.write("store: " + companion + " " + *what + " and cannot be moved aside (" + aside.error().message +
                      "), so " + path + " is left untouched and " + inMemory);
            return store;
        }
        log.write("store: " + companion + " " + *what + ", so it is not the store's; moved it to " + *aside);
    }
    // A link out of the save folder would have the game write into a file that is not its own.
    if (auto outside = storefiles::linkOutOfFolder(path)) {
        auto aside = storefiles::moveAside(path, kCompanions);
        if (!aside) {
            log.write("store: " + path + " " + *outside + "; it cannot be moved aside (" + aside.error().message +
                      "), so it is left untouched and " + inMemory);
            return store;
        }
        log.write("store: " + path + " " + *outside + "; moved the link to " + *aside +
                  " (the file it leads to is left untouched) and started a fresh store");
    }

    // Reads what it can for a store kept in memory; the file itself is never touched.
    auto readOnly = [&](Opened& ro) {
        if (!storefiles::exists(path)) return false;
        ro = sqlitefile::openDatabase(path, false, kOpenBusyMs);
        if (ro.state == FileState::Locked) ro = sqlitefile::readCommitted(path, kOpenBusyMs);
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

    const bool existed = storefiles::exists(path);
    Opened opened = sqlitefile::openDatabase(path, true, kOpenBusyMs);
    if (opened.state == FileState::Locked) {
        // The store takes the file when the other program lets it go; until then it works
        // from what the file held at its last commit.
        const std::string reason = opened.reason;
        opened = sqlitefile::readCommitted(path, kOpenBusyMs);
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
        // A file this open made but could not fill (a full disk) holds nothing: it goes again
        // rather than wait as an empty store for the next start.
        if (!existed) storefiles::removeEmptyFile(path);
        Opened ro;
        bool read = existed && readOnly(ro);
        log.write("store: cannot use " + path + ", " + opened.reason + "; " +
                  (read ? "progress is read from it and kept in memory for this run" : inMemory));
        return store;
    }

    std::string line;
    std::vector<std::map<std::string, std::int32_t>> carried;
    if (opened.state == FileState::MoveAside) {
        const std::string reason = opened.reason;
        if (opened.valuesRead)
            for (auto& values : opened.values) carried.push_back(std::move(values));
        opened = Opened{};  // closes the file before it moves
        auto aside = storefiles::moveAside(path, kCompanions);
        if (!aside) {
            log.write("store: " + path + " " + reason + "; it cannot be moved aside (" + aside.error().message +
                      "), so it is left untouched and " + inMemory);
            return store;
        }
        opened = sqlitefile::openDatabase(path, true, kOpenBusyMs);
        if (opened.state != FileState::Usable) {
            log.write("store: " + path + " " + reason + "; moved it to " + *aside +
                      ", but starting a fresh one failed: " + opened.reason + "; " + inMemory);
            return store;
        }
        line = "store: " + path + " " + reason + "; moved it to " + *aside + " and started a fresh store";
        if (!carried.empty()) line += " with its values";
    } else if (opened.skippedRows > 0) {
        line = "store: " + path + ": skipped " + std::to_string(opened.skippedRows) +
               " entries that are not a text key with a 32-bit integer; they are left in the file as they are, "
               "and one whose key the game writes again takes the new value";
    }
    store->db_ = opened.db.release();
    for (std::size_t t = 0; t < kTableCount; ++t) {
        store->tables_[t].upsert = opened.upsert[t].release();
        store->tables_[t].raise = opened.raise[t].release();
        store->tables_[t].erase = opened.erase[t].release();
        store->tables_[t].values = std::move(opened.values[t]);
    }
    if (!carried.empty()) {
        // The player's values go into the fresh file at once, in one commit.
        for (std::size_t t = 0; t < kTableCount; ++t)
            for (const auto& [key, value] : carried[t]) {
                store->tables_[t].values[key] = value;
                store->tables_[t].unsaved[key] = Write::Set;
            }
        std::lock_guard db(store->dbMutex_);
        if (store->writeUnsaved(kOpenBusyMs) != Outcome::Saved) line += ", but they could not be saved to it yet";
        store->deliverNotes();
    }
    if (!line.empty()) log.write(line);
    return store;
}

bool SqliteStore::has(const std::string& key) const { return has(kProgress, key); }
std::int32_t SqliteStore::get(const std::string& key) const { return get(kProgress, key); }
void SqliteStore::set(const std::string& key, std::int32_t value) { set(kProgress, key, value); }
std::int32_t SqliteStore::raise(const std::string& key, std::int32_t value) { return raise(kProgress, key, value); }
void SqliteStore::erase(const std::string& key) { erase(kProgress, key); }
std::map<std::string, std::int32_t> SqliteStore::all() const { return all(kProgress); }

LevelBest SqliteStore::BestTable::read(const std::string& prefix) const {
    return {store_.get(kBest, prefix + kStarsSuffix), store_.get(kBest, prefix + kRatingSuffix)};
}

LevelBest SqliteStore::BestTable::raiseBoth(const std::string& prefix, std::int32_t stars, std::int32_t rating) {
    bool changed;
    {
        std::lock_guard lock(store_.mutex_);
        // Both in one go, so one commit holds both.
        changed = store_.raiseHeld(kBest, prefix + kStarsSuffix, stars);
        changed = store_.raiseHeld(kBest, prefix + kRatingSuffix, rating) || changed;
    }
    if (changed) store_.save();
    return read(prefix);
}

LevelBest SqliteStore::BestTable::best(int level) const { return read(levelPrefix(level)); }

LevelBest SqliteStore::BestTable::raiseBest(int level, std::int32_t stars, std::int32_t rating) {
    return raiseBoth(levelPrefix(level), stars, rating);
}

LevelBest SqliteStore::BestTable::ownBest(const std::string& name) const { return read(ownPrefix(name)); }

LevelBest SqliteStore::BestTable::raiseOwnBest(const std::string& name, std::int32_t stars, std::int32_t rating) {
    return raiseBoth(ownPrefix(name), stars, rating);
}

void SqliteStore::BestTable::forgetOwn(const std::string& name) {
    store_.erase(kBest, ownPrefix(name) + kStarsSuffix);
    store_.erase(kBest, ownPrefix(name) + kRatingSuffix);
}

std::map<int, LevelBest> SqliteStore::BestTable::allBest() const {
    std::map<int, LevelBest> levels;
    for (const auto& [key, value] : store_.all(kBest)) {
        int level = 0;
        const char* end = key.data() + key.size();
        auto [rest, ec] = std::from_chars(key.data(), end, level);
        if (ec != std::errc()) continue;
        const std::string_view field(rest, static_cast<std::size_t>(end - rest));
        if (field == kStarsSuffix)
            levels[level].stars = value;
        else if (field == kRatingSuffix)
            levels[level].rating = value;
    }
    return levels;
}

std::size_t SqliteStore::addSettings(const std::map<std::string, std::int32_t>& values) {
    std::size_t added = 0;
    {
        std::lock_guard lock(mutex_);
        Values& table = tables_[kSettings];
        const bool kept = db_ || waitingForFile_;
        for (const auto& [key, value] : values) {
            if (!table.values.try_emplace(key, value).second) continue;
            ++added;
            if (kept) table.unsaved[key] = unread_ ? Write::Raise : Write::Set;
        }
        if (added == 0) return 0;
        revision_.fetch_add(1, std::memory_order_relaxed);
        if (!kept) return added;
    }
    save();
    return added;
}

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
    return db_ != nullptr && !anyUnsaved();
}

bool SqliteStore::anyUnsaved() const {
    for (const Values& table : tables_)
        if (!table.unsaved.empty()) return true;
    return false;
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

bool SqliteStore::raiseHeld(std::size_t t, const std::string& key, std::int32_t value) {
    Values& table = tables_[t];
    auto [it, added] = table.values.try_emplace(key, value);
    if (!added) {
        // Raised to what is held already: the every-frame case after a win, a lookup only.
        if (it->second >= value) return false;
        it->second = value;
    }
    revision_.fetch_add(1, std::memory_order_relaxed);
    if (!db_ && !waitingForFile_) return false;
    // A plain write still waiting to be saved stays one: it was meant to replace the file's
    // value. So does a removal, whose key now comes back with this value.
    auto [pending, fresh] = table.unsaved.try_emplace(key, Write::Raise);
    if (!fresh && pending->second == Write::Erase) pending->second = Write::Set;
    return true;
}

std::int32_t SqliteStore::raise(std::size_t t, const std::string& key, std::int32_t value) {
    bool changed;
    {
        std::lock_guard lock(mutex_);
        changed = raiseHeld(t, key, value);
    }
    if (changed) save();
    std::lock_guard lock(mutex_);
    return tables_[t].values.at(key);
}

void SqliteStore::erase(std::size_t t, const std::string& key) {
    {
        std::lock_guard lock(mutex_);
        Values& table = tables_[t];
        if (table.values.erase(key) == 0) return;
        revision_.fetch_add(1, std::memory_order_relaxed);
        if (!db_ && !waitingForFile_) return;
        table.unsaved[key] = Write::Erase;
    }
    save();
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
    Opened o = sqlitefile::openDatabase(path_, true, busyMs);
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
        table.erase = o.erase[t].release();
        // The file is the newer copy but for what this run changed: a set replaces, a raise
        // (as the statement that saves it will) keeps the larger, a removal removes.
        std::map<std::string, std::int32_t>& fresh = o.values[t];
        for (const auto& [key, write] : table.unsaved) {
            if (write == Write::Erase) {
                fresh.erase(key);
                continue;
            }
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
                changes.push_back({t, key, write, write == Write::Erase ? 0 : tables_[t].values.at(key), std::nullopt});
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
        rc = sqlite3_exec(db_, sqlitefile::createTable(kTables[c.table]).c_str(), nullptr, nullptr, nullptr);
        if (rc == SQLITE_OK) rc = sqlitefile::prepareUpsert(db_, kTables[c.table], &table.upsert);
        if (rc == SQLITE_OK) rc = sqlitefile::prepareRaise(db_, kTables[c.table], &table.raise);
        if (rc == SQLITE_OK) rc = sqlitefile::prepareErase(db_, kTables[c.table], &table.erase);
        created[c.table] = true;
        failedKey = c.key;
    }
    for (Change& c : changes) {
        if (rc != SQLITE_OK) break;
        const Values& table = tables_[c.table];
        sqlite3_stmt* stmt = c.write == Write::Raise ? table.raise : c.write == Write::Erase ? table.erase : table.upsert;
        sqlite3_bind_text(stmt, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_TRANSIENT);
        if (c.write != Write::Erase) sqlite3_bind_int64(stmt, 2, c.value);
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
            sqlite3_finalize(tables_[t].erase);
            tables_[t].upsert = tables_[t].raise = tables_[t].erase = nullptr;
        }
    }

    std::function<void()> hook;
    {
        std::lock_guard lock(mutex_);
        if (rc != SQLITE_OK) {
            lockedOut_ = sqlitefile::isLock(rc);
            noteFailure(failedKey, message, lockedOut_);
            return lockedOut_ ? Outcome::Locked : Outcome::Failed;
        }
        for (const Change& c : changes) {
            Values& table = tables_[c.table];
            auto pending = table.unsaved.find(c.key);
            auto held = table.values.find(c.key);
            // Changed again while this was written: that change is still to be saved.
            const bool same = pending != table.unsaved.end() && pending->second == c.write &&
                              (c.write == Write::Erase ? held == table.values.end()
                                                       : held != table.values.end() && held->second == c.value);
            if (same) table.unsaved.erase(pending);
            if (c.held && held != table.values.end() &&
                (same || (pending != table.unsaved.end() && pending->second == Write::Raise)))
                held->second = std::max(held->second, static_cast<std::int32_t>(*c.held));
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
        const bool pending = anyUnsaved();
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
            if (anyUnsaved()) lockedOut_ = true;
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
            if (++count > kUnsavedNamed) continue;
            named.push_back("\"" + key + "\"" +
                            (write == Write::Erase ? " removed" : " = " + std::to_string(table.values.at(key))));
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

#pragma once
// The progress store on disk: one SQLite file mapping text keys to 32-bit integers, with the
// player's settings (settings()) and the best per level (best()) beside progress in tables of
// their own, kept by the same rules.
//
// Contract:
// - open() always gives the game a working store. A file that is not a database, fails the
//   integrity check or was written by a newer format is moved aside (never overwritten) and a
//   fresh store starts; a folder that cannot be written, a folder at the store's path or a file
//   that cannot be opened gives a store kept in memory for the run, holding whatever could still
//   be read. Each of these writes one line to the log. Nothing on disk is lost either way.
// - A file another program holds locked costs open() a few tens of milliseconds: progress is
//   read as last committed, without the lock, and the store gets the file once it is free.
//   Until then nothing is lost: every change waits in memory (see set()). When not even a copy
//   could be read, a change made before the file is read never lowers a value the file holds.
// - Reads come from an in-memory copy taken at open (for a locked file: when the store gets it);
//   writes by another process meanwhile are not seen.
// - set() of a new value is committed durably (it survives a killed process and power loss)
//   before it returns; set() of the value already held touches no disk, so it is cheap to call
//   every frame.
// - A write that meets another program's lock waits a few milliseconds at most; the value is
//   kept in memory (the newest per key; a raise stays a raise) and saved by the store's own
//   writer thread as soon as the lock is gone. One log line says so, one more when saving works
//   again. Closing waits about a second for a lock and logs every change it could not save.
// - A write that fails otherwise (disk full, I/O error) keeps the value in memory, logs one
//   line, and is tried again with the next set() that changes a value, and once more when the
//   store closes.
// - One thread uses a store. Its writer thread never calls the Log: what it has to say is
//   written at the store's next use, or when it closes. The Log must outlive the store.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/api/BestStore.hpp"
#include "platform/engine/Log.hpp"
#include "platform/api/Result.hpp"
#include "platform/api/Store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace smile {

class SqliteStore : public IntStore {
public:
    /// The file format this game writes, kept in the file's user_version.
    static constexpr int kFormatVersion = 1;

    /// Opens or creates the store at `path`, falling back as above. Fails only for an empty path.
    static Result<std::unique_ptr<SqliteStore>> open(const std::string& path, Log& log);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    bool has(const std::string& key) const override;
    std::int32_t get(const std::string& key) const override;
    void set(const std::string& key, std::int32_t value) override;
    /// One statement reads and writes the key, so a value raised by another program between
    /// this store's open and the raise is kept; the copy in memory takes what the file holds.
    std::int32_t raise(const std::string& key, std::int32_t value) override;
    void erase(const std::string& key) override;
    std::map<std::string, std::int32_t> all() const override;
    /// Of all tables together.
    std::optional<std::uint64_t> revision() const override { return revision_.load(std::memory_order_relaxed); }

    /// The player's settings (fullscreen, sound ...): apart from progress, so they never show in
    /// all(). Lives as long as the store.
    IntStore& settings() { return settings_; }
    /// Adds each of `values` whose key the settings do not hold yet, all in one commit (a
    /// killed process leaves all of them or none); how many were added.
    std::size_t addSettings(const std::map<std::string, std::int32_t>& values);
    /// The best per level, apart from progress and settings. Lives as long as the store.
    BestStore& best() { return best_; }

    /// Called after every commit that made changes durable (for a page that must copy the file
    /// out). It may run on the store's writer thread, so it should only take note.
    void setCommitHook(std::function<void()> hook);

    /// False when the store fell back to memory: nothing this run reaches the disk.
    bool persistent() const;
    /// Every change of every table has reached the disk.
    bool allSaved() const;
    const std::string& path() const { return path_; }

private:
    /// One table's values, and the keys whose changes have not reached the disk.
    enum class Write { Set, Raise, Erase };
    struct Values {
        sqlite3_stmt* upsert = nullptr;  ///< none for a table the file does not have yet
        sqlite3_stmt* raise = nullptr;   ///< as upsert
        sqlite3_stmt* erase = nullptr;   ///< as upsert
        std::map<std::string, std::int32_t> values;
        std::map<std::string, Write> unsaved;  ///< keys whose change has not reached the file
    };
    static constexpr std::size_t kProgress = 0, kSettings = 1, kBest = 2, kTableCount = 3;
    /// How an attempt to write the unsaved keys ended.
    enum class Outcome { Saved, Locked, Failed };

    class SettingsTable : public IntStore {
    public:
        explicit SettingsTable(SqliteStore& store) : store_(store) {}
        bool has(const std::string& key) const override { return store_.has(kSettings, key); }
        std::int32_t get(const std::string& key) const override { return store_.get(kSettings, key); }
        void set(const std::string& key, std::int32_t value) override { store_.set(kSettings, key, value); }
        void erase(const std::string& key) override { store_.erase(kSettings, key); }
        std::int32_t raise(const std::string& key, std::int32_t value) override {
            return store_.raise(kSettings, key, value);
        }
        std::map<std::string, std::int32_t> all() const override { return store_.all(kSettings); }
        std::optional<std::uint64_t> revision() const override { return store_.revision(); }

    private:
        SqliteStore& store_;
    };

    /// Level K's two values under the keys "K.stars" and "K.rating" of the best table.
    class BestTable : public BestStore {
    public:
        explicit BestTable(SqliteStore& store) : store_(store) {}
        LevelBest best(int level) const override;
        LevelBest raiseBest(int level, std::int32_t stars, std::int32_t rating) override;
        std::map<int, LevelBest> allBest() const override;
        /// Under "own.NAME.stars" and "own.NAME.rating": no level number, so never a game level's.
        LevelBest ownBest(const std::string& name) const override;
        LevelBest raiseOwnBest(const std::string& name, std::int32_t stars, std::int32_t rating) override;
        void forgetOwn(const std::string& name) override;

    private:
        /// The two values under "PREFIX.stars" and "PREFIX.rating".
        LevelBest read(const std::string& prefix) const;
        LevelBest raiseBoth(const std::string& prefix, std::int32_t stars, std::int32_t rating);
        SqliteStore& store_;
    };

    SqliteStore(std::string path, Log& log);
    bool has(std::size_t table, const std::string& key) const;
    std::int32_t get(std::size_t table, const std::string& key) const;
    void set(std::size_t table, const std::string& key, std::int32_t value);
    std::int32_t raise(std::size_t table, const std::string& key, std::int32_t value);
    void erase(std::size_t table, const std::string& key);
    std::map<std::string, std::int32_t> all(std::size_t table) const;
    /// Raises the key in memory and marks it unsaved; true when that needs a save. Needs mutex_.
    bool raiseHeld(std::size_t table, const std::string& key, std::int32_t value);
    /// Some table has a change that has not reached the file. Needs mutex_.
    bool anyUnsaved() const;

    /// After a change on the game's thread: saves it now, or leaves it to the writer thread.
    void save();
    /// Gets the file if it is still held elsewhere, then writes every unsaved key in one
    /// transaction, waiting at most `busyMs` for a lock. Needs dbMutex_.
    Outcome writeUnsaved(int busyMs);
    /// Takes over the file once the other program lets it go. Needs dbMutex_.
    Outcome openLate(int busyMs);
    void writerLoop();
    void startWriter();
    void stopWriter();
    /// Notes a failed write once per run of failures. Needs mutex_.
    void noteFailure(const std::string& key, const std::string& message, bool locked);
    /// Hands the writer thread's lines to the log; on the game's thread only.
    void deliverNotes() const;
    /// Says which changes closing could not save.
    void reportUnsaved();

    std::string path_;
    Log* log_;
    // Lock order: dbMutex_, then mutex_. The game's thread only ever tries dbMutex_, so it never
    // waits behind the writer thread's wait for another program.
    mutable std::mutex mutex_;  ///< tables_' maps, the flags, notes_, commitHook_
    std::atomic<std::uint64_t> revision_{0};  ///< grows under mutex_ with every change of a value
    std::mutex dbMutex_;        ///< the connection and its statements
    sqlite3* db_ = nullptr;
    Values tables_[kTableCount];  ///< in the order of the file's tables: progress, settings, best
    SettingsTable settings_{*this};
    BestTable best_{*this};
    bool writeFailing_ = false;
    std::string lastFailure_;  ///< why the last write failed
    bool waitingForFile_ = false;  ///< another program held the file at open
    bool unread_ = false;          ///< and not even a copy could be read
    bool lockedOut_ = false;       ///< the last write met a lock: the writer thread owns saving
    mutable std::vector<std::string> notes_;  ///< the writer thread's log lines
    std::function<void()> commitHook_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread writer_;
};

}  // namespace smile

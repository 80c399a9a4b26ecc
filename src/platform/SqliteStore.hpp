#pragma once
// The progress store on disk: one SQLite file mapping text keys to 32-bit integers, with the
// player's settings beside progress in a table of their own (settings()), kept by the same rules.
//
// Contract:
// - open() always gives the game a working store. A file that is not a database, fails the
//   integrity check or was written by a newer format is moved aside (never overwritten) and a
//   fresh store starts; a folder that cannot be written, a folder at the store's path or a file
//   that cannot be opened gives a store kept in memory for the run, holding whatever could still
//   be read. Each of these writes one line to the log. Nothing on disk is lost either way.
// - Reads come from an in-memory copy taken at open; writes by another process meanwhile are
//   not seen.
// - set() of a new value is committed durably (it survives a killed process and power loss)
//   before it returns; set() of the value already held touches no disk, so it is cheap to call
//   every frame.
// - A write that fails (disk full, I/O error) keeps the value in memory, logs one line, and is
//   tried again with the next set() that changes a value, and once more when the store closes.
// - One thread uses a store. The Log must outlive it.

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/Log.hpp"
#include "platform/Result.hpp"
#include "platform/Store.hpp"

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
    std::map<std::string, std::int32_t> all() const override;

    /// The player's settings (fullscreen, sound ...): apart from progress, so they never show in
    /// all(). Lives as long as the store.
    IntStore& settings() { return settings_; }

    /// False when the store fell back to memory: nothing this run reaches the disk.
    bool persistent() const { return db_ != nullptr; }
    /// Every change of both tables has reached the disk.
    bool allSaved() const { return persistent() && tables_[kProgress].unsaved.empty() && tables_[kSettings].unsaved.empty(); }
    const std::string& path() const { return path_; }

private:
    /// One table's values as read at open, and the keys whose changes have not reached the disk.
    enum class Write { Set, Raise };
    struct Values {
        sqlite3_stmt* upsert = nullptr;  ///< none for a table the file does not have yet
        sqlite3_stmt* raise = nullptr;   ///< as upsert
        std::map<std::string, std::int32_t> values;
        std::map<std::string, Write> unsaved;  ///< keys whose change has not reached the file
    };
    static constexpr std::size_t kProgress = 0, kSettings = 1;

    class SettingsTable : public IntStore {
    public:
        explicit SettingsTable(SqliteStore& store) : store_(store) {}
        bool has(const std::string& key) const override { return store_.has(store_.tables_[kSettings], key); }
        std::int32_t get(const std::string& key) const override { return store_.get(store_.tables_[kSettings], key); }
        void set(const std::string& key, std::int32_t value) override { store_.set(store_.tables_[kSettings], key, value); }
        std::int32_t raise(const std::string& key, std::int32_t value) override {
            return store_.raise(store_.tables_[kSettings], key, value);
        }
        std::map<std::string, std::int32_t> all() const override { return store_.tables_[kSettings].values; }

    private:
        SqliteStore& store_;
    };

    SqliteStore(std::string path, Log& log);
    bool has(const Values& table, const std::string& key) const;
    std::int32_t get(const Values& table, const std::string& key) const;
    void set(Values& table, const std::string& key, std::int32_t value);
    std::int32_t raise(Values& table, const std::string& key, std::int32_t value);
    /// Writes every table's unsaved keys; stops at the first failure.
    void writeUnsaved();
    void reportWriteFailure(const std::string& key, const std::string& message);

    std::string path_;
    Log* log_;
    sqlite3* db_ = nullptr;
    Values tables_[2];  ///< in the order of the file's tables: progress, settings
    SettingsTable settings_{*this};
    bool writeFailing_ = false;
};

}  // namespace smile

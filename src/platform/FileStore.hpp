#pragma once
// Player settings on disk: a small text file of "key=integer" lines ("fullscreen=1").
//
// Contract:
// - open() always gives a working store. Lines that are not "key=integer" (32-bit) are skipped
//   with one log line for the file, and kept verbatim when the file is written again; blank
//   lines and lines starting with '#' or ';' are kept silently. Spaces around key and value are
//   allowed. A later line for the same key wins.
// - A file that cannot be read, is too large to be settings, or sits in a folder that cannot be
//   written, gives a store kept in memory for the run (holding what could be read); the file is
//   never touched then. One log line says so.
// - set() of a new value rewrites the file atomically (temporary file, fsync, rename, folder
//   fsync) before it returns; set() of the value already held touches no disk.
// - A failed write keeps the value in memory, logs one line, and is tried again with the next
//   set() that changes a value, and once more when the store closes.
// - A key that cannot be written as a line (empty, with '=', a line break or surrounding
//   spaces, or starting with '#' or ';') is kept in memory only, with one log line.
// - One thread uses a store. The Log must outlive it.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/Log.hpp"
#include "platform/Result.hpp"
#include "platform/Store.hpp"

namespace smile {

class FileStore : public IntStore {
public:
    /// Larger files are not taken for settings and are left alone.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;

    /// Opens the settings at `path` (absent is fine: it is created by the first change).
    /// Fails only for an empty path.
    static Result<std::unique_ptr<FileStore>> open(const std::string& path, Log& log);

    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    bool has(const std::string& key) const override;
    std::int32_t get(const std::string& key) const override;
    void set(const std::string& key, std::int32_t value) override;
    std::map<std::string, std::int32_t> all() const override;

    /// False when the store fell back to memory: nothing this run reaches the disk.
    bool persistent() const { return persistent_; }
    const std::string& path() const { return path_; }

private:
    /// A line of the file in its order: a key's line (written from the current value) or any
    /// other line, written back as it was read.
    struct Line {
        std::optional<std::string> key;
        std::string text;
    };

    struct Skipped {
        int count = 0;
        int firstLine = 0;  ///< 1-based
    };

    FileStore(std::string path, Log& log);
    Skipped parse(const std::string& contents);
    std::string render() const;
    Status save();
    void saveOrLog();

    std::string path_;
    Log* log_;
    bool persistent_ = false;
    std::optional<unsigned> mode_;  ///< the existing file's permissions, kept across rewrites
    std::map<std::string, std::int32_t> values_;
    std::vector<Line> lines_;
    std::set<std::string> memoryOnlyKeys_;
    bool unsaved_ = false;
    bool writeFailing_ = false;
};

}  // namespace smile

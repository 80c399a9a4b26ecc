/*
 * Keeps integer settings in memory and mirrors them to a text file. Opening reads the file whole,
 * then splits it into a map of current values and an ordered list of lines, where a key's line
 * holds only the key and other lines hold their text. Saving walks that list and fills in values
 * from the map, so order and unknown lines survive a rewrite. A changed value triggers a full save
 * at once, but only when opening found the file readable and its folder writable; otherwise the
 * map alone serves the run.
 */
#include "platform/FileStore.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>
#include <utility>

#include "platform/StoreFiles.hpp"

namespace smile {

namespace {

constexpr char kSeparator = '=';
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kCommentStarts = "#;";
constexpr unsigned kNewFileMode = 0644;
// Drops the file type bits of st_mode, leaving what fchmod() takes.
constexpr unsigned kPermissionBits = 07777;
constexpr std::size_t kReadChunk = 4096;

std::string_view trim(std::string_view s) {
    auto first = s.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    auto last = s.find_last_not_of(kBlanks);
    return s.substr(first, last - first + 1);
}

bool isComment(std::string_view trimmed) {
    // Blank lines count as comments, which also makes front() legal on the right-hand side.
    return trimmed.empty() || kCommentStarts.find(trimmed.front()) != std::string_view::npos;
}

/// A key that reads back as itself from a "key=value" line.
bool writableKey(const std::string& key) {
    // With '=' in it, key "a=b" set to 1 would come back as key "a" with the value text "b=1",
    // which is no integer.
    return !key.empty() && key.find_first_of("=\r\n") == std::string::npos && trim(key) == key &&
           !isComment(key);
}

std::optional<std::int32_t> parseValue(std::string_view text) {
    std::int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be used up: "12x" stops early and "2147483648" is out of range, so both
    // give nothing, as does "+5", since from_chars takes no plus sign. "-5" is accepted.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

Status writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        // A write may be interrupted or take only part of the text, so the loop retries and moves
        // on by what was taken.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Error{storefiles::errnoText(errno)};
        done += static_cast<std::size_t>(n);
    }
    return Ok{};
}

/// The whole file, or why it cannot be had: missing is fine (empty), anything else is not.
Result<std::string> readFile(const std::string& path, std::optional<unsigned>& mode) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::string();
        return Error{"cannot be read (" + storefiles::errnoText(errno) + ")"};
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0 || static_cast<std::size_t>(st.st_size) > FileStore::kMaxFileBytes) {
        ::close(fd);
        return Error{"is larger than " + std::to_string(FileStore::kMaxFileBytes) + " bytes, too large for settings"};
    }
    mode = static_cast<unsigned>(st.st_mode) & kPermissionBits;
    std::string contents;
    char buffer[kReadChunk];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close() may overwrite errno.
            int readError = errno;
            ::close(fd);
            return Error{"cannot be read (" + storefiles::errnoText(readError) + ")"};
        }
        if (n == 0) break;
        contents.append(buffer, static_cast<std::size_t>(n));
        // Checked again while reading, since the file can grow after fstat(). Exactly
        // kMaxFileBytes is still accepted.
        if (contents.size() > FileStore::kMaxFileBytes) {
            ::close(fd);
            return Error{"is larger than " + std::to_string(FileStore::kMaxFileBytes) + " bytes, too large for settings"};
        }
    }
    ::close(fd);
    return contents;
}

}  // namespace

FileStore::FileStore(std::string path, Log& log) : path_(std::move(path)), log_(&log) {}

FileStore::~FileStore() {
    // Last try for a change whose save failed; after a successful save there is nothing left to
    // write.
    if (persistent_ && unsaved_) saveOrLog();
}

Result<std::unique_ptr<FileStore>> FileStore::open(const std::string& path, Log& log) {
    if (path.empty()) return Error{"settings: no file name given for the settings file"};
    // The constructor is private, so make_unique cannot reach it. The store starts non-persistent,
    // and each early return below relies on that to leave the file alone.
    std::unique_ptr<FileStore> store(new FileStore(path, log));
    const std::string inMemory = "settings are kept in memory for this run";

    if (auto what = storefiles::notAFile(path)) {
        log.write("settings: " + path + " " + *what + "; " + inMemory);
        return store;
    }
    auto contents = readFile(path, store->mode_);
    if (!contents) {
        log.write("settings: " + path + " " + contents.error().message + "; it is left untouched and " + inMemory);
        return store;
    }
    Skipped skipped = store->parse(*contents);

    // Both possible complaints are gathered here so that opening logs at most one line.
    std::string line;
    if (skipped.count > 0)
        line = "settings: " + path + " line " + std::to_string(skipped.firstLine) + ": not key=integer; skipped " +
               std::to_string(skipped.count) + " such line(s), kept as they are in the file";
    const std::string folder = storefiles::parentFolder(path);
    if (auto problem = storefiles::folderProblem(folder)) {
        line += line.empty() ? "settings: " : "; also ";
        line += "cannot write in folder " + folder + " (" + *problem + "); " + inMemory;
    } else {
        // Set only after reading and the folder check succeeded; until then set() changes memory
        // alone.
        store->persistent_ = true;
    }
    if (!line.empty()) log.write(line);
    return store;
}

FileStore::Skipped FileStore::parse(const std::string& contents) {
    Skipped skipped;
    std::string_view rest = contents;
    for (int number = 1; !rest.empty(); ++number) {
        auto end = rest.find('\n');
        std::string_view raw = rest.substr(0, end);
        // The last line may lack a newline. npos + 1 would wrap to 0 and hand out the same line
        // forever.
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        // A '\r' is not among kBlanks, so left in place it would make parseValue() reject "1\r".
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        std::string_view trimmed = trim(raw);
        // The first '=' splits the line. Without one, the whole line lands in key, but value stays
        // empty and the line is kept as text.
        auto eq = raw.find(kSeparator);
        std::string key(trim(raw.substr(0, eq)));
        std::optional<std::int32_t> value;
        if (eq != std::string_view::npos) value = parseValue(trim(raw.substr(eq + 1)));
        if (isComment(trimmed) || !value || key.empty()) {
            if (!isComment(trimmed) && skipped.count++ == 0) skipped.firstLine = number;
            lines_.push_back(Line{std::nullopt, std::string(raw)});
            continue;
        }
        // A later line's value wins; the key keeps its first place, so the next write leaves
        // one line for it.
        bool seen = values_.count(key) != 0;
        // For "a=1", "b=2", "a=3" the map ends as a=3, b=2 and the list as a, b, so render() gives
        // "a=3" and then "b=2".
        values_[key] = *value;
        if (!seen) lines_.push_back(Line{key, {}});
    }
    return skipped;
}

std::string FileStore::render() const {
    std::string text;
    for (const auto& line : lines_) {
        if (!line.key) {
            text += line.text;
        } else {
            text += *line.key;
            text += kSeparator;
            // at() cannot throw here: a key enters lines_ only after values_ has it, and nothing
            // removes values.
            text += std::to_string(values_.at(*line.key));
        }
        text += '\n';
    }
    return text;
}

bool FileStore::has(const std::string& key) const {
    return values_.count(key) != 0;
}

std::int32_t FileStore::get(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? 0 : it->second;
}

void FileStore::set(const std::string& key, std::int32_t value) {
    // A new key counts as a change even with value 0, which get() also returns for a missing key;
    // has() tells the two apart.
    auto [it, added] = values_.try_emplace(key, value);
    if (!added) {
        if (it->second == value) return;
        it->second = value;
    }
    if (!writableKey(key)) {
        if (memoryOnlyKeys_.insert(key).second)
            log_->write("settings: key \"" + key + "\" cannot be written to " + path_ + "; it is kept in memory only");
        // Returning before lines_ is touched keeps the key out of every render().
        return;
    }
    if (added) lines_.push_back(Line{key, {}});
    if (!persistent_) return;
    // Raised before the attempt and cleared only by a successful save, so a failure leaves it for
    // the destructor.
    unsaved_ = true;
    saveOrLog();
}

std::map<std::string, std::int32_t> FileStore::all() const {
    return values_;
}

void FileStore::saveOrLog() {
    Status saved = save();
    if (!saved) {
        // Logs only the first failure in a row; the flag also lets the next success report
        // recovery.
        if (!writeFailing_)
            log_->write("settings: cannot save " + path_ + " (" + saved.error().message +
                        "); the values are kept in memory and saved with the next change");
        writeFailing_ = true;
        return;
    }
    unsaved_ = false;
    if (writeFailing_) {
        writeFailing_ = false;
        log_->write("settings: saving " + path_ + " works again");
    }
}

Status FileStore::save() {
    // Write beside the file and rename over it, so a crash at any point leaves either the old
    // file or the new one whole; the pid keeps two running games from sharing a temporary.
    const std::string temp = path_ + ".tmp-" + std::to_string(::getpid());
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kNewFileMode);
    if (fd < 0) return Error{"cannot create " + temp + ": " + storefiles::errnoText(errno)};
    // Takes the error as an argument, so it is captured before close() and unlink() can change
    // errno.
    auto fail = [&](const std::string& doing, int error) -> Status {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        return Error{doing + " " + temp + ": " + storefiles::errnoText(error)};
    };
    // The mode given to open() is narrowed by the umask, so an existing file's permissions are set
    // explicitly. A file that was absent has no mode_ and keeps the default.
    if (mode_ && ::fchmod(fd, *mode_) != 0) return fail("cannot set permissions of", errno);
    if (Status written = writeAll(fd, render()); !written) {
        ::close(fd);
        ::unlink(temp.c_str());
        return Error{"cannot write " + temp + ": " + written.error().message};
    }
    // Must come before the rename, or a crash could leave the new name pointing at data that never
    // reached the disk.
    if (::fsync(fd) != 0) return fail("cannot sync", errno);
    int closed = ::close(fd);
    // The descriptor is gone even for the failure paths below; fail() must not close a number that
    // may have been reused.
    fd = -1;
    if (closed != 0) return fail("cannot close", errno);
    if (std::rename(temp.c_str(), path_.c_str()) != 0) return fail("cannot rename", errno);
    // Makes the rename itself durable. An error here counts as a failed save although the new file
    // is already in place.
    return storefiles::syncFolder(storefiles::parentFolder(path_));
}

}  // namespace smile

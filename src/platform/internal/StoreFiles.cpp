/*
 * Works on store files through plain system calls and reports trouble as a returned value, with
 * the errno text where there is one. Some functions judge a path before use, others move a file
 * and its companions aside. Stamps, whole-file reads and writes, and the scratch folder together
 * let a caller copy a file that may be changing: stamp it, read it, compare stamps, then write the
 * copy. Scratch folder names carry the process id, which the sweep later uses to tell abandoned
 * folders from live ones.
 */
#include "platform/internal/StoreFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

namespace smile::storefiles {

namespace {

constexpr const char* kAsideMarker = ".corrupt-";
constexpr const char* kScratchPrefix = "smileshot-";
// A scratch folder without a process in its name is this old before it counts as left behind.
constexpr auto kUnnamedScratchAge = std::chrono::hours(1);
// As the system's own limit on links followed in one path.
constexpr int kMaxLinkHops = 40;
constexpr const char* kStampFormat = "%Y%m%d-%H%M%S";
// The format gives 15 characters for a four-digit year, plus the terminator.
constexpr std::size_t kStampBufferSize = 32;
// Far more than any real folder holds; only guards against looping forever.
constexpr int kMaxAsideAttempts = 10000;

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[kStampBufferSize];
    std::strftime(buffer, sizeof buffer, kStampFormat, &local);
    return buffer;
}

// The new name and all its companion names must be free together, because rename silently replaces
// an existing file.
bool nameTaken(const std::string& base, const std::vector<std::string>& suffixes) {
    if (exists(base)) return true;
    for (const auto& suffix : suffixes)
        if (exists(base + suffix)) return true;
    return false;
}

}  // namespace

std::string parentFolder(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// Looks at the name itself without following a link, so a dangling link still counts as taken.
bool exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

// Follows links, so a link to a regular file passes. A path that cannot be looked up also returns
// nothing, leaving the error to whoever opens it.
std::optional<std::string> notAFile(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    return std::string(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
}

std::optional<std::string> linkOutOfFolder(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(path, ec))) return std::nullopt;
    // Made canonical so that it can be compared with the resolved target below, even if the folder
    // is itself reached through a link.
    const fs::path folder = fs::canonical(parentFolder(path), ec);
    if (ec) return std::nullopt;  // no folder to be out of: opening fails on its own
    // Followed one step at a time: a link to nothing yet names the file SQLite would create.
    fs::path target = path;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(target, ec)); ++hops) {
        const fs::path next = fs::read_symlink(target, ec);
        // Links that point at each other would never end; the hop count stops them here.
        if (ec || hops > kMaxLinkHops) return std::string("is a link that leads nowhere it can follow");
        // A relative link is read from the folder that holds it, not from the working directory:
        // /s/a linking to ../d/x becomes /s/../d/x, which is resolved to /d/x below.
        target = next.is_absolute() ? next : target.parent_path() / next;
    }
    // The weak form accepts a last part that does not exist yet, which plain canonical would
    // refuse.
    target = fs::weakly_canonical(target, ec);
    if (ec) return std::string("is a link that leads nowhere it can follow");
    // The target's folder, not the file: a link to a file in a folder within is still inside.
    for (fs::path p = target.parent_path(); !p.empty(); p = p.parent_path()) {
        if (p == folder) return std::nullopt;
        // The root is its own parent, so without this the walk up would not end.
        if (p == p.parent_path()) break;
    }
    return "is a link to " + target.string() + ", outside the save folder";
}

std::optional<std::string> folderProblem(const std::string& folder) {
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0) return errnoText(errno);
    if (!S_ISDIR(st.st_mode)) return std::string("not a folder");
    // Making a file in a folder takes both write and search permission on it.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return errnoText(errno);
    return std::nullopt;
}

// Picks one free name for the whole group before renaming anything, so the main file and its
// companions still belong together by name afterwards.
Result<std::string> moveAside(const std::string& path, const std::vector<std::string>& companionSuffixes) {
    const std::string stem = path + kAsideMarker + timeStamp();
    std::string aside = stem;
    // If the stamped name is taken, "-1" is tried, then "-2" and so on, for example after two
    // moves within one second.
    for (int n = 1; nameTaken(aside, companionSuffixes); ++n) {
        if (n > kMaxAsideAttempts) return Error{"no free name beside " + path};
        aside = stem + "-" + std::to_string(n);
    }
    // Companions first: a crash half-way then leaves the main file in place, still damaged and
    // moved on the next start, rather than a fresh file next to an old hot journal.
    for (const auto& suffix : companionSuffixes) {
        if (!exists(path + suffix)) continue;
        if (std::rename((path + suffix).c_str(), (aside + suffix).c_str()) != 0)
            return Error{"cannot rename " + path + suffix + ": " + errnoText(errno)};
    }
    if (std::rename(path.c_str(), aside.c_str()) != 0)
        return Error{"cannot rename " + path + ": " + errnoText(errno)};
    // The move itself is done; a failed folder sync only weakens it against power loss.
    (void)syncFolder(parentFolder(path));
    return aside;
}

void removeEmptyFile(const std::string& path) {
    struct stat st{};
    // lstat keeps a link to an empty file from being taken for the file itself.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size == 0) ::unlink(path.c_str());
}

Status syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Error{"cannot open folder " + folder + ": " + errnoText(errno)};
    int rc = ::fsync(fd);
    // Saved at once, because close may overwrite errno.
    int fsyncError = errno;
    ::close(fd);
    if (rc != 0) return Error{"cannot sync folder " + folder + ": " + errnoText(fsyncError)};
    return Ok{};
}

// Device and inode show a file replaced by another under the same name. The change time also moves
// when a writer sets the modification time back.
bool FileStamp::operator==(const FileStamp& o) const {
    return device == o.device && inode == o.inode && size == o.size && modified.tv_sec == o.modified.tv_sec &&
           modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec &&
           changed.tv_nsec == o.changed.tv_nsec;
}

// Two lookups of an absent file compare equal, so matching stamps alone do not prove that a file
// is there.
std::optional<FileStamp> stampOf(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return FileStamp{st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim};
}

// Three outcomes: an Error when reading fails, an empty optional when the file is absent, and
// otherwise its bytes, which for an empty file are an empty string. Callers must check both
// layers.
Result<std::optional<std::string>> readWhole(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<std::string>();
        return Error{"cannot read " + path + ": " + errnoText(errno)};
    }
    std::string bytes;
    char buffer[1 << 16];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(n));
    // Taken before close can change it; it matters only when the last read returned a negative
    // count.
    const int readError = errno;
    ::close(fd);
    if (n < 0) return Error{"cannot read " + path + ": " + errnoText(readError)};
    return std::optional<std::string>(std::move(bytes));
}

Status writeWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // A failed open, write or close leaves the stream in a failed state, so one test covers them
    // all. It must follow close, which flushes what is still buffered.
    if (!out) return Error{"cannot write " + path};
    return Ok{};
}

Result<ScratchFolder> ScratchFolder::make() {
    std::error_code ec;
    const auto base = std::filesystem::temp_directory_path(ec);
    if (ec) return Error{"no temporary folder: " + ec.message()};
    std::string pattern = (base / (kScratchPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the six X characters in place, so pattern then holds the real path, such as
    // "smileshot-4242-" and six characters.
    if (!::mkdtemp(pattern.data())) return Error{"cannot make a folder in " + base.string() + ": " + errnoText(errno)};
    return ScratchFolder(std::move(pattern));
}

ScratchFolder::~ScratchFolder() {
    // An empty path marks an object that was moved from; the folder now belongs to the other one.
    if (path_.empty()) return;
    std::error_code ec;
    // The error_code form reports a failed removal through ec instead of throwing out of a
    // destructor.
    std::filesystem::remove_all(path_, ec);
}

void sweepScratchFolders() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    if (ec) return;
    const std::string prefix = kScratchPrefix;
    const auto now = fs::file_time_type::clock::now();
    // An error while listing ends the sweep quietly; what remains waits for a later one.
    for (fs::directory_iterator it(base, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        struct stat st{};
        // Only real folders of this user are considered. lstat keeps a link with a matching name
        // from counting as a folder.
        if (::lstat(it->path().c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) continue;
        // "smileshot-<pid>-XXXXXX", or an older "smileshot-XXXXXX".
        const std::string rest = name.substr(prefix.size());
        // For "smileshot-4242-ab12cd" the rest is "4242-ab12cd" and the dash is at 4, giving
        // process 4242. For "smileshot-ab12cd" there is no dash, so age decides.
        const auto dash = rest.find('-');
        bool stale;
        if (dash == std::string::npos) {
            std::error_code timeError;
            const auto written = fs::last_write_time(it->path(), timeError);
            stale = !timeError && now - written > kUnnamedScratchAge;
        } else {
            const std::string pidText = rest.substr(0, dash);
            // Something other than digits before the dash is not a process id, so the folder is
            // left alone.
            if (pidText.empty() || pidText.find_first_not_of("0123456789") != std::string::npos) continue;
            const long pid = std::strtol(pidText.c_str(), nullptr, 10);
            // Signal 0 delivers nothing and only asks whether the process exists. Just ESRCH means
            // it is gone; a refusal for lack of permission means it is still running. Zero is
            // excluded because kill would take it as the caller's own process group.
            stale = pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
        }
        if (!stale) continue;
        // Kept apart from ec, which would otherwise end the loop after one folder that cannot be
        // removed.
        std::error_code removeError;
        fs::remove_all(it->path(), removeError);
    }
}

std::string errnoText(int error) {
    return std::strerror(error);
}

}  // namespace smile::storefiles

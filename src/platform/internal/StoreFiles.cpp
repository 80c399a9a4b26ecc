#include "platform/internal/StoreFiles.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>

namespace smile::storefiles {

namespace {

constexpr const char* kAsideMarker = ".corrupt-";
constexpr const char* kStampFormat = "%Y%m%d-%H%M%S";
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

bool exists(const std::string& path) {
    struct stat st{};
    return ::lstat(path.c_str(), &st) == 0;
}

std::optional<std::string> notAFile(const std::string& path) {
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return std::nullopt;
    return std::string(S_ISDIR(st.st_mode) ? "is a folder, not a file" : "is not a regular file");
}

std::optional<std::string> folderProblem(const std::string& folder) {
    struct stat st{};
    if (::stat(folder.c_str(), &st) != 0) return errnoText(errno);
    if (!S_ISDIR(st.st_mode)) return std::string("not a folder");
    if (::access(folder.c_str(), W_OK | X_OK) != 0) return errnoText(errno);
    return std::nullopt;
}

Result<std::string> moveAside(const std::string& path, const std::vector<std::string>& companionSuffixes) {
    const std::string stem = path + kAsideMarker + timeStamp();
    std::string aside = stem;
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

Status syncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Error{"cannot open folder " + folder + ": " + errnoText(errno)};
    int rc = ::fsync(fd);
    int fsyncError = errno;
    ::close(fd);
    if (rc != 0) return Error{"cannot sync folder " + folder + ": " + errnoText(fsyncError)};
    return Ok{};
}

std::string errnoText(int error) {
    return std::strerror(error);
}

}  // namespace smile::storefiles

#include "platform/engine/SaveFolderLock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

namespace smile {

namespace {

std::string busy(const std::string& folder) {
    return "another Smile Shot is playing with the save folder " + folder +
           "; close it first (one game per save folder keeps progress from being rolled back)";
}

/// Locks `fd`, or closes it: -1 when this file system has no locks.
Result<int> lockOrClose(int fd, const std::string& folder) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
    const int error = errno;
    ::close(fd);
    if (error == EWOULDBLOCK) return Error{busy(folder)};
    return -1;
}

/// The descriptor holding `folder`, or -1 when nothing there can be held.
Result<int> lockFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        // A folder that may be written but not listed can only be held through a file in it.
        if (errno != EACCES) return -1;
        fd = ::open((folder + "/" + SaveFolderLock::kLockFileName).c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        return lockOrClose(fd, folder);
    }
    return lockOrClose(fd, folder);
}

/// The folder a store file that is a symbolic link leads to, when that is another folder.
std::optional<std::string> linkedFolder(const std::string& folder, const std::string& storeName) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path store = fs::path(folder) / storeName;
    if (!fs::is_symlink(fs::symlink_status(store, ec))) return std::nullopt;
    const fs::path target = fs::weakly_canonical(store, ec);
    if (ec) return std::nullopt;
    const fs::path targetFolder = target.parent_path();
    if (fs::equivalent(targetFolder, folder, ec) || !fs::is_directory(targetFolder, ec)) return std::nullopt;
    return targetFolder.string();
}

}  // namespace

Result<SaveFolderLock> SaveFolderLock::acquire(const std::string& folder, const std::string& storeName) {
    SaveFolderLock lock;
    auto own = lockFolder(folder);
    if (!own) return own.error();
    lock.fds_[0] = *own;
    if (auto other = linkedFolder(folder, storeName)) {
        auto shared = lockFolder(*other);
        if (!shared) return Error{busy(folder) + " (its " + storeName + " is the one in " + *other + ")"};
        lock.fds_[1] = *shared;
    }
    return lock;
}

SaveFolderLock::SaveFolderLock(SaveFolderLock&& other) noexcept {
    fds_[0] = std::exchange(other.fds_[0], -1);
    fds_[1] = std::exchange(other.fds_[1], -1);
}

SaveFolderLock& SaveFolderLock::operator=(SaveFolderLock&& other) noexcept {
    if (this != &other) {
        release();
        fds_[0] = std::exchange(other.fds_[0], -1);
        fds_[1] = std::exchange(other.fds_[1], -1);
    }
    return *this;
}

SaveFolderLock::~SaveFolderLock() { release(); }

void SaveFolderLock::release() {
    for (int& fd : fds_)
        if (fd >= 0) ::close(std::exchange(fd, -1));
}

}  // namespace smile

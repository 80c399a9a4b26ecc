#pragma once
// One game per save folder. Two games writing one store each from the copy they read at start
// roll each other's progress back; the second one to start is refused instead.

#include <string>

#include "platform/api/Result.hpp"

namespace smile {

class SaveFolderLock {
public:
    /// Holds `folder` for this process until the lock is destroyed (an advisory lock on the
    /// folder itself, so no file is added; the system releases it when the process ends, however
    /// it ends). An error when another holder has it. A folder that cannot be opened, or a file
    /// system without locks, is no error: the lock then holds nothing.
    static Result<SaveFolderLock> acquire(const std::string& folder);

    SaveFolderLock() = default;
    SaveFolderLock(SaveFolderLock&& other) noexcept;
    SaveFolderLock& operator=(SaveFolderLock&& other) noexcept;
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;
    ~SaveFolderLock();

    bool held() const { return fd_ >= 0; }

private:
    explicit SaveFolderLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace smile

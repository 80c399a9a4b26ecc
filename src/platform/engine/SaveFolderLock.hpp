#pragma once
// One game per save folder. Two games writing one store each from the copy they read at start
// roll each other's progress back; the second one to start is refused instead.

#include <string>

#include "platform/api/Result.hpp"

namespace smile {

class SaveFolderLock {
public:
    /// A folder that cannot be opened for reading (mode 0300) is held through this file in it,
    /// made when missing.
    static constexpr const char* kLockFileName = ".smileshot-lock";

    /// Holds `folder` for this process until the lock is destroyed (an advisory lock on the
    /// folder itself, so no file is added; the system releases it when the process ends, however
    /// it ends). When the store file `storeName` in it is a symbolic link, the folder the link
    /// leads to is held too, so two folders sharing one store run one game at a time. An error
    /// when another holder has either. A folder that cannot be opened at all, or a file system
    /// without locks, is no error: the lock then holds nothing there.
    static Result<SaveFolderLock> acquire(const std::string& folder, const std::string& storeName = "progress.db");

    SaveFolderLock() = default;
    SaveFolderLock(SaveFolderLock&& other) noexcept;
    SaveFolderLock& operator=(SaveFolderLock&& other) noexcept;
    SaveFolderLock(const SaveFolderLock&) = delete;
    SaveFolderLock& operator=(const SaveFolderLock&) = delete;
    ~SaveFolderLock();

    bool held() const { return fds_[0] >= 0 || fds_[1] >= 0; }

private:
    void release();
    int fds_[2] = {-1, -1};  ///< the folder's, and the folder the store's link leads to
};

}  // namespace smile

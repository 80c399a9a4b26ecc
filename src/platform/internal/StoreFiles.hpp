#pragma once
// File-system steps shared by the stores on disk: finding out whether a folder takes new files,
// moving a damaged file out of the way without overwriting anything, syncing a folder, and
// copying a file that another program holds into a scratch folder.
// Every failure comes back as a value with the system's reason in words; nothing throws.

#include <sys/types.h>

#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/Result.hpp"

namespace smile::storefiles {

/// The folder holding `path` ("." for a bare file name).
std::string parentFolder(const std::string& path);

bool exists(const std::string& path);

/// Why something other than a regular file (a folder, a pipe) sits at `path`, or nothing when
/// `path` is a regular file or absent.
std::optional<std::string> notAFile(const std::string& path);

/// Where `path` leads when it is a symbolic link out of its own folder (to a file elsewhere, or
/// to nothing that can be resolved), in words that follow the name; nothing otherwise.
std::optional<std::string> linkOutOfFolder(const std::string& path);

/// Why no file can be created in `folder` (missing, not a folder, not writable), or nothing
/// when it can.
std::optional<std::string> folderProblem(const std::string& folder);

/// Moves `path`, and each existing `path + suffix` companion, to a free name of the form
/// "<path>.corrupt-YYYYmmdd-HHMMSS" (local time), adding "-n" when that name or one of its
/// companion names is taken; companions keep their suffix after the new name. Nothing existing
/// is overwritten. The folder is synced afterwards. Returns the new name of `path`.
Result<std::string> moveAside(const std::string& path, const std::vector<std::string>& companionSuffixes);

/// Removes `path` when it is an empty regular file; anything else stays.
void removeEmptyFile(const std::string& path);

/// Makes renames and new names in `folder` survive power loss.
Status syncFolder(const std::string& folder);

/// What changes when anything writes a file (or replaces it).
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{}, changed{};
    bool operator==(const FileStamp& other) const;
};
/// Nothing when `path` is absent or cannot be looked at.
std::optional<FileStamp> stampOf(const std::string& path);

/// The whole file; nothing when it is absent.
Result<std::optional<std::string>> readWhole(const std::string& path);
/// Creates or replaces `path` with `bytes`; no sync (for scratch copies).
Status writeWhole(const std::string& path, const std::string& bytes);

/// A fresh folder of this process's own under the system's temporary folder, removed with
/// everything in it when the object goes. Its name carries the process id, so a folder left by
/// a process that was killed can be told from one in use (see sweepScratchFolders()).
class ScratchFolder {
public:
    static Result<ScratchFolder> make();
    ScratchFolder(ScratchFolder&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
    ScratchFolder& operator=(ScratchFolder&&) = delete;
    ScratchFolder(const ScratchFolder&) = delete;
    ~ScratchFolder();
    const std::string& path() const { return path_; }

private:
    explicit ScratchFolder(std::string path) : path_(std::move(path)) {}
    std::string path_;
};

/// Removes the scratch folders of this user's processes that have ended (a killed start leaves
/// its copy of the progress behind), and those of versions that named no process once they are
/// an hour old. Says nothing; a folder that cannot be removed stays.
void sweepScratchFolders();

/// The text of an errno value.
std::string errnoText(int error);

}  // namespace smile::storefiles

#pragma once
// File helpers for the store tests: a disk that refuses to grow, and a way to run a check
// without root's power to ignore permissions. Scratch folders come from TempFiles.hpp.

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "../support/TempFiles.hpp"

namespace smile::test {

inline struct stat statOf(const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st;
}

/// While alive, no write of this process can put a byte into any file, as on a full disk.
class FilesCannotGrow {
public:
    FilesCannotGrow() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FilesCannotGrow() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    FilesCannotGrow(const FilesCannotGrow&) = delete;
    FilesCannotGrow& operator=(const FilesCannotGrow&) = delete;

private:
    rlimit saved_{};
    void (*previousHandler_)(int) = SIG_DFL;
};

/// Runs `check` where write permission on `readOnlyFolder` is really refused: in this process,
/// or, for root (whom permissions do not stop), in a child that became an unprivileged user.
/// Returns what `check` returned (empty when every expectation held), or nothing when no such
/// place can be had.
inline std::optional<std::string> runWithoutWriteAccess(const std::string& readOnlyFolder,
                                                        const std::function<std::string()>& check) {
    constexpr uid_t kNobody = 65534;
    constexpr int kCannotDrop = 77;
    if (::access(readOnlyFolder.c_str(), W_OK) != 0) return check();
    if (::geteuid() != 0) return std::nullopt;

    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
            ::access(readOnlyFolder.c_str(), W_OK) == 0)
            ::_exit(kCannotDrop);
        std::string failures = check();
        ssize_t written = ::write(fds[1], failures.data(), failures.size());
        ::_exit(written == static_cast<ssize_t>(failures.size()) ? 0 : 1);
    }
    ::close(fds[1]);
    std::string failures;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) failures.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kCannotDrop) return std::nullopt;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "the unprivileged check did not finish";
    return failures;
}

}  // namespace smile::test

#pragma once
// Helpers for the fault tests: scratch folders, a copy of the shipped scenes to break, the game
// binary run with limits, another user or a deadline (then SIGKILL), and reading its output.

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "../support/TempFiles.hpp"

namespace smile::fault {

namespace fs = std::filesystem;

using test::isAsideName;
using test::readBytes;
using test::TempDir;
using test::writeBytes;

/// A copy of the shipped scenes (with prefabs and solutions) in `dir`/scenes, for breaking.
inline std::string copyScenes(const TempDir& dir) {
    const std::string to = dir.file("scenes");
    fs::copy(SMILE_SCENES_DIR, to, fs::copy_options::recursive);
    return to;
}

/// What a run of the game binary printed and how it ended.
struct GameRun {
    int exitCode = -1;  ///< -1 when ended by a signal
    int signal = 0;
    std::string out, err;
    bool killed = false;  ///< the deadline passed and the run was killed
};

struct RunOptions {
    std::vector<std::string> argv;  ///< argv[0] is the program; looked up on PATH
    std::vector<std::pair<std::string, std::string>> env;
    std::optional<rlim_t> fileSizeLimit;  ///< RLIMIT_FSIZE, with SIGXFSZ ignored (a full disk)
    std::optional<uid_t> asUser;          ///< drop root for this uid and gid first
    std::optional<std::chrono::microseconds> killAfter;
};

/// The game binary with its arguments, for RunOptions::argv.
inline std::vector<std::string> game(std::vector<std::string> args) {
    args.insert(args.begin(), SMILE_BINARY);
    return args;
}

/// Exit status a child uses when it could not become what was asked.
constexpr int kCannotPrepare = 127;
/// After a kill at the deadline, how long what the run left behind may still hold its output
/// open (a program of another process group, out of the kill's reach) before it is given up.
constexpr auto kDrainAfterKill = std::chrono::seconds(10);

inline GameRun runProgram(const RunOptions& o) {
    GameRun r;
    int outPipe[2], errPipe[2];
    if (::pipe2(outPipe, O_CLOEXEC) != 0) return r;
    if (::pipe2(errPipe, O_CLOEXEC) != 0) return r;
    const auto started = std::chrono::steady_clock::now();
    pid_t child = ::fork();
    if (child == 0) {
        // A group of its own, so the kill at the deadline reaches what it started too (an X
        // server, the game under a wrapper), which would otherwise hold the output open for ever.
        ::setpgid(0, 0);
        ::dup2(outPipe[1], STDOUT_FILENO);
        ::dup2(errPipe[1], STDERR_FILENO);
        int devNull = ::open("/dev/null", O_RDONLY);
        ::dup2(devNull, STDIN_FILENO);
        for (const auto& [k, v] : o.env) ::setenv(k.c_str(), v.c_str(), 1);
        if (o.fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);  // kept across exec: writes fail with EFBIG instead
            rlimit limit{*o.fileSizeLimit, *o.fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(kCannotPrepare);
        }
        if (o.asUser && (::setgroups(0, nullptr) != 0 || ::setgid(*o.asUser) != 0 || ::setuid(*o.asUser) != 0))
            ::_exit(kCannotPrepare);
        std::vector<char*> argv;
        for (const auto& a : o.argv) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        ::_exit(kCannotPrepare);
    }
    if (child < 0) {
        for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]}) ::close(fd);
        return r;
    }
    ::setpgid(child, child);  // also here: the kill may come before the child's own call
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int open = 2;
    bool killed = false;
    std::chrono::steady_clock::time_point killedAt;
    while (open > 0) {
        int waitMs = -1;
        if (killed) {
            const auto left = kDrainAfterKill - (std::chrono::steady_clock::now() - killedAt);
            if (left <= std::chrono::seconds(0)) break;
            waitMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()) + 1;
        } else if (o.killAfter) {
            auto left = *o.killAfter - (std::chrono::steady_clock::now() - started);
            waitMs = static_cast<int>(std::max<long long>(
                0, std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
            if (left <= std::chrono::microseconds(0)) {
                ::kill(-child, SIGKILL);
                ::kill(child, SIGKILL);
                killed = true;
                killedAt = std::chrono::steady_clock::now();
                continue;
            }
            // poll() counts in milliseconds; sleep the remainder finely so short deadlines hold.
            if (waitMs == 0) {
                ::usleep(static_cast<useconds_t>(std::chrono::duration_cast<std::chrono::microseconds>(left).count()));
                continue;
            }
        }
        if (::poll(fds, 2, waitMs) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buffer[65536];
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                ::close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (pollfd& f : fds)
        if (f.fd >= 0) ::close(f.fd);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.killed = killed && r.signal == SIGKILL;
    return r;
}

/// Some process holds a lock on the folder or file at `path`.
inline bool heldAt(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    ::close(fd);
    return held;
}

/// Polls `done` for up to ten seconds.
inline bool waitUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000; ++i) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

/// Writes `script` into `dir` under a name of its own and gives its path.
inline std::string scriptFile(const TempDir& dir, const std::string& script) {
    static int count = 0;
    const std::string path = dir.file("script-" + std::to_string(++count) + ".txt");
    writeBytes(path, script);
    ::chmod(path.c_str(), 0644);
    return path;
}

/// Every complete line of `text` that starts with `prefix` and a space, without them. A last line
/// cut off by a kill has no newline yet and is left out.
inline std::vector<std::string> linesAfter(const std::string& text, const std::string& prefix) {
    std::vector<std::string> found;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string_view line(text.data() + start, end - start);
        if (line.substr(0, prefix.size() + 1) == prefix + " ") found.emplace_back(line.substr(prefix.size() + 1));
    }
    return found;
}

/// The `state` lines of a run, parsed.
inline std::vector<nlohmann::json> states(const GameRun& r) {
    std::vector<nlohmann::json> found;
    for (const auto& s : linesAfter(r.out, "state")) found.push_back(nlohmann::json::parse(s, nullptr, false));
    return found;
}

/// The log lines of a run that start with `start`.
inline std::vector<std::string> logLines(const GameRun& r, const std::string& start) {
    std::vector<std::string> found;
    for (const auto& l : linesAfter(r.out, "log"))
        if (l.rfind(start, 0) == 0) found.push_back(l);
    return found;
}

/// Everything a run printed, for failure messages.
inline std::string shown(const GameRun& r) {
    std::ostringstream s;
    s << "exit " << r.exitCode << " signal " << r.signal << "\n--- out (last 3000 bytes)\n"
      << (r.out.size() > 3000 ? r.out.substr(r.out.size() - 3000) : r.out) << "\n--- err\n"
      << r.err.substr(0, 3000);
    return s.str();
}

}  // namespace smile::fault

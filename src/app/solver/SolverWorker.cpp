/*
 * Hands batches of aims to a helper process over a socket pair and brings back its reply as raw
 * bytes. The asking thread calls play, which starts its helper on first use; the process at the
 * other end loops in serve, answering one request at a time. Both sides must put and get the
 * fields in the same order: level, seed, copy, earlier shots, aims. Without a helper play returns
 * nullopt, as it does on platforms other than Linux.
 */
#include "app/solver/SolverWorker.hpp"

#include <filesystem>
#include <memory>

#include "app/solver/Bytes.hpp"

#if defined(__linux__)
#define SMILE_HAS_WORKER 1
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#else
#define SMILE_HAS_WORKER 0
#endif

#if SMILE_HAS_WORKER
extern char** environ;
#endif

namespace smile {

#if SMILE_HAS_WORKER

namespace {

// Checked before the body is allocated, so a garbled length cannot ask for more than 1 GiB.
constexpr std::uint64_t kMostMessageBytes = 1ULL << 30;

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a vanished peer into an
// error return instead of a SIGPIPE that would end the process; send also requires fd to be a
// socket.
bool writeAll(int fd, const char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t w = send(fd, p, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        p += w;
        n -= static_cast<std::size_t>(w);
    }
    return true;
}

bool readAll(int fd, char* p, std::size_t n) {
    while (n > 0) {
        const ssize_t r = read(fd, p, n);
        if (r < 0 && errno == EINTR) continue;
        // Zero is end of stream, a failure even halfway through a message.
        if (r <= 0) return false;
        p += r;
        n -= static_cast<std::size_t>(r);
    }
    return true;
}

bool sendMessage(int fd, const std::string& body) {
    // The length goes out as 8 bytes in host order, which suffices as both ends run on one
    // machine.
    const std::uint64_t n = body.size();
    return writeAll(fd, reinterpret_cast<const char*>(&n), sizeof n) && writeAll(fd, body.data(), body.size());
}

std::optional<std::string> readMessage(int fd) {
    std::uint64_t n = 0;
    if (!readAll(fd, reinterpret_cast<char*>(&n), sizeof n) || n > kMostMessageBytes) return std::nullopt;
    std::string body(static_cast<std::size_t>(n), '\0');
    if (!readAll(fd, body.data(), body.size())) return std::nullopt;
    return body;
}

/// This thread's helper: started on first use, told to stop (its input closed) when the thread ends.
class Helper {
public:
    ~Helper() {
        // Closing comes first: it ends the helper's input, so serve returns and waitpid can reap
        // the process. The other way round, both would wait on each other.
        if (socket_ >= 0) close(socket_);
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }

    /// The socket to a running helper, or -1 when none can run.
    int socket() {
        if (!tried_) start();
        return socket_;
    }
    // tried_ stays true, so this thread gets no second helper and later calls to play return
    // nullopt at once.
    void broken() {
        if (socket_ >= 0) close(socket_);
        socket_ = -1;
    }

private:
    void start() {
        tried_ = true;
        std::error_code ec;
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (ec) return;
        const std::string program = (self.parent_path() / SolverWorker::kProgram).string();
        if (access(program.c_str(), X_OK) != 0) return;
        int ends[2];
        // Close-on-exec keeps these descriptors out of other spawned programs, where a stray copy
        // would hold the connection open. The dup2 copies on stdin and stdout lack the flag and
        // survive the exec.
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, ends[1], STDOUT_FILENO);
        char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
        const int spawned = posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        // With this end still open here, a read after the helper's death would block instead of
        // seeing end of stream.
        close(ends[1]);
        if (spawned != 0) {
            pid_ = 0;
            close(ends[0]);
            return;
        }
        socket_ = ends[0];
    }

    bool tried_ = false;
    int socket_ = -1;
    pid_t pid_ = 0;
};

thread_local std::unique_ptr<Helper> helper;

}  // namespace

int SolverWorker::serve(int in, int out, const Batch& play) {
    for (;;) {
        auto request = readMessage(in);
        // Closed input is the normal way to stop, hence 0.
        if (!request) return 0;
        ByteReader r(*request);
        std::string level;
        std::uint64_t seed = 0;
        int copy = 0;
        std::size_t n = 0;
        r.get(level), r.get(seed), r.get(copy);
        std::vector<Shot> earlier;
        r.get(n);
        for (std::size_t i = 0; i < n && !r.bad(); ++i) {
            Shot s;
            r.get(s);
            earlier.push_back(s);
        }
        std::vector<AimPixel> aims;
        r.get(n);
        for (std::size_t i = 0; i < n && !r.bad(); ++i) {
            AimPixel a;
            r.get(a);
            aims.push_back(a);
        }
        if (!r.done()) return 1;
        if (!sendMessage(out, play(level, seed, copy, earlier, aims))) return 1;
    }
}

std::optional<std::string> SolverWorker::play(const std::string& level, std::uint64_t seed, int copy,
                                              const std::vector<Shot>& earlier, const std::vector<AimPixel>& aims) {
    if (!helper) helper = std::make_unique<Helper>();
    const int fd = helper->socket();
    if (fd < 0) return std::nullopt;
    std::string request;
    ByteWriter w(request);
    w.put(level), w.put(seed), w.put(copy);
    w.put(earlier.size());
    for (const Shot& s : earlier) w.put(s);
    w.put(aims.size());
    for (const AimPixel& a : aims) w.put(a);
    std::optional<std::string> reply;
    if (sendMessage(fd, request)) reply = readMessage(fd);
    // After a failed exchange the stream may stand mid-message, so it is not used again.
    if (!reply) helper->broken();
    return reply;
}

#else

int SolverWorker::serve(int, int, const Batch&) { return 1; }

std::optional<std::string> SolverWorker::play(const std::string&, std::uint64_t, int, const std::vector<Shot>&,
                                              const std::vector<AimPixel>&) {
    return std::nullopt;
}

#endif

}  // namespace smile

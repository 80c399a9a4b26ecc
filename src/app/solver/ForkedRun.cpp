/*
 * Forks, lets the child run the work and push its bytes into a pipe, and has the parent collect
 * them before it reaps the child. Bytes count only when the child exits with status 0, so a
 * half-written result is dropped.
 */
#include "app/solver/ForkedRun.hpp"

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#define SMILE_HAS_FORK 1
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#else
#define SMILE_HAS_FORK 0
#endif

namespace smile {

bool ForkedRun::available() { return SMILE_HAS_FORK; }

std::optional<std::string> ForkedRun::run(const std::function<void(std::string& out)>& work) {
#if SMILE_HAS_FORK
    int fds[2];
    if (pipe(fds) != 0) return std::nullopt;
    const pid_t child = fork();
    if (child < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        close(fds[0]);
        std::string out;
        work(out);
        const char* p = out.data();
        std::size_t left = out.size();
        while (left > 0) {
            const ssize_t n = write(fds[1], p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) _exit(1);
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(0);
    }
    // The parent gives up its own write end first; while it stayed open, read would never report
    // end of file.
    close(fds[1]);
    std::string got;
    char buffer[16384];
    // Draining comes before waitpid because a child with more output than the pipe holds blocks in
    // write until someone reads.
    for (;;) {
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return got;
#else
    (void)work;
    return std::nullopt;
#endif
}

}  // namespace smile

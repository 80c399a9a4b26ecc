#pragma once
// An Xvfb of its own for a test, with no window manager; DISPLAY points at it while it lives.

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace smile::test {

class XServer {
public:
    static constexpr const char* kXvfb = "/usr/bin/Xvfb";

    XServer(int width, int height) {
        int fds[2];
        if (!std::filesystem::exists(kXvfb) || pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const char* argv[] = {kXvfb, "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp", nullptr};
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            // Ends with the test: a test that crashes would otherwise leave the server holding
            // the test's output open, and the test runner waits for that until its timeout.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            execv(kXvfb, const_cast<char**>(argv));
            _exit(127);
        }
        if (pid_ < 0) pid_ = 0;
        close(fds[1]);
        std::string number;
        char c = 0;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        display_ = ":" + number;
        ::setenv("DISPLAY", display_.c_str(), 1);
        ready_ = true;
    }
    ~XServer() {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    bool ready() const { return ready_; }
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = 0;
    bool ready_ = false;
    std::string display_;
};

}  // namespace smile::test

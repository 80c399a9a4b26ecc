#include "platform/sdl/GlProbe.hpp"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

extern char** environ;

namespace smile::glProbe {

namespace {

constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in the GL headers
// A driver that takes longer than this to start is not worth waiting for.
constexpr int kAnswerWithinMs = 3000;
constexpr const char* kSelf = "/proc/self/exe";

std::atomic<bool> enabled{false};

// What the probe answers, without asking, on a machine with no graphics device: OpenGL can only
// rasterise on the processor there, and loading the driver to hear it would cost some fifty
// milliseconds and seventy megabytes at every start.
constexpr const char* kNoDeviceAnswer = "software rasterizer (no graphics device)";

/// A graphics device node is there: a DRM card or render node, or NVIDIA's own.
bool graphicsDevicePresent() {
#if defined(__linux__)
    std::error_code e;
    for (std::filesystem::directory_iterator it("/dev/dri", e), end; !e && it != end; it.increment(e)) {
        const std::string name = it->path().filename().string();
        if (name.rfind("card", 0) == 0 || name.rfind("renderD", 0) == 0) return true;
    }
    return std::filesystem::exists("/dev/nvidiactl", e);
#else
    return true;
#endif
}

}  // namespace

void enable() { enabled = true; }

std::optional<int> answerIfAsked(int argc, char** argv) {
    if (argc != 2 || std::strcmp(argv[1], kArgument) != 0) return std::nullopt;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* window = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = context ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (name) std::printf("%s\n", reinterpret_cast<const char*>(name));
    // _exit does not flush stdio, so without this the name would be lost in the buffer of a pipe.
    std::fflush(stdout);
    // Straight out: tearing the driver down costs time and tells nothing.
    _exit(name ? 0 : 1);
}

Probe::Probe() {
    if (!enabled) return;
    if (!graphicsDevicePresent()) {
        answer_ = kNoDeviceAnswer;
        return;
    }
    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    char* argv[] = {const_cast<char*>(kSelf), const_cast<char*>(kArgument), nullptr};
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, kSelf, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (failed) {
        close(out[0]);
        return;
    }
    pid_ = pid;
    out_ = out[0];
}

// Collects a child nobody asked about, so that it does not stay behind as a zombie; this can wait
// as long as answer() does.
Probe::~Probe() { answer(); }

const std::optional<std::string>& Probe::answer() {
    if (pid_ < 0) return answer_;
    std::string text;
    bool timedOut = false;
    for (;;) {
        pollfd p{out_, POLLIN, 0};
        const int ready = poll(&p, 1, kAnswerWithinMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[256];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
    }
    close(out_);
    if (timedOut) kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // From now on answer() returns the stored result without touching the closed pipe or the
    // collected child.
    pid_ = -1;
    if (timedOut || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return answer_;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    answer_ = std::move(text);
    return answer_;
}

}  // namespace smile::glProbe

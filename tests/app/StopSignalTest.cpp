// A logout or shutdown ends the game whatever the input is doing. SDL turns a signal into a quit
// event, dropped when a storm of input has filled its queue; the game must end all the same:
// the window game with SDL's queue full when a real SIGTERM comes, and the game in a real window
// on its own Xvfb flooded with clicks (xdotool), ending on its own with the store intact.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include "../support/MouseEvents.hpp"
#include "../support/TempFiles.hpp"
#include "../support/XServer.hpp"
#include "platform/engine/Log.hpp"
#include "app/WindowGame.hpp"
#include "platform/engine/SqliteStore.hpp"
#include "platform/sdl/StopSignals.hpp"
#include "platform/sdl/Window.hpp"

namespace smile {
namespace {

using namespace std::chrono_literals;

constexpr const char* kXdotool = "/usr/bin/xdotool";
constexpr int kScreenW = 1280, kScreenH = 720;
constexpr const char* kMarkerKey = "stopSignal.marker";
constexpr int kMarkerValue = 41;
// Clicking programs at once, and the clicks each would send: far more than the test waits for.
constexpr int kFloods = 4;
constexpr const char* kClicksEach = "1000000";
// One second of this fills SDL's queue (65535 events) many times over.
constexpr auto kFloodBeforeSignal = 1500ms;
constexpr auto kWindowWait = 20s;
// A loaded machine's X server can refuse a connection outright (its queue of connections full
// while others connect): such a start never reached a window and is made again; any other end
// before the window is reported as it is.
constexpr int kStartAttempts = 3;
// After the signal the game still waits on the X server for the reply it asked before, and the
// server first works off its backlog of clicks: 3.5 s on a quiet machine, more on a busy one or in
// a sanitizer build. Without the fix the game never ends, so a wide bound still tells them apart.
constexpr auto kExitWait = 30s;
constexpr auto kPoll = 50ms;

/// A program started in the background, ended with SIGKILL if still running when it goes.
class Child {
public:
    Child(std::vector<std::string> argv, const std::string& outFile) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, outFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        std::vector<char*> args;
        for (auto& a : argv) args.push_back(a.data());
        args.push_back(nullptr);
        if (posix_spawn(&pid_, args[0], &actions, nullptr, args.data(), environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() {
        if (pid_ <= 0 || status_) return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    bool started() const { return pid_ > 0; }
    void signal(int sig) const { ::kill(pid_, sig); }
    /// The wait status once it ended within `limit`.
    std::optional<int> waitFor(std::chrono::milliseconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (!status_) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) status_ = status;
            else if (std::chrono::steady_clock::now() >= until) break;
            else std::this_thread::sleep_for(kPoll);
        }
        return status_;
    }

private:
    pid_t pid_ = 0;
    std::optional<int> status_;
};

// Enough steps for any quit to be seen, and SDL's queue is full after these many events.
constexpr int kStepsToEnd = 5;
constexpr int kQueueCapacity = 65535;

TEST(StopSignal, SigtermWithSdlsEventQueueFullEndsTheWindowGame) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDir dir;
    WindowOptions options;
    options.saveDir = dir.path();
    WindowGame game;
    ASSERT_TRUE(game.open(options).ok());
    ASSERT_TRUE(game.step());
    SDL_Event motion = test::mouseMotion(0, 1, 1);
    int queued = 0;
    while (queued < kQueueCapacity && SDL_PushEvent(&motion) == 1) ++queued;
    ASSERT_GT(queued, 0);
    ASSERT_EQ(SDL_PushEvent(&motion), -1) << "the queue is not full";
    ::raise(SIGTERM);
    bool ended = false;
    for (int i = 0; i < kStepsToEnd && !ended; ++i) ended = !game.step();
    stopSignals::forget();
    EXPECT_TRUE(ended) << "the game plays on after SIGTERM";
}

bool gameWindowShown(const std::string& outFile) {
    Child search({kXdotool, "search", "--onlyvisible", "--name", "Smile Shot"}, outFile);
    auto status = search.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kWindowWait));
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == 0;
}

TEST(StopSignal, SigtermAfterAFloodOfClicksEndsTheGameWithItsProgressSaved) {
    if (!std::filesystem::exists(kXdotool)) GTEST_SKIP() << "no xdotool to flood the window";
    test::XServer server(kScreenW, kScreenH);
    if (!server.ready()) GTEST_SKIP() << "no Xvfb for a real window";
    test::TempDir dir;
    const std::string storePath = dir.file("progress.db");
    {
        Log log;
        auto store = SqliteStore::open(storePath, log);
        ASSERT_TRUE(store);
        (*store)->set(kMarkerKey, kMarkerValue);
    }
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string gameOut = dir.file("game.out"), toolOut = dir.file("tools.out");
    std::unique_ptr<Child> started;
    for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
        started = std::make_unique<Child>(std::vector<std::string>{SMILE_BINARY, "--save-dir", dir.path()}, gameOut);
        ASSERT_TRUE(started->started());
        const auto until = std::chrono::steady_clock::now() + kWindowWait;
        while (!started->waitFor(0ms) && !gameWindowShown(toolOut) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(kPoll);
        if (!started->waitFor(0ms)) break;
        if (test::readBytes(gameOut).find(Window::kNoDisplay) == std::string::npos) break;
    }
    Child& game = *started;
    ASSERT_FALSE(game.waitFor(0ms)) << test::readBytes(gameOut);
    Child aim({kXdotool, "mousemove", std::to_string(kScreenW / 2), std::to_string(kScreenH / 2)}, toolOut);
    aim.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kWindowWait));

    std::vector<std::unique_ptr<Child>> floods;
    for (int i = 0; i < kFloods; ++i)
        floods.push_back(std::make_unique<Child>(
            std::vector<std::string>{kXdotool, "click", "--repeat", kClicksEach, "--delay", "0", "1"}, toolOut));
    std::this_thread::sleep_for(kFloodBeforeSignal);
    // The clicks stop, but the X server still holds many thousands for the game: every pump of
    // SDL's queue fills it again while the signal comes.
    floods.clear();
    game.signal(SIGTERM);
    const auto status = game.waitFor(std::chrono::duration_cast<std::chrono::milliseconds>(kExitWait));
    ASSERT_TRUE(status) << "still running " << kExitWait.count() << " s after SIGTERM\n" << test::readBytes(gameOut);
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
        << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0) << "\n" << test::readBytes(gameOut);

    LogCapture lines;
    Log log;
    log.setSink(lines.sink());
    auto store = SqliteStore::open(storePath, log);
    ASSERT_TRUE(store);
    EXPECT_EQ((*store)->get(kMarkerKey), kMarkerValue);
    EXPECT_TRUE((*store)->allSaved());
    EXPECT_TRUE(lines.lines.empty()) << lines.lines.front();
}

}  // namespace
}  // namespace smile

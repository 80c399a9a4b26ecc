// Command-line values the game refuses before it starts: each is named in one line and ends the
// run with status 2, never a hang, a store at the file system's root or a script of nothing.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "FaultSupport.hpp"

namespace smile::fault {
namespace {

struct Refused {
    const char* what;
    std::vector<std::string> args;
    const char* message;
};

TEST(CommandLine, ValuesThatCannotBeMeantAreRefusedWithTheOptionNamed) {
    TempDir dir;
    const std::string longLine = scriptFile(dir, std::string(5000, 'a') + "\n");
    const std::string emptyFolder;
    const Refused cases[] = {
        {"a frame time that is not a number", {"--headless", "--dt", "nan", "--script", "/dev/null"}, "--dt:"},
        {"an endless frame time", {"--headless", "--dt", "inf", "--script", "/dev/null"}, "--dt"},
        {"an empty save folder", {"--headless", "--save-dir", emptyFolder, "--script", "/dev/null"}, "--save-dir: the folder name is empty"},
        {"an empty save folder for the window", {"--save-dir", emptyFolder}, "--save-dir: the folder name is empty"},
        {"a folder as the script", {"--headless", "--script", dir.path()}, "is not a file or a pipe (a folder)"},
        {"an endless device as the script", {"--headless", "--script", "/dev/zero"}, "is not a file or a pipe"},
        {"a screenshot of gigabytes", {"--headless", "--size", "16384x16384", "--script", "/dev/null"}, "pixels in all"},
        {"a line no script has", {"--headless", "--script", longLine}, "script line 1: longer than 4096 characters"},
    };
    for (const Refused& c : cases) {
        GameRun r = runProgram({game(c.args), {}, {}, {}, std::chrono::seconds(20)});
        EXPECT_FALSE(r.killed) << c.what << ": still running after 20 s";
        EXPECT_EQ(r.exitCode, 2) << c.what << "\n" << shown(r);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << shown(r);
    }
    EXPECT_FALSE(fs::exists("/progress.db")) << "a store was made at the file system's root";
}

TEST(CommandLine, AnEmptyScriptFromDevNullStillRuns) {
    GameRun r = runProgram({game({"--headless", "--script", "/dev/null"}), {}, {}, {}, {}});
    EXPECT_EQ(r.exitCode, 0) << shown(r);
}

// Another program may drive a run through a named pipe it writes when it is ready: the game waits
// for the writer, reads the script to its end (which comes in pieces) and runs all of it.
TEST(CommandLine, AScriptFromANamedPipeIsRunWholeWhenItsWriterComesLateAndWritesInPieces) {
    constexpr auto kGiveUpOpening = std::chrono::seconds(60);
    constexpr auto kBetweenPieces = std::chrono::milliseconds(200);
    TempDir dir;
    const std::string pipe = dir.file("script.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    bool wrote = false;
    std::atomic<bool> gameEnded{false};
    std::thread writer([&] {
        // Opened once the game has opened its end; never blocks, so a game that never reads
        // fails the test instead of hanging it.
        int fd = -1;
        for (const auto until = std::chrono::steady_clock::now() + kGiveUpOpening;
             fd < 0 && !gameEnded && std::chrono::steady_clock::now() < until;
             std::this_thread::sleep_for(std::chrono::milliseconds(10)))
            fd = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd < 0) return;
        ::fcntl(fd, F_SETFL, 0);
        const std::string first = "frames 2\nstate\n", second = "frames 3\nstate\n";
        wrote = ::write(fd, first.data(), first.size()) == static_cast<ssize_t>(first.size());
        std::this_thread::sleep_for(kBetweenPieces);
        wrote = wrote && ::write(fd, second.data(), second.size()) == static_cast<ssize_t>(second.size());
        ::close(fd);
    });
    const GameRun r = runProgram({game({"--headless", "--scene", "level00", "--script", pipe}), {}, {}, {}, kGiveUpOpening});
    gameEnded = true;
    writer.join();
    ASSERT_TRUE(wrote) << "the game never opened the pipe\n" << shown(r);
    EXPECT_EQ(r.exitCode, 0) << shown(r);
    const auto printed = states(r);
    ASSERT_EQ(printed.size(), 2u) << shown(r);
    EXPECT_EQ(printed[0]["frame"], 2) << printed[0].dump();
    EXPECT_EQ(printed[1]["frame"], 5) << printed[1].dump();
}

}  // namespace
}  // namespace smile::fault

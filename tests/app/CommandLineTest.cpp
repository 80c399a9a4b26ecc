// Command-line values the game refuses before it starts: each is named in one line and ends the
// run with status 2, never a hang, a store at the file system's root or a script of nothing.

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

}  // namespace
}  // namespace smile::fault

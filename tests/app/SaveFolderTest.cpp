// One game per save folder, checked with real processes: a second game on a folder in use is
// refused with the folder named, and the folder is free again once the first game is gone,
// however it ended.

#include <gtest/gtest.h>

#include <thread>

#include "FaultSupport.hpp"
#include "platform/engine/SaveFolderLock.hpp"

namespace smile::fault {
namespace {

// The game, playing a level for a long time on `folder`, in the background.
pid_t startLongGame(const TempDir& dir, const std::string& folder) {
    const std::string script = scriptFile(dir, "frames 100000000\n");
    const pid_t child = ::fork();
    if (child == 0) {
        const int devNull = ::open("/dev/null", O_RDWR);
        ::dup2(devNull, STDOUT_FILENO);
        ::dup2(devNull, STDERR_FILENO);
        ::execl(SMILE_BINARY, SMILE_BINARY, "--headless", "--scene", "level05", "--save-dir", folder.c_str(),
                "--script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(kCannotPrepare);
    }
    return child;
}


TEST(SaveFolder, ASecondGameOnAFolderInUseIsRefusedAndTheFolderIsFreeOnceTheFirstIsKilled) {
    TempDir dir;
    const std::string folder = dir.file("save");
    fs::create_directories(folder);
    const pid_t first = startLongGame(dir, folder);
    ASSERT_TRUE(waitUntil([&] { return heldAt(folder); })) << "the first game never took the folder";

    const std::string win = scriptFile(dir, "store-set SavedLevel 4\nframes 1\nstate\n");
    GameRun second = runProgram({game({"--headless", "--save-dir", folder, "--script", win}), {}, {}, {}, {}});
    EXPECT_EQ(second.exitCode, 2) << shown(second);
    EXPECT_NE(second.err.find("another Smile Shot is playing with the save folder " + folder), std::string::npos)
        << shown(second);
    EXPECT_TRUE(linesAfter(second.out, "state").empty()) << "the refused game ran: " << shown(second);

    ::kill(first, SIGKILL);
    int status = 0;
    ::waitpid(first, &status, 0);
    GameRun third = runProgram({game({"--headless", "--save-dir", folder, "--script", win}), {}, {}, {}, {}});
    ASSERT_EQ(third.exitCode, 0) << shown(third);
    ASSERT_EQ(states(third).size(), 1u) << shown(third);
    EXPECT_EQ(states(third)[0]["store"]["SavedLevel"], 4);
}

TEST(SaveFolder, LockIsHeldPerHolderAndAFolderThatTakesNoFilesHoldsNothing) {
    TempDir dir;
    {
        auto first = SaveFolderLock::acquire(dir.path());
        ASSERT_TRUE(first) << first.error().message;
        EXPECT_TRUE(first.value().held());
        auto second = SaveFolderLock::acquire(dir.path());
        ASSERT_FALSE(second);
        EXPECT_NE(second.error().message.find(dir.path()), std::string::npos) << second.error().message;
    }
    auto again = SaveFolderLock::acquire(dir.path());
    ASSERT_TRUE(again) << "the folder stayed held after its lock was gone";

    auto missing = SaveFolderLock::acquire(dir.file("no-such-folder"));
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing.value().held());
}

}  // namespace
}  // namespace smile::fault

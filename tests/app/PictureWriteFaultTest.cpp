// Pictures written where they cannot fit: a full device and a file-size limit below a PNG's size.
// Each write must fail with the path and the reason, and leave no cut-off picture behind.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FaultSupport.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;
using fault::TempDir;

// Far below any picture the game writes, so the limit stops the first write or one soon after.
constexpr rlim_t kTinyFileLimit = 4096;

struct Target {
    const char* what;
    std::string path;
    std::optional<rlim_t> limit;
    const char* reason;
};

std::vector<Target> targets(const TempDir& dir) {
    return {{"full device", "/dev/full", std::nullopt, "No space left on device"},
            {"file-size limit", dir.file("cut.png"), kTinyFileLimit, "File too large"}};
}

TEST(PictureWriteFaults, ScreenshotThatCannotBeWrittenFailsTheScriptWithPathAndReason) {
    TempDir dir;
    for (const Target& t : targets(dir)) {
        SCOPED_TRACE(t.what);
        fault::RunOptions o;
        o.argv = fault::game({"--headless", "--scene", "level00", "--script",
                              fault::scriptFile(dir, "frames 2\nscreenshot " + t.path + "\nstate\n")});
        o.fileSizeLimit = t.limit;
        const fault::GameRun run = fault::runProgram(o);
        EXPECT_EQ(run.exitCode, 2) << fault::shown(run);
        EXPECT_NE(run.err.find("script line 2: cannot write " + t.path + ": " + t.reason), std::string::npos)
            << fault::shown(run);
        EXPECT_TRUE(fault::states(run).empty()) << "the script went on after a failed screenshot";
        if (t.limit) {
            EXPECT_FALSE(fs::exists(t.path)) << "a cut-off picture was left behind";
        }
    }
}

TEST(PictureWriteFaults, ContactSheetThatCannotBeWrittenFailsWithPathAndReason) {
    TempDir dir;
    for (const Target& t : targets(dir)) {
        SCOPED_TRACE(t.what);
        fault::RunOptions o;
        o.argv = fault::game({"contact-sheet", t.path, "--levels", "0", "--tries", "0"});
        o.fileSizeLimit = t.limit;
        const fault::GameRun run = fault::runProgram(o);
        EXPECT_NE(run.exitCode, 0) << fault::shown(run);
        EXPECT_EQ(run.signal, 0) << fault::shown(run);
        EXPECT_NE(run.err.find("cannot write " + t.path + ": " + t.reason), std::string::npos) << fault::shown(run);
        if (t.limit) {
            EXPECT_FALSE(fs::exists(t.path)) << "a cut-off picture was left behind";
        }
    }
}

}  // namespace
}  // namespace smile

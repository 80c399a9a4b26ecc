// Inputs the fuzzers once broke the game with, replayed on the fuzzers' own path; and the fault
// each one showed, checked through the headless binary's output.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "../../fuzz/FuzzInputs.hpp"
#include "FaultSupport.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

// Replays stored input files through the same functions the fuzzers call, with one folder under
// this path for each fuzz target. Most inputs are only held to a proper ending: an accepted
// status, a reason for the refusal, or a bounded number of frames. One fault is also checked from
// outside, by running the game binary on a script and parsing the state line it prints.
const std::string kRegressions = std::string(SMILE_FIXTURES_DIR) + "/fuzz-regressions";

std::vector<fs::path> keptInputs(const std::string& target) {
    std::vector<fs::path> files;
    std::error_code ec;
    // With an error code passed in, a missing folder gives an empty list instead of throwing. The
    // order of the files is not fixed, so the tests must not depend on it.
    for (const auto& entry : fs::directory_iterator(kRegressions + "/" + target, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

// A crash ends the test binary, which fails the test; what is asserted here is that each input
// still ends the way a bad input should.
TEST(FuzzRegressions, EveryKeptInputRunsToAnOrdinaryEnd) {
    const auto scripts = keptInputs("script");
    // Guards against a wrong path, with which the loops would run over nothing and pass. The other
    // folders are not checked, so they may be empty.
    EXPECT_FALSE(scripts.empty()) << "no kept script inputs under " << kRegressions;
    for (const auto& file : scripts) {
        SCOPED_TRACE(file.filename().string());
        // The inputs share one process and its class-wide variables, so these are reset to keep
        // one input from changing how the next one ends.
        resetClassVariables();
        const auto outcome = fuzz::runScriptInput(fault::readBytes(file));
        if (outcome.parsed) {
            // A script that parses may still fail while it runs: 0 is a full run and 2 the status
            // for bad input.
            EXPECT_TRUE(outcome.status == 0 || outcome.status == 2) << "status " << outcome.status;
        } else {
            EXPECT_FALSE(outcome.error.empty()) << "refused without a reason";
        }
    }
    for (const auto& file : keptInputs("scene_loader")) {
        SCOPED_TRACE(file.filename().string());
        resetClassVariables();
        const auto outcome = fuzz::runSceneInput(fault::readBytes(file));
        if (!outcome.loaded) {
            EXPECT_FALSE(outcome.error.empty()) << "refused without a reason";
        }
    }
    for (const auto& file : keptInputs("game")) {
        SCOPED_TRACE(file.filename().string());
        const auto outcome = fuzz::runGameInput(fault::readBytes(file));
        EXPECT_LE(outcome.frames, fuzz::kGameFrames);
    }
    for (const auto& file : keptInputs("scene_play")) {
        SCOPED_TRACE(file.filename().string());
        const auto outcome = fuzz::runScenePlayInput(fault::readBytes(file));
        if (!outcome.started) {
            EXPECT_FALSE(outcome.error.empty()) << "refused without a reason";
        }
    }
}

TEST(FuzzRegressions, StoreKeyThatIsNotUtf8StillGivesAStateLine) {
    fault::TempDir dir;
    // The key starts with three bytes, 89, FF and FF, that cannot form UTF-8. The hex escape ends
    // at the k, which is not a hex digit, so "key" stays plain text.
    const std::string script = fault::scriptFile(dir, "store-set \x89\xff\xffkey 150\nframes 1\nstate\n");
    fault::RunOptions options;
    options.argv = fault::game({"--headless", "--scene", "sandbox", "--script", script});
    const auto run = fault::runProgram(options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto states = fault::states(run);
    ASSERT_EQ(states.size(), 1u) << run.out;
    // A line that is not valid JSON is marked as discarded instead of throwing, so this must be
    // checked before the value is indexed.
    ASSERT_FALSE(states[0].is_discarded()) << run.out;
    // Each bad byte becomes one replacement character, EF BF BD in UTF-8, so three of them stand
    // before "key".
    EXPECT_EQ(states[0]["store"]["\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDkey"], 150) << states[0]["store"].dump();
}

}  // namespace
}  // namespace smile

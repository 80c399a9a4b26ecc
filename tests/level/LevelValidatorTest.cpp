// The level validator: what a level scene needs before the level rules can work on it.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/LevelRange.hpp"
#include "level/LevelValidator.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

// One refusal case: a fixture with a single defect and the text that must appear in the report of
// it.
struct BrokenLevel {
    // Path below levelcheck/. The folder tells the defects apart, while the file's stem becomes
    // the scene name and so decides which level's rules apply: short/level08.json is judged as
    // level 9, and arena.json as no level at all.
    const char* fixture;
    const char* expected;  ///< part of the one problem reported
};

class LevelValidatorRefuses : public ::testing::TestWithParam<BrokenLevel> {};

// Runs once per case with a Harness of its own. It asks the validator twice about the same loaded
// scene, so the problem list and the pass-or-fail status must agree.
TEST_P(LevelValidatorRefuses, ABrokenLevelWithOneClearProblem) {
    const BrokenLevel& c = GetParam();
    Harness h;
    const std::string file = test::fixture(std::string("levelcheck/") + c.fixture);
    h.loadFile(file);
    const std::vector<std::string> problems = LevelValidator::problems(h.scene(), file);
    // Exactly one, so a defect that sets off a second, misleading report fails too. This has to be
    // an ASSERT, because the lines below call front(), which is undefined on an empty vector.
    ASSERT_EQ(problems.size(), 1u) << (problems.empty() ? "" : problems.front());
    EXPECT_NE(problems.front().find(c.expected), std::string::npos) << problems.front();
    // rfind with position 0 can match only at the very start, so the path must open the message,
    // not merely occur in it.
    EXPECT_EQ(problems.front().rfind(file, 0), 0u) << "the problem names the file: " << problems.front();
    EXPECT_FALSE(LevelValidator::check(h.scene(), file).ok());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LevelValidatorRefuses,
    ::testing::Values(
        // A five-ball level listing only four faces.
        BrokenLevel{"short/level08.json",
                    "field 'gameMnanger.balls' has 4 entries, but level 9 (five-ball group) tests 5"},
        // A blue face among the tested entries can never count as cleared.
        BrokenLevel{"decoy_tested/level00.json", "entry 1 'blue1' carries no ballMove face ball"},
        BrokenLevel{"no_player/level00.json", "no object is tagged \"Player\""},
        // One face tested twice leaves the level testing fewer faces than its group.
        BrokenLevel{"twice/level00.json", "entry 1 'face1' is listed twice"},
        BrokenLevel{"no_manager/level00.json", "no object carries gameMnanger"},
        BrokenLevel{"not_a_level/arena.json", "scene 'arena' is not a level"}));

TEST(LevelValidator, AcceptsALevelWithExtraEntriesAfterTheTestedOnes) {
    Harness h;
    const std::string file = test::fixture("levelcheck/sound/level05.json");
    h.loadFile(file);
    EXPECT_TRUE(LevelValidator::problems(h.scene(), file).empty());
    EXPECT_TRUE(LevelValidator::check(h.scene(), file).ok());
}

// Each problem leaves its own trace in the joined message: "tests 5" comes from the short list,
// "Player" from the missing tag. A check that stopped at the first problem would lose one of them.
TEST(LevelValidator, ReportsEveryProblemOfALevelAndCheckJoinsThem) {
    // A five-ball level with four entries whose player ball lost its tag.
    Harness h;
    const std::string file = test::fixture("levelcheck/two_problems/level08.json");
    h.loadFile(file);
    EXPECT_EQ(LevelValidator::problems(h.scene(), file).size(), 2u);
    Status s = LevelValidator::check(h.scene(), file);
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().message.find("tests 5"), std::string::npos) << s.error().message;
    EXPECT_NE(s.error().message.find("\"Player\""), std::string::npos) << s.error().message;
}

TEST(LevelValidator, NamesEveryPropWithoutTheBodyItNeeds) {
    Harness h;
    const std::string file = test::fixture("levelcheck/props/level00.json");
    h.loadFile(file);
    // The prefix shared by all the expected lines.
    const std::string at = file + ": object ";
    // Whole vectors are compared, so the order, the exact wording and the absence of further
    // problems all count. A prop added to the fixture or a reworded message needs a change here.
    EXPECT_EQ(LevelValidator::problems(h.scene(), file), (std::vector<std::string>{
        at + "'bumperInTheAir': Bumper: the object has no solid body",
        at + "'iceTrigger': Breakable: the object has no solid body",
        at + "'solidPortal': Portal: the object has no trigger area (a sensor body)",
        at + "'loopPortal': Portal: its partner is itself",
        at + "'staticMover': Mover: the object has no kinematic body",
        at + "'stuckMover': Mover: endPos is where it stands",
        at + "'solidPad': LaunchPad: the object has no trigger area (a sensor body)",
        at + "'dynamicSpinner': Spinner: the object has no kinematic body",
    }));
    // The same lines were logged as the props were created.
    EXPECT_NE(std::find(h.logLines().begin(), h.logLines().end(), "Spinner on 'dynamicSpinner': the object has no kinematic body"),
              h.logLines().end());
}

TEST(LevelValidator, PassesEveryShippedLevel) {
    // Both ends are included.
    for (int index = LevelRange::kFirstIndex; index <= LevelRange::kLastIndex; ++index) {
        const std::string name = LevelRange::sceneName(index);
        // A new Harness for each level, so nothing in it carries over from the level before.
        Harness h;
        h.open(name);
        // ADD_FAILURE does not end the test, so one run lists every problem of every level.
        for (const std::string& p : LevelValidator::problems(h.scene(), "scenes/" + name + ".json")) ADD_FAILURE() << p;
    }
}

}  // namespace
}  // namespace smile

// The fuzzers that play: the byte form of a level's solution still wins it, taps reach the
// buttons on screen, a crafted scene is what a restart loads again, and one input leaves nothing
// behind for the next.

#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../../fuzz/FuzzInputs.hpp"
#include "game/SharedState.hpp"

namespace smile {
namespace {

using fuzz::ByteWriter;
using fuzz::PlayOp;

// Opened in binary so the bytes come through unchanged. A file that cannot be opened gives an
// empty string and no failure here; the caller notices it only through what it does with the text.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Parses the level's solution script and turns it into the fuzzer's byte form. A script that does
// not parse is recorded as a failure under the level's name, and the empty string returned lets
// the caller go on without dereferencing a failed result.
std::string solutionBytes(const std::string& level) {
    std::istringstream in(readFile(std::string(SMILE_SCENES_DIR) + "/solutions/" + level + ".txt"));
    auto script = parseScript(in);
    EXPECT_TRUE(script) << level;
    return script ? fuzz::encode(*script) : std::string{};
}

// The operation is one `op` followed by a 16-bit count, so one call asks for at most 65535 frames.
std::string framesBytes(std::uint16_t n) {
    ByteWriter w;
    w.op(PlayOp::Frames);
    w.u16(n);
    return w.bytes();
}

// `which` counts the buttons on screen, as buttonIndex() returns it. The 30 frames that follow let
// the tap take effect, so the next lookup sees the screen it led to.
std::string tapBytes(std::uint8_t which) {
    ByteWriter w;
    w.op(PlayOp::Tap);
    w.u8(which);
    return w.bytes() + framesBytes(30);
}

// The key stays down for two frames before it is let go, and two more frames run after that, so
// the press and the release fall in different frames.
std::string escapeBytes() {
    ByteWriter w;
    w.op(PlayOp::KeyDown);
    w.u8(0);
    w.op(PlayOp::Frames);
    w.u16(2);
    w.op(PlayOp::KeyUp);
    w.u8(0);
    return w.bytes() + framesBytes(2);
}

TEST(FuzzPlay, SolutionAsBytesWinsItsLevelWithinTheFrameBudget) {
    // The indices count from 0, while the stored progress counts levels won: index 53 must leave
    // 54 in the store.
    for (int index : {0, 7, 53, 99}) {
        const std::string level = *levelSceneName(index + kFirstLevel);
        SCOPED_TRACE(level);
        // The first byte chooses the scene to start and the rest is the play. The cast makes that
        // byte a single character, which `+` puts in front of the string.
        const std::string input = static_cast<char>(fuzz::gameStartByte(level)) + solutionBytes(level);
        bool won = false;
        std::int32_t saved = 0;
        // The results are copied into locals inside the callback, where the game is at hand; its
        // store is not reachable from the outcome.
        const auto outcome = fuzz::runGameInput(input, [&](Game& game) {
            won = shared::gameMnanger::gameEnd;
            saved = game.store().getOr(kSavedLevelKey, 0);
        });
        ASSERT_TRUE(outcome.started) << outcome.error;
        EXPECT_LE(outcome.frames, fuzz::kGameFrames);
        EXPECT_TRUE(won);
        EXPECT_EQ(saved, index + 1);
    }
}

/// The index among the buttons on screen of the one named `name`, as a tap takes it.
std::uint8_t buttonIndex(const Game& game, const std::string& name) {
    // Only buttons are counted, in drawing order: for a picture, button A, a label and button B,
    // the answer for B is 1. If two buttons share the name, the first one drawn is meant.
    int index = 0;
    for (const DrawEntry& e : game.draws())
        if (e.kind == DrawKind::Button) {
            if (e.name == name) return static_cast<std::uint8_t>(index);
            ++index;
        }
    // This marks the test as failed but does not stop it, so a valid index still has to be
    // returned.
    ADD_FAILURE() << "no button " << name << " on screen";
    return 0;
}

TEST(FuzzPlay, TapsReachThePauseMenuAndTheExitDialog) {
    struct Case {
        const char* what;
        bool escape;  ///< open the exit dialog instead of the pause menu
        std::vector<std::string> taps;
        const char* sceneAfter;
        bool pausedAfter;  ///< when still in the level
    };
    const std::vector<Case> cases = {
        {"pause only", false, {"pauseIcon"}, "level00", true},
        {"pause, resume", false, {"pauseIcon", "resume"}, "level00", false},
        {"pause, main menu", false, {"pauseIcon", "mainMenu"}, kMainMenuScene, false},
        {"pause, store", false, {"pauseIcon", "store"}, kStoreScene, false},
        {"exit dialog, yes", true, {"yes"}, kSelectionScene, false},
        {"exit dialog, no", true, {"no"}, "level00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a game of its own, so the screen one case ends on is not where the next
        // begins.
        Game game(fuzz::playOptions(SMILE_SCENES_DIR));
        ASSERT_TRUE(game.start("level00"));
        fuzz::playBytes(game, framesBytes(30) + (c.escape ? escapeBytes() : ""), fuzz::kGameFrames);
        // The taps are played one at a time because each name is looked up on the screen the tap
        // before it left: "resume" has no index until "pauseIcon" has opened the menu.
        for (const std::string& name : c.taps)
            fuzz::playBytes(game, tapBytes(buttonIndex(game, name)), fuzz::kGameFrames);
        ASSERT_NE(game.scene(), nullptr);
        EXPECT_EQ(game.scene()->name(), c.sceneAfter);
        // Read in the level only: leaving it keeps the class-wide flag until the next level starts.
        if (game.scene()->name() == "level00") {
            EXPECT_EQ(shared::pauseButton::isPause, c.pausedAfter);
        }
    }
}

TEST(FuzzPlay, RestartingACraftedSceneLoadsTheInputAgain) {
    // Level 1's scene in the place of the level the input is played as: its objects, not that
    // level's, are what the restart brings back.
    const std::string crafted = readFile(std::string(SMILE_SCENES_DIR) + "/level00.json");
    std::size_t objectsAtStart = 0, objectsAfterRestart = 0;
    std::string sceneAfterRestart;
    bool pausedAfterRestart = true;
    // The layout is the scene's text, a zero byte that ends it, the number edits (none here), then
    // the operations to play.
    const std::string input = crafted + '\0' + fuzz::noNumberEdits() + framesBytes(30);
    const auto outcome = fuzz::runScenePlayInput(input, [&](Game& game) {
        objectsAtStart = objectsJson(game.scene()).size();
        fuzz::playBytes(game, tapBytes(buttonIndex(game, "pauseIcon")), fuzz::kGameFrames);
        // This index is looked up only after the pause tap has been played, because the button
        // belongs to the menu that tap opens.
        fuzz::playBytes(game, tapBytes(buttonIndex(game, "restart")) + framesBytes(60), fuzz::kGameFrames);
        sceneAfterRestart = game.scene()->name();
        objectsAfterRestart = objectsJson(game.scene()).size();
        pausedAfterRestart = shared::pauseButton::isPause;
    });
    ASSERT_TRUE(outcome.started) << outcome.error;
    EXPECT_EQ(sceneAfterRestart, fuzz::kSceneName);
    EXPECT_FALSE(pausedAfterRestart);
    EXPECT_EQ(objectsAfterRestart, objectsAtStart);

    // This guards the test itself: if the real level had as many objects as the crafted scene, the
    // equal counts above could not tell which of the two the restart loaded.
    Game real(fuzz::playOptions(SMILE_SCENES_DIR));
    ASSERT_TRUE(real.start(fuzz::kSceneName));
    EXPECT_NE(objectsJson(real.scene()).size(), objectsAtStart) << "pick a crafted scene unlike the real level";

    // Here "objects" is a number instead of a list, so the scene must fail to load, with an error
    // that names it.
    const auto refused =
        fuzz::runScenePlayInput(std::string("{\"objects\": 3}") + '\0' + fuzz::noNumberEdits() + framesBytes(5));
    EXPECT_FALSE(refused.started);
    EXPECT_NE(refused.error.find(fuzz::kSceneName), std::string::npos) << refused.error;
}

// The numbers outside strings are 1, 3.5 and -4e2, at indices 0 to 2, so index 3 wraps to 0. The 7
// follows an escaped quote and is still inside its key; a scan that ended the string at that quote
// would count it.
TEST(FuzzPlay, NumberEditsReplaceOnlyNumbersOutsideStrings) {
    const std::string text = R"({"a": 1, "b\"7": "x2", "c": [3.5, -4e2]})";
    struct Case {
        std::uint16_t which;
        std::string expected;
    };
    for (const Case& c : std::vector<Case>{
             {0, R"({"a": 9, "b\"7": "x2", "c": [3.5, -4e2]})"},
             {1, R"({"a": 1, "b\"7": "x2", "c": [9, -4e2]})"},
             {2, R"({"a": 1, "b\"7": "x2", "c": [3.5, 9]})"},
             {3, R"({"a": 9, "b\"7": "x2", "c": [3.5, -4e2]})"},  // counted round
         }) {
        EXPECT_EQ(fuzz::editNumber(text, c.which, 9), c.expected) << c.which;
    }
    // With no number outside a string there is nothing to count round, and the text comes back
    // unchanged.
    EXPECT_EQ(fuzz::editNumber(R"({"a": "1"})", 0, 9), R"({"a": "1"})");
}

TEST(FuzzPlay, AnEditedShotBudgetPastItsBoundIsRefusedBeforeThePauseRefund) {
    // Before integer fields were bounded, this budget overflowed on the pause menu's refund.
    const std::string text = readFile(std::string(SMILE_SCENES_DIR) + "/level00.json");
    const std::int32_t most = std::numeric_limits<std::int32_t>::max();
    // The field's index is found by trial: each k is edited to the largest value until "chances"
    // is seen to hold it. -1 means not found. The match expects no space after the colon.
    int chances = -1;
    for (int k = 0; k < 200 && chances < 0; ++k)
        if (fuzz::editNumber(text, static_cast<std::uint16_t>(k), most).find("\"chances\":" + std::to_string(most)) !=
            std::string::npos)
            chances = k;
    ASSERT_GE(chances, 0) << "level00 has no shot budget";
    // As a limit from the table and as the 32 bits themselves.
    ByteWriter raw;
    // The raw form of an edit is the 16-bit index of the number, the marker byte, then the value
    // in 32 bits, in that order.
    raw.u16(static_cast<std::uint16_t>(chances));
    raw.u8(fuzz::kRawEditValue);
    raw.i32(most);
    for (const std::string& edit : {fuzz::numberEdit(static_cast<std::uint16_t>(chances), 0), raw.bytes()}) {
        const auto outcome =
            fuzz::runScenePlayInput(text + '\0' + std::string(1, '\1') + edit + framesBytes(30) + tapBytes(0));
        EXPECT_FALSE(outcome.started);
        EXPECT_NE(outcome.error.find("chances"), std::string::npos) << outcome.error;
    }
}

// The order is menu, win, menu, win, so each input is also run straight after the other one and
// must end in the state it gave the first time.
TEST(FuzzPlay, AnInputLeavesNothingForTheNext) {
    const std::string win = static_cast<char>(fuzz::gameStartByte("level00")) + solutionBytes("level00");
    ByteWriter dump;
    dump.op(PlayOp::Frames);
    dump.u16(3);
    const std::string menu = static_cast<char>(fuzz::gameStartByte(kMainMenuScene)) + dump.bytes();

    auto finalState = [](const std::string& input) {
        std::string state;
        fuzz::runGameInput(input, [&](Game& game) { state = jsonLine(stateJson(game.engine(), game.vars())); });
        return state;
    };
    const std::string menuFirst = finalState(menu);
    const std::string winFirst = finalState(win);
    // Without this check the comparison below could pass for the wrong reason: a win that stored
    // nothing would have nothing to leave behind.
    EXPECT_NE(winFirst.find("\"SavedLevel\":1"), std::string::npos) << winFirst;
    EXPECT_EQ(finalState(menu), menuFirst) << "the win before leaked into the store or the class variables";
    EXPECT_EQ(finalState(win), winFirst);
}

}  // namespace
}  // namespace smile

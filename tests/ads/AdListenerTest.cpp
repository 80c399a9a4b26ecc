/*
 * Sends ad events by name to the level selection screen and checks what they leave in the log.
 * Events go through the scene's sendToClass, with an optional text argument, and the log lines
 * written since the last clearing are the result. Unknown names are also tried on
 * AdListener::receive directly. The last test checks that events leave the screen and its level
 * choice alone.
 */
#include <gtest/gtest.h>

#include "ads/AdListener.hpp"
#include "frontend/levelSelection.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

class AdListenerTest : public ::testing::Test {
protected:
    // Runs before each test on a new fixture; the log is cleared after opening so that lines from
    // loading the scene cannot be taken for an event's.
    void SetUp() override {
        h.open("levelSelection");
        h.clearLog();
    }
    /// What one event delivered to the selection screen writes to the log.
    std::vector<std::string> linesFor(const char* operation, std::optional<std::string> arg) {
        h.clearLog();
        // Exactly one receiver must answer. This is EXPECT because the ASSERT macros cannot be
        // used in a function that returns a value.
        EXPECT_EQ(h.scene().sendToClass("levelSelection", operation, arg), 1) << operation;
        return h.logLines();
    }
    Harness h;
};

TEST_F(AdListenerTest, EveryOperationWritesItsLine) {
    struct Case {
        const char* operation;
        std::optional<std::string> arg;
        const char* line;
    };
    // The logged name is not always the operation's: UserClickedInTheAd gives AdClicked and
    // EulaIsShown gives EulaShown. SessionNotStarted gets an argument that its line leaves out.
    const Case cases[] = {
        {"SessionIsStarted", std::nullopt, ">>> Session Started"},
        {"SessionNotStarted", "network down", ">>> Session not started"},
        {"AdDidReceive", "banner", ">>> AdDidReceive: banner"},
        {"AdDidFail", "video", ">>> AdDidFail: video"},
        {"AdDisplayed", "interstitial", ">>> AdDisplayed: interstitial"},
        {"UserClickedInTheAd", "banner", ">>> AdClicked: banner"},
        {"UserClosedTheAd", "banner", ">>> AdClosed: banner"},
        {"VideoLoaded", std::nullopt, ">>> VideoLoaded"},
        {"VideoNotCompletelyLoaded", std::nullopt, ">>> VideoNotCompletelyLoaded"},
        {"VideoStarted", std::nullopt, ">>> VideoStarted"},
        {"VideoFinished", std::nullopt, ">>> VideoFinished"},
        {"RewardedVideoLoaded", std::nullopt, ">>> RewardedVideoLoaded"},
        {"RewardedVideoNotCompletelyLoaded", std::nullopt, ">>> RewardedVideoNotCompletelyLoaded"},
        {"RewardedVideoStarted", std::nullopt, ">>> RewardedVideoStarted"},
        {"RewardedVideoFinished", std::nullopt, ">>> RewardedVideoFinished"},
        {"RewardedVideoCompleted", std::nullopt, ">>> RewardedVideoCompleted"},
        {"RewardedPreRollDisplayed", std::nullopt, ">>> RewardedPreRollDisplayed"},
        {"EulaIsShown", std::nullopt, ">>> EulaShown"},
        {"EulaAccepted", std::nullopt, ">>> EulaAccepted"},
        {"EulaRejected", std::nullopt, ">>> EulaRejected"},
    };
    // Comparing the whole vector also fails on an extra line, not just on a wrong one.
    for (const Case& c : cases)
        EXPECT_EQ(linesFor(c.operation, c.arg), std::vector<std::string>{c.line}) << c.operation;
}

TEST_F(AdListenerTest, AdTypeIsAppendedUnchangedAndAMissingOneCountsAsEmpty) {
    // The two leading spaces follow the one after the colon, hence three in the expected line; the
    // trailing space stays too.
    EXPECT_EQ(linesFor("AdDidReceive", "  Rewarded Video: 2 "),
              std::vector<std::string>{">>> AdDidReceive:   Rewarded Video: 2 "});
    EXPECT_EQ(linesFor("AdDidReceive", ""), std::vector<std::string>{">>> AdDidReceive: "});
    EXPECT_EQ(linesFor("AdDidReceive", std::nullopt), std::vector<std::string>{">>> AdDidReceive: "});
    EXPECT_EQ(linesFor("UserClosedTheAd", std::nullopt), std::vector<std::string>{">>> AdClosed: "});
}

TEST_F(AdListenerTest, InstallOperationsAreAnsweredButWriteNothing) {
    for (const char* op : {"InstallDidReceive", "InstallDidFail"}) {
        // linesFor has already required one answer, so an empty log here means handled in silence,
        // not ignored.
        EXPECT_TRUE(linesFor(op, "ref=42").empty()) << op;
        EXPECT_TRUE(linesFor(op, std::nullopt).empty()) << op;
    }
}

TEST_F(AdListenerTest, UnknownOrMisspelledOperationsAreNotAnswered) {
    // Near misses: AdClicked and EulaShown are words from the log lines, adDidReceive differs only
    // in case, and the last name is empty.
    for (const char* op : {"AdClicked", "adDidReceive", "EulaShown", "SessionStarted", ""}) {
        EXPECT_FALSE(AdListener::receive(h.scene(), op, "banner")) << op;
        EXPECT_EQ(h.scene().sendToClass("levelSelection", op, "banner"), 0) << op;
    }
    // linesFor is not used above, since it expects an answer; the log therefore covers the whole
    // loop.
    EXPECT_TRUE(h.logLines().empty());
}

TEST_F(AdListenerTest, AnEventChangesNoGameState) {
    h.frames(1);
    auto* selection = h.behaviour<levelSelection>("levelSelection");
    ASSERT_NE(selection, nullptr);
    const int page = selection->page();
    linesFor("RewardedVideoCompleted", std::nullopt);
    linesFor("AdDidReceive", "banner");
    // Another frame, so that a change the events had merely requested would have a chance to show.
    h.frames(1);
    EXPECT_EQ(selection->page(), page);
    EXPECT_EQ(levelSelection::levelLoadNumber, 0);
    EXPECT_EQ(h.scene().name(), "levelSelection");
}

}  // namespace
}  // namespace smile

// The level tools' robust replays at a hand's miss: the copies at the usual 3 px are the ones
// they always were, a wider miss stays inside its disc, and a moved aim never leaves the screen.

#include <sstream>

#include <gtest/gtest.h>

#include "app/HeadlessRunner.hpp"
#include "app/solver/RobustReplay.hpp"
#include "app/solver/SolverGame.hpp"

namespace smile {
namespace {

TEST(RobustReplay, WiderMissesStayInTheirDiscAndTheUsualOnesAreUnchanged) {
    int beyondUsual = 0;
    for (int copy = 1; copy <= 60; ++copy)
        for (int shot = 0; shot < 5; ++shot) {
            const Jitter usual = ShotJitter(9, copy).at(shot), three = ShotJitter(9, copy, ShotJitter::kAimPixels).at(shot);
            EXPECT_EQ(usual.dx, three.dx);
            EXPECT_EQ(usual.dy, three.dy);
            EXPECT_EQ(usual.extraWait, three.extraWait);
            const Jitter hand = ShotJitter(9, copy, RobustReplay::kHandPixels).at(shot);
            const int r2 = hand.dx * hand.dx + hand.dy * hand.dy;
            EXPECT_LE(r2, RobustReplay::kHandPixels * RobustReplay::kHandPixels);
            beyondUsual += r2 > ShotJitter::kAimPixels * ShotJitter::kAimPixels;
            const Jitter none = ShotJitter(9, copy, 0).at(shot);
            EXPECT_EQ(none.dx * none.dx + none.dy * none.dy, 0);
        }
    EXPECT_GT(beyondUsual, 150) << "most of an 8 px disc lies beyond 3 px";
}

TEST(RobustReplay, AMovedAimStaysOnTheScreen) {
    std::istringstream in("frames 1\nmove 0 0\npress\nrelease\nframes 10\nmove 1279 719\npress\nrelease\nframes 10\n");
    auto script = parseScript(in);
    ASSERT_TRUE(script.ok());
    bool clamped = false;
    for (int copy = 1; copy <= 20; ++copy) {
        for (const ScriptCommand& c : RobustReplay::jittered(*script, ShotJitter(4, copy, RobustReplay::kHandPixels))) {
            if (c.kind != ScriptCommand::Kind::Move) continue;
            EXPECT_GE(c.x, 0);
            EXPECT_GE(c.y, 0);
            EXPECT_LE(c.x, SolverGame::kWidth - 1);
            EXPECT_LE(c.y, SolverGame::kHeight - 1);
            clamped = clamped || c.x == 0 || c.x == SolverGame::kWidth - 1;
        }
    }
    EXPECT_TRUE(clamped);
}

}  // namespace
}  // namespace smile

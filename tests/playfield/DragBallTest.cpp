// The player ball: aim, release, shot force, budget, refunds and the end-of-play signal.

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>

#include <gtest/gtest.h>

#include "level/gameMnanger.hpp"
#include "level/pauseButton.hpp"
#include "playfield/DragBall.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

// One physics step per frame, so a force shows as a velocity after exactly one frame.
constexpr float kStep = 0.02f;
constexpr float kBallMass = std::numbers::pi_v<float> * 0.5f * 0.5f;  // radius 0.5, density 1

class DragBallTest : public ::testing::Test {
protected:
    Harness h{HarnessOptions{.dt = kStep}};

    void load(const char* fixture = "playfield/shot.json") { h.loadFixture(fixture); }
    DragBall& ball() { return *h.behaviour<DragBall>("player"); }
    Object& player() { return *h.object("player"); }
    const LineRenderer& line() { return *player().lineRenderer(); }
    Vec2 velocity() { return player().body()->velocity(); }
    void pointAt(float x, float y) {
        const Vec2 px = h.scene().worldToScreen({x, y, 0});
        h.move(px.x, px.y);
    }
    /// A shot aimed at the ball itself: it spends a shot and moves nothing.
    void emptyShot() {
        pointAt(0, 0);
        h.press();
        h.release();
        h.frames(1);
    }
    /// Velocity after one physics step of the force a shot at (x, 0) gives on the shot fixture,
    /// with the surface's front face at z = 2 and the aim line starting at z = -5.
    static float expectedSpeedAt(float x) {
        const float length = std::sqrt(x * x + 7 * 7) - 7;
        const float force = 250 * length * x / std::sqrt(x * x + 2 * 2);
        return kStep * force / kBallMass / (1 + kStep * 0.8f);
    }
};

TEST_F(DragBallTest, CreationResetsSharedStateAndTakesTheBudget) {
    DragBall::chance = 9;
    DragBall::end = 2;
    DragBall::display = DragBall::drag = DragBall::noDrag = DragBall::toHappy = true;
    DragBall::count = DragBall::countshot = DragBall::count01 = DragBall::countshot01 = 1;
    DragBall::gameoverimage = DragBall::chanceIncrease = DragBall::chanceIncrease01 = true;
    gameMnanger::gameEnd = gameMnanger::gameLooses = true;

    load();

    EXPECT_EQ(DragBall::chance, 3);
    EXPECT_EQ(DragBall::end, 0);
    EXPECT_FALSE(DragBall::display || DragBall::drag || DragBall::noDrag || DragBall::toHappy);
    EXPECT_EQ(DragBall::count + DragBall::countshot + DragBall::count01 + DragBall::countshot01, 0);
    EXPECT_FALSE(DragBall::gameoverimage || DragBall::chanceIncrease || DragBall::chanceIncrease01);
    EXPECT_FALSE(gameMnanger::gameEnd || gameMnanger::gameLooses);
    ASSERT_NE(player().lineRenderer(), nullptr);
    EXPECT_FALSE(line().enabled);
    EXPECT_EQ(ball().Length, 0);
}

TEST_F(DragBallTest, PressAndReleaseInOneFrameAimDrawAndFire) {
    load();
    pointAt(4, 0);
    h.press();
    h.release();
    h.frames(1);

    // Drawn from 5 behind the ball to the surface's front face, then fired and hidden.
    EXPECT_EQ(line().points[0], (Vec3{0, 0, -5}));
    EXPECT_NEAR(line().points[1].x, 4, 1e-4);
    EXPECT_FLOAT_EQ(line().points[1].z, 2);
    EXPECT_FLOAT_EQ(line().startWidth, 0.15f);
    EXPECT_FLOAT_EQ(line().endWidth, 0.35f);
    EXPECT_FALSE(line().enabled);
    EXPECT_EQ(ball().Length, 0);
    EXPECT_EQ(DragBall::chance, 2);
    EXPECT_EQ(DragBall::end, 1);
    EXPECT_EQ(ball().i, 1);
    EXPECT_FLOAT_EQ(player().body()->linearDrag(), 0.8f);

    // The force acts on the next physics step only.
    h.frames(1);
    EXPECT_NEAR(velocity().x, expectedSpeedAt(4), expectedSpeedAt(4) * 1e-3);
    EXPECT_NEAR(velocity().y, 0, 1e-5);
}

TEST_F(DragBallTest, AimLineShowsTheShotsRealForceWithAMarkWhereItTurnsStrong) {
    struct Case {
        float x;      // aimed at (x, 0) on the surface
        bool strong;  // the release gives at least a strong shot's force
    };
    for (const Case c : {Case{1.5f, false}, Case{4, false}, Case{8.5f, true}}) {
        SCOPED_TRACE("aim at x = " + std::to_string(c.x));
        load();
        pointAt(c.x, 0);
        h.press();
        h.frames(1);
        const LineRenderer& l = line();
        ASSERT_TRUE(l.enabled);
        // The picture of the power leaves the line's own geometry alone.
        EXPECT_EQ(l.points[0], (Vec3{0, 0, -5}));
        EXPECT_NEAR(l.points[1].x, c.x, 1e-4);
        EXPECT_FLOAT_EQ(l.startWidth, 0.15f);
        EXPECT_FLOAT_EQ(l.endWidth, 0.35f);

        ASSERT_GE(l.stopCount, 2);
        EXPECT_EQ(l.stops[0].at, 0);
        EXPECT_EQ(l.stops[l.stopCount - 1].at, 1);
        for (int n = 1; n < l.stopCount; ++n) {
            EXPECT_GT(l.stops[n].at, l.stops[n - 1].at);
            EXPECT_GE(l.stops[n].color.r, l.stops[n - 1].color.r) << "hotter further out, stop " << n;
        }
        const Color tip = l.stops[l.stopCount - 1].color;
        const float force = DragBall::shotForce({0, 0, 0}, l.points[1]);
        EXPECT_EQ(force >= DragBall::kStrongShotForce, c.strong) << force;
        if (c.strong) {
            EXPECT_GT(tip.r, tip.b) << "a strong shot's tip is hot";
            ASSERT_GT(l.markAt, 0);
            ASSERT_LT(l.markAt, 1);
            const float atMark = DragBall::shotForce({0, 0, 0}, {c.x * l.markAt, 0, l.points[1].z});
            EXPECT_NEAR(atMark, DragBall::kStrongShotForce, DragBall::kStrongShotForce * 1e-3);
        } else {
            EXPECT_GT(tip.b, tip.r) << "a weak shot's tip is cool";
            EXPECT_LT(l.markAt, 0) << "no mark while the pull is short of strong";
        }

        // The force the colours stand for is the one the release applies.
        h.release();
        h.frames(2);
        EXPECT_NEAR(velocity().x, kStep * force / kBallMass / (1 + kStep * 0.8f), expectedSpeedAt(c.x) * 1e-3);
        EXPECT_NEAR(velocity().x, expectedSpeedAt(c.x), expectedSpeedAt(c.x) * 1e-3);
    }
}

TEST_F(DragBallTest, AimingRedrawsTheLineEveryFrameUntilRelease) {
    load();
    pointAt(2, 1);
    h.press();
    h.frames(1);
    EXPECT_TRUE(DragBall::display);
    EXPECT_TRUE(line().enabled);
    EXPECT_NEAR(ball().Length, std::sqrt(4.0f + 1 + 49) - 7, 1e-4);

    pointAt(-3, 0);
    h.frames(1);
    EXPECT_NEAR(ball().currentPoint.x, -3, 1e-4);
    EXPECT_NEAR(ball().Length, std::sqrt(9.0f + 49) - 7, 1e-4);
    EXPECT_EQ(DragBall::chance, 3);  // not spent before the release

    h.release();
    h.frames(2);
    EXPECT_LT(velocity().x, 0);
    EXPECT_EQ(DragBall::chance, 2);
}

TEST_F(DragBallTest, PressesBeyondTheBudgetCountButDoNotAim) {
    load();
    for (int shot = 0; shot < 3; ++shot) emptyShot();
    EXPECT_EQ(DragBall::chance, 0);
    DragBall::end = 0;

    pointAt(4, 0);
    h.press();
    h.frames(1);
    EXPECT_EQ(ball().i, 4);
    EXPECT_FALSE(DragBall::display);
    EXPECT_FALSE(line().enabled);
    EXPECT_EQ(DragBall::end, 1);  // still a press

    h.release();
    h.frames(2);
    EXPECT_EQ(DragBall::chance, 0);  // spent, but never below 0
    EXPECT_EQ(velocity().x, 0);
}

TEST_F(DragBallTest, WhilePausedTheLineIsHiddenAndNothingFiresButInputStillCounts) {
    load();
    pauseButton::isPause = true;
    pointAt(4, 0);
    h.press();
    h.frames(1);
    EXPECT_TRUE(DragBall::display);
    EXPECT_FALSE(line().enabled);

    h.release();
    h.frames(2);
    EXPECT_EQ(velocity().x, 0);
    EXPECT_NE(ball().Length, 0);  // no shot took it
    EXPECT_EQ(DragBall::chance, 2);
    EXPECT_EQ(ball().i, 1);
    EXPECT_EQ(DragBall::end, 1);
}

TEST_F(DragBallTest, EachRefundIsGrantedOncePerRequest) {
    struct Pair {
        const char* name;
        std::int32_t* request;
        std::int32_t* grants;
        int shots;
    };
    for (const Pair& p : {Pair{"two-shot", &DragBall::count, &DragBall::countshot, 2},
                          Pair{"one-shot", &DragBall::count01, &DragBall::countshot01, 1}}) {
        SCOPED_TRACE(p.name);
        load();
        h.clearLog();
        *p.request = 1;
        h.frames(3);
        EXPECT_EQ(DragBall::chance, 3 + p.shots);
        EXPECT_EQ(ball().chances, 3 + p.shots);
        EXPECT_EQ(*p.grants, 1);
        const std::string total = std::to_string(3 + p.shots);
        EXPECT_EQ(h.logLines(), (std::vector<std::string>{"chance " + total, "chances " + total}));

        *p.grants = 0;  // what the GUI does before a new request is honoured
        h.frames(1);
        EXPECT_EQ(DragBall::chance, 3 + 2 * p.shots);
        EXPECT_EQ(ball().chances, 3 + 2 * p.shots);
    }
}

// Counters set past what a scene may load (a test can, a long session might) stop at the top of
// the range instead of wrapping round to a negative budget.
TEST_F(DragBallTest, CountersThatGrowDuringPlayStopAtTheTopOfTheirRange) {
    constexpr std::int32_t kTop = std::numeric_limits<std::int32_t>::max();
    load();
    ball().i = kTop;
    h.press();
    h.frames(1);
    EXPECT_EQ(ball().i, kTop);
    h.release();
    h.frames(1);

    DragBall::chance = kTop;
    ball().chances = kTop;
    DragBall::count = 1;
    h.frames(1);
    EXPECT_EQ(DragBall::chance, kTop);
    EXPECT_EQ(ball().chances, kTop);
    EXPECT_EQ(DragBall::countshot, 1);
}

TEST_F(DragBallTest, OutOfShotsEndsPlayFiveSecondsLaterEvenAfterARefund) {
    load();
    for (int shot = 0; shot < 3; ++shot) emptyShot();
    ASSERT_EQ(DragBall::chance, 0);

    h.seconds(1);
    DragBall::count01 = 1;  // a refund does not call back the tasks already started
    h.frames(1);
    EXPECT_EQ(DragBall::chance, 1);

    h.seconds(3.8);
    EXPECT_EQ(DragBall::end, 1);
    h.seconds(0.3);
    EXPECT_EQ(DragBall::end, 2);

    // Once the tasks started while empty are done, a press signals play again for good.
    h.seconds(1.1);
    ASSERT_EQ(h.scene().pendingTasks(), 0u);
    h.press();
    h.frames(1);
    EXPECT_EQ(DragBall::end, 1);
    h.seconds(6);
    EXPECT_EQ(DragBall::end, 1);
}

TEST_F(DragBallTest, OutOfShotsWaitStandsStillAtTimeScaleZero) {
    load();
    for (int shot = 0; shot < 3; ++shot) emptyShot();
    h.scene().setTimeScale(0);
    h.seconds(10);
    EXPECT_EQ(DragBall::end, 1);
    const std::size_t pending = h.scene().pendingTasks();
    h.frames(1);
    EXPECT_EQ(h.scene().pendingTasks(), pending);  // tasks of one game time fall due together: one is kept

    h.scene().setTimeScale(1);
    h.seconds(4.9);
    EXPECT_EQ(DragBall::end, 1);
    h.seconds(0.2);
    EXPECT_EQ(DragBall::end, 2);
}

TEST_F(DragBallTest, AimCloserThanSevenGivesNegativeLengthAndPushesAway) {
    load("playfield/shot_shallow.json");  // surface front face at z = -1, 4 from the line start
    pointAt(1, 0);
    h.press();
    h.frames(1);
    EXPECT_NEAR(ball().Length, std::sqrt(1.0f + 16) - 7, 1e-4);

    h.release();
    h.frames(2);
    EXPECT_LT(velocity().x, 0);
    EXPECT_NEAR(velocity().y, 0, 1e-5);
}

TEST_F(DragBallTest, NoDragCancelsTheAimAndTheReleaseFiresNothing) {
    load();
    pointAt(4, 0);
    h.press();
    h.frames(1);
    DragBall::noDrag = true;
    h.frames(1);
    EXPECT_FALSE(DragBall::display);
    EXPECT_EQ(ball().currentPoint, player().position());
    EXPECT_EQ(line().points[1], player().position());

    h.release();
    h.frames(2);
    EXPECT_EQ(velocity().x, 0);
    EXPECT_EQ(velocity().y, 0);
    EXPECT_EQ(DragBall::chance, 2);
}

TEST_F(DragBallTest, RayMissKeepsTheLastAimedPoint) {
    load();
    pointAt(4, 0);
    h.press();
    h.frames(1);
    h.move(-1e6f, 0);  // off the ray-cast surface
    h.release();
    h.frames(2);
    EXPECT_NEAR(velocity().x, expectedSpeedAt(4), expectedSpeedAt(4) * 1e-3);
}

TEST_F(DragBallTest, AimThatNeverHitsFiresNothingButSpendsAShot) {
    load();
    h.move(-1e6f, 0);
    h.press();
    h.release();
    h.frames(2);
    EXPECT_EQ(velocity().x, 0);
    EXPECT_EQ(velocity().y, 0);
    EXPECT_EQ(DragBall::chance, 2);
}

TEST_F(DragBallTest, WonBallShowsHappyAndFreezes) {
    load();
    pointAt(4, 0);
    h.press();
    h.release();
    h.frames(2);
    ASSERT_GT(velocity().x, 0);

    DragBall::toHappy = true;
    h.frames(1);
    EXPECT_EQ(player().spriteRenderer()->shown.field, "happy");
    EXPECT_TRUE(player().body()->isKinematic());
    h.frames(1);
    EXPECT_EQ(velocity().x, 0);
}

}  // namespace
}  // namespace smile

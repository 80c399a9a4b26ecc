// Launch pads: however a ball comes in, it leaves from the pad's centre at the pad's launch
// velocity, so the same throw follows every time; untagged bodies pass; bad throws refuse.

#include <string>

#include <gtest/gtest.h>

#include "playfield/LaunchPad.hpp"
#include "../support/Harness.hpp"
#include "PropLoad.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

// Sends a ball into a pad from several directions, waits for the first sound as the sign that it
// was thrown, and then compares its place and velocity with plain straight-line motion. A second
// scene check sends an untagged body across, and the load check feeds bad launch values to the
// scene parser and compares the whole message.
constexpr float kStep = 0.02f;
constexpr int kFramesAfter = 25;  // half a second after the throw

TEST(LaunchPadTest, EveryWayInLeavesOnTheSameThrow) {
    // The slanted row really misses the middle: from (3, -2.4) at (-4, 3) it would cross x 0 at y
    // -0.15, so it must be moved to the centre to match the others.
    const struct {
        const char* what;
        Vec3 from;
        Vec2 velocity;
    } cases[] = {
        {"slowly from the left", {-3, 0, 0}, {2, 0}},
        {"fast from above", {0, 4, 0}, {0, -15}},
        {"off-centre, at a slant", {3, -2.4f, 0}, {-4, 3}},
        {"along the throw's own way", {-1.5f, -2, 0}, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h{HarnessOptions{.dt = kStep}};
        h.loadFixture("playfield/launchpads.json");
        Object& ball = *h.object("ball");
        ball.setPosition(c.from);
        ball.body()->setVelocity(c.velocity);
        int frame = 0;
        // 150 steps of 0.02 s allow three seconds; a ball that never sets off a sound ends with
        // frame at 150 and fails the assertion.
        for (; frame < 150; ++frame) {
            h.frames(1);
            if (!h.engine().sound().takeStarted().empty()) break;
        }
        ASSERT_LT(frame, 150) << "never reached the pad";
        h.frames(kFramesAfter);
        // 25 steps of 0.02 s at (3, 4) lead from the origin to (1.5, 2), so leaving from anywhere
        // but the centre would show up here.
        EXPECT_NEAR(ball.position().x, 3 * kFramesAfter * kStep, 1e-4);
        EXPECT_NEAR(ball.position().y, 4 * kFramesAfter * kStep, 1e-4);
        EXPECT_NEAR(ball.body()->velocity().x, 3, 1e-4);
        EXPECT_NEAR(ball.body()->velocity().y, 4, 1e-4);
    }
}

TEST(LaunchPadTest, UntaggedBodiesPassStraightOver) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/launchpads.json");
    h.object("rock")->body()->setVelocity({5, 0});
    h.seconds(1);
    EXPECT_NEAR(h.object("rock")->position().x, 23, 1e-3);
    EXPECT_NEAR(h.object("rock")->position().y, 0, 1e-6);
}

TEST(LaunchPadLoadTest, AThrowOfNoSpeedOrTooMuchIsRefused) {
    const std::string sensor = R"("body": {"type": "static", "shape": "circle", "sensor": true}, )";
    // The limit applies to the length of the vector: [30, 40] is refused as 50.
    const test::BadProp cases[] = {
        {"no throw", R"({"name": "p", )" + sensor + R"("behaviours": {"LaunchPad": {}}})",
         "props.json: object 'p': field 'LaunchPad.launch': missing (required)"},
        {"standing throw", R"({"name": "p", )" + sensor + R"("behaviours": {"LaunchPad": {"launch": [0, 0]}}})",
         "props.json: object 'p': field 'LaunchPad.launch': its speed must be above 0 and at most 30, got 0"},
        {"too hard", R"({"name": "p", )" + sensor + R"("behaviours": {"LaunchPad": {"launch": [30, 40]}}})",
         "props.json: object 'p': field 'LaunchPad.launch': its speed must be above 0 and at most 30, got 50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::loadError(c.objects), c.expected);
    }
}

}  // namespace
}  // namespace smile

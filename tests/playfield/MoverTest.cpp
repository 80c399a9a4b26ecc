// Moving platforms: back and forth between the scene position and endPos at a steady speed,
// turning within a step, pushing a ball in the way, heard at each turn; bad values refuse.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playfield/Mover.hpp"
#include "../support/Harness.hpp"
#include "../support/TempFiles.hpp"
#include "PropLoad.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kStep = 0.02f;
constexpr int kStepsASecond = 50;

TEST(MoverRuleTest, GoesToTheEndAndBackAgain) {
    const struct {
        Vec2 from, to;
        double travelled;
        Vec2 expected;
    } cases[] = {
        {{0, 0}, {4, 0}, 0, {0, 0}},
        {{0, 0}, {4, 0}, 1, {1, 0}},
        {{0, 0}, {4, 0}, 4, {4, 0}},
        {{0, 0}, {4, 0}, 5, {3, 0}},
        {{0, 0}, {4, 0}, 8, {0, 0}},
        {{0, 0}, {4, 0}, 8001, {1, 0}},  // a long level keeps its way
        {{1, 1}, {4, 5}, 2.5, {2.5, 3}},  // a diagonal of 5
        {{1, 1}, {4, 5}, 7.5, {2.5, 3}},  // on the way back
        {{2, 2}, {2, 2}, 3, {2, 2}},      // nowhere to go
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.travelled);
        const Vec2 p = Mover::along(c.from, c.to, c.travelled);
        EXPECT_NEAR(p.x, c.expected.x, 1e-4);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4);
    }
}

TEST(MoverTest, PlatformsGoBackAndForthAtTheirSpeedAndPushABallInTheWay) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/movers.json");
    Object& platform = *h.object("platform");
    Object& lift = *h.object("lift");

    std::vector<float> platformX, liftY;
    std::vector<std::string> sounds;
    for (int second = 1; second <= 4; ++second) {
        h.frames(kStepsASecond);
        platformX.push_back(platform.position().x);
        liftY.push_back(lift.position().y);
        for (std::string& s : h.engine().sound().takeStarted()) sounds.push_back(s);
    }
    const std::vector<float> expectedX = {2, 4, 2, 0};
    const std::vector<float> expectedY = {4, 3, 2, 3};  // 7 a second on a way of 3: 7, 14, 21, 28
    for (std::size_t i = 0; i < expectedX.size(); ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(platformX[i], expectedX[i], 1e-3);
        EXPECT_NEAR(platform.position().y, 0, 1e-3);
        EXPECT_NEAR(liftY[i], expectedY[i], 1e-3);
    }
    // The platform turned twice (the second time at its start, just as the four seconds end)
    // and the lift nine times.
    h.frames(1);
    for (std::string& s : h.engine().sound().takeStarted()) sounds.push_back(s);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "mover"), 2 + 9);
    // The ball sat in the platform's way at its far end: pushed off to the right.
    EXPECT_GT(h.object("ball")->body()->velocity().x, 1);
    EXPECT_GT(h.object("ball")->position().x, 5);
}

TEST(MoverTest, APlatformWithoutAKinematicBodyStaysAndSaysSo) {
    test::TempDir dir;
    test::writeBytes(dir.file("plank.json"), R"({"objects": [{"name": "plank", "position": [1, 1, 0],
        "body": {"type": "dynamic", "shape": "box"}, "behaviours": {"Mover": {"endPos": [3, 0]}}}]})");
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFile(dir.file("plank.json"));
    h.seconds(1);
    EXPECT_EQ(h.object("plank")->position(), (Vec3{1, 1, 0}));
    EXPECT_EQ(h.logLines(), std::vector<std::string>{"Mover on 'plank': the object has no kinematic body"});
}

TEST(MoverLoadTest, SpeedOutsideItsRangeAndAMissingEndAreRefused) {
    const std::string body = R"("body": {"type": "kinematic", "shape": "box"}, )";
    const test::BadProp cases[] = {
        {"no end", R"({"name": "m", )" + body + R"("behaviours": {"Mover": {}}})",
         "props.json: object 'm': field 'Mover.endPos': missing (required)"},
        {"standing still", R"({"name": "m", )" + body + R"("behaviours": {"Mover": {"endPos": [1, 0], "speed": 0}}})",
         "props.json: object 'm': field 'Mover.speed': must be above 0 and at most 20, got 0"},
        {"too fast", R"({"name": "m", )" + body + R"("behaviours": {"Mover": {"endPos": [1, 0], "speed": 25}}})",
         "props.json: object 'm': field 'Mover.speed': must be above 0 and at most 20, got 25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::loadError(c.objects), c.expected);
    }
}

}  // namespace
}  // namespace smile

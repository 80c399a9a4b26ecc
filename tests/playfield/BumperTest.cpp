// Bumpers: a ball touching one leaves straight away from its centre with `kick` added to its
// speed; untagged bodies are not kicked; the light comes on and goes out; bad values refuse.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playfield/Bumper.hpp"
#include "../support/Harness.hpp"
#include "PropLoad.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

// Fifty frames of this length make one second of game time.
constexpr float kStep = 0.02f;

float speed(Vec2 v) { return std::hypot(v.x, v.y); }

TEST(BumperRuleTest, KickIsAddedAlongTheLineFromTheBumperToTheBall) {
    // The kick is added to the incoming velocity and doesn't replace it: the falling ball goes
    // from -2 to -2 + 6 = 4. On the diagonal the offset (3, 4) has length 5, so a kick of 10
    // becomes (6, 8). Where the centres meet there is no direction to normalise, so the kick goes
    // straight up.
    const struct {
        const char* what;
        Vec2 velocity;
        Vec3 ball, bumper;
        float kick;
        Vec2 expected;
    } cases[] = {
        {"ball on the left, at rest", {0, 0}, {-1, 0, 0}, {0, 0, 0}, 6, {-6, 0}},
        {"ball above, falling in", {0, -2}, {3, 5, 0}, {3, 4, 0}, 6, {0, 4}},
        {"diagonal", {0, 0}, {3, 4, 0}, {0, 0, 0}, 10, {6, 8}},
        {"depth is ignored", {1, 0}, {2, 0, 5}, {0, 0, -3}, 2, {3, 0}},
        {"centres meet: straight up", {1, 1}, {2, 2, 0}, {2, 2, 0}, 5, {1, 6}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec2 v = Bumper::kicked(c.velocity, c.ball, c.bumper, c.kick);
        EXPECT_NEAR(v.x, c.expected.x, 1e-5);
        EXPECT_NEAR(v.y, c.expected.y, 1e-5);
    }
}

class BumperTest : public ::testing::Test {
protected:
    Harness h{HarnessOptions{.dt = kStep}};
    void SetUp() override {
        h.loadFixture("playfield/bumpers.json");
        // Each body rolls at 4 units/s into its bumper; none bounces (no restitution).
        h.object("player")->body()->setVelocity({4, 0});
        h.object("ball")->body()->setVelocity({0, -4});
        h.object("rock")->body()->setVelocity({-4, 0});
    }
    std::vector<std::string> started() { return h.engine().sound().takeStarted(); }
};

TEST_F(BumperTest, TaggedBallsLeaveAtTheKickUntaggedBodiesStop) {
    // Without restitution the contact uses up the 4 units/s each body arrives with, so a tagged
    // ball leaves at the kick alone and the rock is left nearly still.
    h.seconds(1);
    const Vec2 player = h.object("player")->body()->velocity();
    const Vec2 ball = h.object("ball")->body()->velocity();
    EXPECT_NEAR(player.x, -Bumper::kDefaultKick, 0.05);
    EXPECT_NEAR(player.y, 0, 0.05);
    EXPECT_NEAR(ball.y, 10, 0.05) << "this bumper's own kick";
    EXPECT_LT(speed(h.object("rock")->body()->velocity()), 0.1f);
    // One sound for each kicked ball and none for the rock; a second kick on the same contact
    // would add a third entry.
    EXPECT_EQ(started(), (std::vector<std::string>{"bumper", "bumper"}));
}

TEST_F(BumperTest, ItsLightComesOnWithAKickAndGoesOut) {
    const SpriteRenderer& sprite = *h.object("bumperForPlayer")->spriteRenderer();
    int litFrames = 0;
    for (int frame = 0; frame < 50; ++frame) {
        h.frames(1);
        // The comparison adds 1 for a lit frame and 0 otherwise, which turns the count into a
        // duration.
        litFrames += sprite.shown.asset == "bumper_lit";
    }
    // The light can only change on a frame, so the measured time may be off by about one step; the
    // tolerance is 0.03 seconds.
    EXPECT_NEAR(litFrames * kStep, Bumper::kLitSeconds, kStep * 1.5);
    EXPECT_EQ(sprite.shown.asset, "bumper");
}

TEST(BumperLoadTest, KickOutsideItsRangeIsRefused) {
    // Shared by the objects below, so that the kick is the one value that differs between them.
    const std::string body = R"("body": {"type": "static", "shape": "circle"}, )";
    const test::BadProp cases[] = {
        {"no kick", R"({"name": "b", )" + body + R"("behaviours": {"Bumper": {"kick": 0}}})",
         "props.json: object 'b': field 'Bumper.kick': must be above 0 and at most 40, got 0"},
        {"too strong", R"({"name": "b", )" + body + R"("behaviours": {"Bumper": {"kick": 41}}})",
         "props.json: object 'b': field 'Bumper.kick': must be above 0 and at most 40, got 41"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::loadError(c.objects), c.expected);
    }
    // The range is open at 0 but closed at 40: the top value itself still loads without an error.
    EXPECT_EQ(test::loadError(R"({"name": "b", )" + body + R"("behaviours": {"Bumper": {"kick": 40}}})"), "");
}

}  // namespace
}  // namespace smile

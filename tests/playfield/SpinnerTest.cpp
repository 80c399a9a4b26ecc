// Spinners: a bar turning at its steady rate from its start angle, its sprite turned with it,
// sweeping a ball in its way with a swat; bad rates refuse.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playfield/Spinner.hpp"
#include "../support/Harness.hpp"
#include "PropLoad.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kStep = 0.02f;

TEST(SpinnerTest, BarsTurnAtTheirRateFromTheirStartAndTheirSpritesFollow) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/spinners.json");
    Object& forwards = *h.object("spinner");
    Object& backwards = *h.object("backwards");
    const struct {
        float seconds;          ///< since the level began
        float forwardsDegrees;  ///< 90 a second from 0
        float backwardsDegrees; ///< -180 a second from 45
    } cases[] = {{0, 0, 45}, {0.5f, 45, -45}, {1, 90, -135}, {2, 180, -315}};
    float elapsed = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        h.seconds(c.seconds - elapsed);
        elapsed = c.seconds;
        EXPECT_NEAR(forwards.body()->angle(), Spinner::radians(c.forwardsDegrees), 1e-4);
        EXPECT_NEAR(backwards.body()->angle(), Spinner::radians(c.backwardsDegrees), 1e-4);
        EXPECT_EQ(forwards.spriteRenderer()->angle, forwards.body()->angle());
        EXPECT_EQ(backwards.spriteRenderer()->angle, backwards.body()->angle());
        EXPECT_EQ(forwards.position(), (Vec3{0, 0, 0}));
    }
}

TEST(SpinnerTest, ABallInTheBarsWayIsSweptOff) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/spinners.json");
    h.seconds(1);
    const Vec2 v = h.object("ball")->body()->velocity();
    // The right arm comes up under the ball and throws it up and to the left.
    EXPECT_GT(v.y, 0.5f);
    EXPECT_LT(v.x, 0);
    const std::vector<std::string> sounds = h.engine().sound().takeStarted();
    EXPECT_FALSE(sounds.empty());
    EXPECT_EQ(sounds.front(), "swat");
}

TEST(SpinnerLoadTest, ARateOfNothingOrTooMuchIsRefused) {
    const std::string body = R"("body": {"type": "kinematic", "shape": "box"}, )";
    const test::BadProp cases[] = {
        {"standing still", R"({"name": "s", )" + body + R"("behaviours": {"Spinner": {"turnSpeed": 0}}})",
         "props.json: object 's': field 'Spinner.turnSpeed': must be other than 0 and at most 720 either way, got 0"},
        {"too fast backwards", R"({"name": "s", )" + body + R"("behaviours": {"Spinner": {"turnSpeed": -1000}}})",
         "props.json: object 's': field 'Spinner.turnSpeed': must be other than 0 and at most 720 either way, got -1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::loadError(c.objects), c.expected);
    }
    EXPECT_EQ(test::loadError(R"({"name": "s", )" + body + R"("behaviours": {"Spinner": {"turnSpeed": -720}}})"), "");
}

}  // namespace
}  // namespace smile

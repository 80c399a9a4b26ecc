// Portals: a ball entering one comes out of its partner at the same speed, is left alone there
// for the cool-down (no bouncing back and forth), and goes back through once it returns later;
// untagged bodies pass; a portal must name exactly one other portal.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playfield/Portal.hpp"
#include "../support/Harness.hpp"
#include "PropLoad.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kStep = 0.02f;

TEST(PortalRuleTest, ABodyComesOutAtThePartnersCentreAtItsOwnDepth) {
    const struct {
        Vec3 at, exit, expected;
    } cases[] = {
        {{-0.4f, 0.2f, 0}, {6, 0, 0}, {6, 0, 0}},
        {{1, 1, 2}, {-3, 4, 0}, {-3, 4, 2}},
        {{0, 0, -1}, {0, 0, 5}, {0, 0, -1}},
    };
    for (const auto& c : cases) EXPECT_EQ(Portal::exitPoint(c.at, c.exit), c.expected);
}

TEST(PortalTest, ABallGoesThroughKeepsItsSpeedAndComesBackThroughOnlyAfterTheCooldown) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/portals.json");
    Object& ball = *h.object("ball");
    ball.body()->setVelocity({5, 0});
    h.object("rock")->body()->setVelocity({5, 0});

    // Into A, out of B going on to the right; off the wall, back into B after the cool-down,
    // out of A going on to the left. Each x the ball is seen at in a frame, in order.
    std::vector<std::string> sounds;
    bool seenRightOfB = false, seenLeftOfA = false;
    for (int frame = 0; frame < 150; ++frame) {
        h.frames(1);
        for (std::string& s : h.engine().sound().takeStarted()) sounds.push_back(s);
        const float x = ball.position().x;
        seenRightOfB = seenRightOfB || (x > 7 && sounds.size() == 1);
        seenLeftOfA = seenLeftOfA || (x < -1 && sounds.size() == 2);
    }
    EXPECT_TRUE(seenRightOfB);
    EXPECT_TRUE(seenLeftOfA);
    EXPECT_EQ(sounds, (std::vector<std::string>{"portal", "portal"})) << "no bouncing back and forth";
    EXPECT_NEAR(ball.body()->velocity().x, -5, 1e-3);
    EXPECT_NEAR(ball.body()->velocity().y, 0, 1e-3);
    EXPECT_EQ(ball.position().z, 2);

    // The untagged rock went straight through C.
    EXPECT_GT(h.object("rock")->position().x, 5);
    EXPECT_NEAR(h.object("rock")->position().y, 5, 1e-3);
}

TEST(PortalLoadTest, APortalNamesExactlyOneOtherPortal) {
    const std::string sensor = R"("body": {"type": "static", "shape": "circle", "sensor": true}, )";
    auto portal = [&](const std::string& name, const std::string& fields) {
        return R"({"name": ")" + name + "\", " + sensor + R"("behaviours": {"Portal": )" + fields + "}}";
    };
    const std::string b = portal("b", R"({"partner": ["a"]})");
    const test::BadProp cases[] = {
        {"no partner", portal("a", "{}") + ", " + b, "props.json: object 'a': field 'Portal.partner': missing (required)"},
        {"empty partner", portal("a", R"({"partner": []})") + ", " + b,
         "props.json: object 'a': field 'Portal.partner': must name exactly one portal, got 0"},
        {"two partners", portal("a", R"({"partner": ["b", "b"]})") + ", " + b,
         "props.json: object 'a': field 'Portal.partner': must name exactly one portal, got 2"},
        {"partner not in the scene", portal("a", R"({"partner": ["c"]})") + ", " + b,
         "props.json: object 'a': field 'Portal.partner': no object named 'c' in the scene"},
        {"partner not a portal", portal("a", R"({"partner": ["wall"]})") + R"(, {"name": "wall"})",
         "props.json: object 'a': field 'Portal.partner': object 'wall' has no 'Portal' behaviour"},
        {"no cool-down", portal("a", R"({"partner": ["b"], "cooldown": 0})") + ", " + b,
         "props.json: object 'a': field 'Portal.cooldown': must be above 0 and at most 5, got 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(test::loadError(c.objects), c.expected);
    }
    EXPECT_EQ(test::loadError(portal("a", R"({"partner": ["b"], "cooldown": 1.5})") + ", " + b), "");
}

}  // namespace
}  // namespace smile

// Aiming by keys and by a controller: the aim turns and pulls, the line shows, and the shot is
// the same as a pointer's release at the point the aim shows.

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/HeadlessRunner.hpp"
#include "level/pauseButton.hpp"
#include "playfield/DragBall.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kStep = 0.02f;
constexpr float kDegree = 3.14159265358979f / 180.0f;
constexpr const char* kFixture = "playfield/shot.json";

struct Held {
    std::string key;
    int frames;
};

DragBall& ball(Harness& h) { return *h.behaviour<DragBall>("player"); }
Vec2 velocity(Harness& h) { return h.object("player")->body()->velocity(); }

/// Where a pointer would be for the aim the keys show now.
Vec2 aimOnScreen(Harness& h) {
    const KeyAim& aim = ball(h).keyAim();
    const Vec3 at = h.object("player")->position();
    return h.scene().worldToScreen({at.x + std::cos(aim.angleDegrees() * kDegree) * aim.pull(),
                                    at.y + std::sin(aim.angleDegrees() * kDegree) * aim.pull(), 0});
}

/// The velocity a pointer's press and release at `px` give a fresh ball.
Vec2 pointerShot(Vec2 px) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture(kFixture);
    h.frames(1);
    h.move(px.x, px.y);
    h.press();
    h.release();
    h.frames(2);  // the force acts on the next step
    return velocity(h);
}

TEST(KeyAim, AKeyShotIsThePointersReleaseAtThePointItShows) {
    const std::vector<std::vector<Held>> cases = {
        {{"left", 10}},                                  // a turn alone starts the aim
        {{"up", 40}, {"right", 70}},                     // a strong shot down and right
        {{"down", 30}},                                  // pulled in to nothing: no force
        {{"left shift", 0}, {"left", 40}, {"up", 15}},  // finer while shift is held
        {{"space", 0}},                                  // space alone starts at the resting aim
    };
    for (const auto& holds : cases) {
        Harness h{HarnessOptions{.dt = kStep}};
        h.loadFixture(kFixture);
        h.frames(1);
        for (const Held& k : holds) {
            h.key(k.key, true);
            if (k.key == "left shift") continue;
            if (k.key == "space") h.key(k.key, false);
            h.frames(std::max(k.frames, 1));
            h.key(k.key, false);
        }
        h.key("left shift", false);
        h.frames(1);
        ASSERT_TRUE(ball(h).keyAim().aiming());
        EXPECT_TRUE(h.object("player")->lineRenderer()->enabled) << "the line shows while the keys aim";
        const Vec2 point = aimOnScreen(h);
        const int budget = DragBall::chance;
        h.key("space", true);
        h.key("space", false);
        h.frames(2);
        EXPECT_EQ(DragBall::chance, budget - 1);
        EXPECT_FALSE(ball(h).keyAim().aiming());
        const Vec2 byKeys = velocity(h);
        const Vec2 byPointer = pointerShot(point);
        EXPECT_NEAR(byKeys.x, byPointer.x, 1e-3f) << holds.front().key;
        if (holds.front().key != "down") EXPECT_GT(std::hypot(byKeys.x, byKeys.y), 0.0f) << holds.front().key;
        EXPECT_NEAR(byKeys.y, byPointer.y, 1e-3f) << holds.front().key;
    }
}

TEST(KeyAim, FinerWhileShiftOrAShoulderIsHeld) {
    for (const char* fine : {"", "left shift"}) {
        Harness h{HarnessOptions{.dt = kStep}};
        h.loadFixture(kFixture);
        h.frames(1);
        h.key("left", true);
        h.frames(1);  // starts the aim
        if (*fine) h.key(fine, true);
        h.frames(50);  // one second
        const float expected = KeyAim::kTurnRate * (*fine ? KeyAim::kFineShare : 1.0f);
        EXPECT_NEAR(ball(h).keyAim().angleDegrees(), expected, 0.01f) << fine;
    }
}

TEST(KeyAim, AControllerAimsWithItsStickAndTriggerAndShootsWithA) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture(kFixture);
    h.frames(1);
    h.axis("leftx", -0.1f);  // inside the dead zone: nothing
    h.frames(5);
    EXPECT_FALSE(ball(h).keyAim().aiming());
    h.axis("leftx", -1.0f);  // pushed left: turns counter-clockwise
    h.axis("triggerright", 1.0f);
    h.frames(30);
    h.axis("leftx", 0);
    h.axis("triggerright", 0);
    h.frames(1);
    EXPECT_GT(ball(h).keyAim().angleDegrees(), 0.0f);
    EXPECT_GT(ball(h).keyAim().pull(), KeyAim::kStartPull);
    const Vec2 point = aimOnScreen(h);
    h.pad("a", true);
    h.pad("a", false);
    h.frames(2);
    const Vec2 byPad = velocity(h);
    const Vec2 byPointer = pointerShot(point);
    EXPECT_GT(std::hypot(byPad.x, byPad.y), 0.0f);
    EXPECT_NEAR(byPad.x, byPointer.x, 1e-3f);
    EXPECT_NEAR(byPad.y, byPointer.y, 1e-3f);
}

TEST(KeyAim, StartPausesAsTheIconDoesAndThePausedLevelTakesNoKeyShots) {
    Harness h;
    h.open("level01");
    h.frames(2);
    const int budget = DragBall::chance;
    h.pad("start", true);
    h.pad("start", false);
    h.frames(1);
    EXPECT_TRUE(pauseButton::isPause);
    EXPECT_NE(h.draw("pauseMenu"), nullptr);
    h.key("left", true);
    h.frames(5);
    h.key("left", false);
    h.key("space", true);
    h.key("space", false);
    h.frames(2);
    EXPECT_FALSE(ball(h).keyAim().aiming()) << "the menu over the level has the keys";
    EXPECT_EQ(DragBall::chance, budget + 1) << "a pause by the controller pays back as one asked by the page";
}

TEST(KeyAim, TheScriptReadsControllerButtonsAndAxesAndRefusesOthers) {
    auto parse = [](const std::string& text) {
        std::istringstream in(text);
        return parseScript(in);
    };
    auto ok = parse("pad a down\npad start up\npad dpleft down\naxis leftx -0.5\naxis triggerright 1\n");
    ASSERT_TRUE(ok) << ok.error().message;
    EXPECT_EQ((*ok)[0].kind, ScriptCommand::Kind::Pad);
    EXPECT_EQ((*ok)[3].kind, ScriptCommand::Kind::Axis);
    EXPECT_FLOAT_EQ((*ok)[3].x, -0.5f);
    for (const char* bad : {"pad z down", "pad a sideways", "pad a", "axis leftx 2", "axis wheel 0.5", "axis leftx"})
        EXPECT_FALSE(parse(std::string(bad) + "\n")) << bad;
}

}  // namespace
}  // namespace smile

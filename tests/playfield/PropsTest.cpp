// Level props: star pickups, sliding blocks and the "block" trigger, the particle remover.

#include <algorithm>
#include <vector>

#include <box2d/box2d.h>
#include <gtest/gtest.h>

#include "playfield/Destroyer.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/box_Move.hpp"
#include "playfield/particleDestroy.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kStep = 0.02f;  // one physics step per frame
constexpr int kFramesWithinTheDelay = 7;  // 0.14 s: the first slide step is due at 0.17 s

TEST(StarTest, CollectedByPlayerOrBallsOnceEach) {
    Harness h;
    h.loadFixture("playfield/stars.json");
    EXPECT_EQ(Destroyer::star, 0);
    h.frames(3);

    // Two "Balls" bodies entered one star in the same step: counted once.
    EXPECT_EQ(Destroyer::star, 2);
    EXPECT_EQ(h.object("starByPlayer"), nullptr);
    EXPECT_EQ(h.object("starByTwoBalls"), nullptr);
    EXPECT_NE(h.object("starByRock"), nullptr);  // untagged bodies collect nothing
    std::vector<float> boomsAt;
    for (particleDestroy* boom : h.all<particleDestroy>()) boomsAt.push_back(boom->object().position().x);
    std::sort(boomsAt.begin(), boomsAt.end());
    EXPECT_EQ(boomsAt, (std::vector<float>{0, 5}));  // where the stars were

    h.frames(30);
    EXPECT_EQ(Destroyer::star, 2);
}

TEST(StarTest, ALevelWithoutStarsKeepsThePreviousCount) {
    Harness h;
    h.loadFixture("playfield/stars.json");
    h.frames(2);
    ASSERT_EQ(Destroyer::star, 2);

    h.loadFixture("playfield/no_stars.json");
    h.frames(2);
    EXPECT_EQ(Destroyer::star, 2);

    h.loadFixture("playfield/stars.json");
    EXPECT_EQ(Destroyer::star, 0);
}

class BlockTest : public ::testing::Test {
protected:
    Harness h{HarnessOptions{.dt = kStep}};
    void SetUp() override { h.loadFixture("playfield/blocks.json"); }
    Object& block(const char* name) { return *h.object(name); }
};

TEST_F(BlockTest, BlocksRestUntilMoveIsSet) {
    h.seconds(1);
    EXPECT_EQ(block("slow").position(), (Vec3{2, 1, 3}));
    EXPECT_EQ(block("fast").position(), (Vec3{0.7f, -2.7f, 0}));
    EXPECT_TRUE(block("slow").body()->isKinematic());
    EXPECT_FALSE(block("fast").body()->isKinematic());
}

TEST_F(BlockTest, SlideStartsAfterTheDelayAndCoversDeltaTimesSpeedOfTheWay) {
    box_Move::move = true;
    h.frames(kFramesWithinTheDelay);
    EXPECT_EQ(block("slow").position(), (Vec3{2, 1, 3}));

    // From (2, 1, 3) towards (-2, 3, 0), a tenth of the remaining way per step, z included.
    Vec3 expected{2, 1, 3};
    const Vec3 target{-2, 3, 0};
    int steps = 0;
    for (int frame = 0; frame < 60; ++frame) {
        const Vec3 before = block("slow").position();
        h.frames(1);
        if (block("slow").position() == before) continue;
        expected = expected + (target - expected) * (kStep * 5);
        ++steps;
        const Vec3 p = block("slow").position();
        EXPECT_NEAR(p.x, expected.x, 1e-4);
        EXPECT_NEAR(p.y, expected.y, 1e-4);
        EXPECT_NEAR(p.z, expected.z, 1e-4);
        EXPECT_GT(p.x, target.x);  // never passes the target
        EXPECT_GT(p.z, 0);
    }
    EXPECT_GE(steps, 50);
    EXPECT_TRUE(block("slow").body()->isKinematic());
}

TEST_F(BlockTest, DeltaTimesSpeedAtOrAboveOneLandsExactlyOnTheTarget) {
    // 0.7 + (0.1 - 0.7) misses 0.1 by a rounding step in floats; the first step must not.
    const Vec3 start{0.7f, -2.7f, 0};
    box_Move::move = true;
    h.frames(kFramesWithinTheDelay);
    for (int frame = 0; frame < 5 && block("fast").position() == start; ++frame) h.frames(1);
    EXPECT_EQ(block("fast").position(), (Vec3{0.1f, -3.9f, 0}));
    EXPECT_TRUE(block("fast").body()->isKinematic());
    h.frames(5);
    EXPECT_EQ(block("fast").position(), (Vec3{0.1f, -3.9f, 0}));
}

TEST_F(BlockTest, AnArrivedBlockIsLeftAtRestSoItsIslandSleeps) {
    box_Move::move = true;
    h.seconds(0.5);
    ASSERT_EQ(block("fast").position(), (Vec3{0.1f, -3.9f, 0}));
    auto awake = [this](const Object& o) {
        for (b2Body* b = h.scene().world()->GetBodyList(); b; b = b->GetNext())
            if (static_cast<ObjectId>(b->GetUserData().pointer) == o.id()) return b->IsAwake();
        ADD_FAILURE() << "no body for " << o.name();
        return false;
    };
    // Box2D puts a body to sleep after half a second at rest; a block still sliding never rests.
    h.seconds(1);
    EXPECT_FALSE(awake(block("fast")));
    EXPECT_TRUE(awake(block("slow")));
    EXPECT_EQ(block("fast").position(), (Vec3{0.1f, -3.9f, 0}));
    EXPECT_TRUE(block("fast").body()->isKinematic());
}

TEST_F(BlockTest, NoSlideWhileTimeStandsStill) {
    box_Move::move = true;
    h.scene().setTimeScale(0);
    h.seconds(1);
    EXPECT_EQ(block("slow").position(), (Vec3{2, 1, 3}));
    EXPECT_EQ(h.scene().pendingTasks(), 0u);
}

TEST(BlockTriggerTest, OnlyThePlayerEnteringBlockSetsMove) {
    Harness h{HarnessOptions{.dt = kStep}};
    h.loadFixture("playfield/block_trigger.json");  // the ball starts inside "pad"
    h.frames(5);
    EXPECT_FALSE(box_Move::move);

    const Vec2 aim = h.scene().worldToScreen({4, 0, 0});
    h.move(aim.x, aim.y);
    h.press();
    h.release();
    h.seconds(2);
    EXPECT_TRUE(box_Move::move);
    EXPECT_NEAR(h.object("slider")->position().y, -1, 0.05);
}

TEST(ParticleDestroyTest, EffectIsGoneHalfASecondAfterItsFirstFrame) {
    Harness h{HarnessOptions{.dt = 0.1f}};
    h.loadFixture("playfield/effect.json");
    h.frames(5);  // first frame at 0.1 s, now 0.5 s
    EXPECT_NE(h.object("effect"), nullptr);
    h.frames(1);
    EXPECT_EQ(h.object("effect"), nullptr);
}

}  // namespace
}  // namespace smile

// Face balls: the stage table, counted hits per class, the happy face, and a real contact.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "playfield/ballMove.hpp"
#include "playfield/changeSprites.hpp"
#include "game/StoreKeys.hpp"
#include "platform/api/Components.hpp"
#include "playfield/HitPop.hpp"
#include "playfield/ReducedMotion.hpp"
#include "playfield/particleDestroy.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

// Checks two face balls, "warm" and "cool", by handing named objects straight to their contact
// handlers and comparing the touches, face, count and spawned effects that result. Most tests
// therefore need no physics step, and those that watch something over time run frames afterwards.
// Loops call SetUp again for a fresh scene, since effects left from an earlier round would add to
// the totals. The last test has its own harness and lets the physics engine deliver the contact.
class FaceBallTest : public ::testing::Test {
protected:
    Harness h;

    void SetUp() override { h.loadFixture("playfield/faces.json"); }
    /// "warm" is the ballMove face ball, "cool" the changeSprites one.
    FaceBall& face(const std::string& name) { return *h.object(name)->behaviour<FaceBall>(); }
    // Only the face's side of the contact runs; the other object's handlers are not called. No
    // time passes either, so bursts from successive touches are still there to be counted.
    void touch(const std::string& faceName, const std::string& otherName) {
        face(faceName).onContact(*h.object(otherName));
    }
    std::string shown(const std::string& name) { return h.object(name)->spriteRenderer()->shown.field; }
    std::size_t effects() { return h.all<particleDestroy>().size(); }
    std::size_t pops() { return h.all<HitPop>().size(); }
};

TEST_F(FaceBallTest, CreationShowsPresentAndPublishesNoStage) {
    for (const char* name : {"warm", "cool"}) {
        EXPECT_EQ(shown(name), "present") << name;
        EXPECT_EQ(face(name).count, 0) << name;
    }
}

TEST_F(FaceBallTest, FirstContactFromEachStartValue) {
    struct Case {
        std::int32_t touches;
        const char* other;
        std::int32_t touchesAfter;
        const char* face;
        std::int32_t count;
        std::size_t effects;
    };
    // For touchesAfter from 1 to 4 the count is 5 minus it, so 1 gives 4 and 4 gives 1. Outside
    // that range the face is "present" and the count 0. A player hit at -2 climbs only to -1 and
    // still shows no stage, yet it bursts; one at 5 drops to 4.
    const Case cases[] = {
        // A wall re-applies the start stage without an effect.
        {0, "wall", 0, "present", 0, 0},
        {1, "wall", 1, "vAngry", 4, 0},
        {2, "wall", 2, "angry", 3, 0},
        {3, "wall", 3, "cry", 2, 0},
        {4, "wall", 4, "smile", 1, 0},
        {5, "wall", 5, "present", 0, 0},
        // The player ball counts.
        {0, "player", 1, "vAngry", 4, 1},
        {3, "player", 4, "smile", 1, 1},
        {5, "player", 4, "smile", 1, 1},
        {-2, "player", -1, "present", 0, 1},
    };
    for (const Case& c : cases) {
        for (const char* name : {"warm", "cool"}) {
            SCOPED_TRACE(std::string(name) + " from " + std::to_string(c.touches) + " touched by " + c.other);
            SetUp();
            face(name).touches = c.touches;  // as a scene would give it: creation keeps it
            // A freshly loaded face shows "present" with a count of 0, so another face or count in
            // the table has to come from this contact reading touches.
            touch(name, c.other);
            EXPECT_EQ(face(name).touches, c.touchesAfter);
            EXPECT_EQ(shown(name), c.face);
            EXPECT_EQ(face(name).count, c.count);
            EXPECT_EQ(effects(), c.effects);
        }
    }
}

TEST_F(FaceBallTest, PlayerHitsWalkTheStagesAndHoldAtTheSmile) {
    // Entry 0 is the state after the first hit, when touches is already 1. The last two entries
    // repeat the smile to show that further hits neither wrap round nor go past it.
    const std::vector<std::string> faces = {"vAngry", "angry", "cry", "smile", "smile", "smile"};
    const std::vector<std::int32_t> counts = {4, 3, 2, 1, 1, 1};
    for (const char* name : {"warm", "cool"}) {
        SCOPED_TRACE(name);
        SetUp();
        for (std::size_t hit = 0; hit < faces.size(); ++hit) {
            touch(name, "player");
            EXPECT_EQ(shown(name), faces[hit]);
            EXPECT_EQ(face(name).count, counts[hit]);
            // The sixth hit has index 5, so min(6, 4) expects 4. The explicit type is needed
            // because hit + 1 and 4 have different types.
            EXPECT_EQ(face(name).touches, std::min<std::int32_t>(hit + 1, 4));
            EXPECT_EQ(effects(), hit + 1);  // every counted hit bursts, the fifth and sixth too
        }
        // Read only after the whole walk, so this requires all four to be set by the end without
        // saying which hit sets which.
        EXPECT_TRUE(face(name).mat && face(name).mat01 && face(name).mat02 && face(name).mat03);
        const Vec3 at = h.object(name)->position();
        // No frame has run, so the ball is still where it was hit and all six bursts must share
        // its position.
        for (particleDestroy* e : h.all<particleDestroy>()) EXPECT_EQ(e->object().position(), at);
    }
}

TEST_F(FaceBallTest, WallAfterAHitReappliesTheStage) {
    touch("warm", "player");
    touch("warm", "player");
    // Puts a wrong sprite up first. Without it "angry" would still be showing from the second hit,
    // and the check would pass even if the wall contact did nothing.
    h.object("warm")->spriteRenderer()->show({"other", "x"});
    touch("warm", "wall");
    EXPECT_EQ(shown("warm"), "angry");
    EXPECT_EQ(face("warm").count, 3);
    EXPECT_EQ(effects(), 2u);
}

TEST_F(FaceBallTest, BallsTaggedContactsAdvanceBallMoveOnly) {
    // Four contacts are just enough to take warm from 0 to its smile, while the same four must
    // leave cool at 0.
    for (int hit = 0; hit < 4; ++hit) {
        touch("warm", "otherBall");
        touch("cool", "otherBall");
    }
    EXPECT_EQ(shown("warm"), "smile");
    EXPECT_EQ(face("warm").count, 1);
    EXPECT_EQ(shown("cool"), "present");
    EXPECT_EQ(face("cool").count, 0);
    EXPECT_EQ(face("cool").touches, 0);
    EXPECT_EQ(effects(), 4u);  // all from warm
}

TEST_F(FaceBallTest, BallsTaggedContactBurstsChangeSpritesOnlyAtItsSmile) {
    // One stage below the smile, the contact only re-applies the face: "cry" appears, touches is
    // not raised and nothing bursts.
    face("cool").touches = 3;
    touch("cool", "otherBall");
    EXPECT_EQ(effects(), 0u);
    EXPECT_EQ(shown("cool"), "cry");

    // At 4 each of the two contacts bursts, which gives the 2 expected below, but touches stays
    // where it is.
    face("cool").touches = 4;
    touch("cool", "otherBall");
    touch("cool", "otherBall");
    EXPECT_EQ(effects(), 2u);
    EXPECT_EQ(face("cool").touches, 4);
    EXPECT_EQ(shown("cool"), "smile");
}

TEST_F(FaceBallTest, EveryHitThatLightsARingSegmentShowsAPlusOneAndNoOtherContactDoes) {
    struct Case {
        const char* face;
        std::int32_t touches;  ///< before the contact
        const char* other;
        std::size_t pops;
    };
    // A pop goes with a rise in touches to a stage from 1 to 4, not with a burst. Warm at 4 hit by
    // the player bursts without a pop, and at 7 its touches change without one.
    const Case cases[] = {
        {"warm", 0, "player", 1},
        {"warm", 3, "otherBall", 1},  // a yellow face counts other balls
        {"warm", 0, "wall", 0},
        {"warm", 4, "player", 0},     // held at the smile: bursts, lights nothing
        {"warm", 7, "player", 0},     // a start value above four comes down, lights nothing
        {"cool", 0, "player", 1},
        {"cool", 2, "otherBall", 0},  // a blue face pushed into a ball: no hit
        {"cool", 4, "otherBall", 0},  // its burst at the smile is no hit either
        {"cool", 1, "wall", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.face) + " at " + std::to_string(c.touches) + " touched by " + c.other);
        SetUp();
        face(c.face).touches = c.touches;
        touch(c.face, c.other);
        EXPECT_EQ(pops(), c.pops);
        // In rows that expect no pop this loop has nothing to visit, so the count above is what
        // tests them.
        for (HitPop* p : h.all<HitPop>()) {
            const Vec3 at = h.object(c.face)->position();
            EXPECT_EQ(p->object().position().x, at.x);
            EXPECT_GT(p->object().position().y, at.y) << "above the face";
        }
    }
}

TEST_F(FaceBallTest, APlusOnePopsUpRisesFadesAndLeaves) {
    touch("warm", "player");
    ASSERT_EQ(pops(), 1u);
    // This reference is good only while the pop lives; after the last wait the test asks for the
    // number of pops and no longer touches the object.
    Object& pop = h.all<HitPop>().front()->object();
    const SpriteRenderer& sprite = *pop.spriteRenderer();
    const float startY = pop.position().y;
    h.frames(1);
    EXPECT_LT(sprite.size.x, 1.2f) << "it pops up from smaller";
    // The waits sample successive phases: still growing after one frame, full size and opaque just
    // past 0.2 s, higher and fading just past 0.5 s, gone just past 0.8 s.
    h.seconds(0.2);
    EXPECT_FLOAT_EQ(sprite.size.x, 1.2f);
    EXPECT_EQ(sprite.tint.a, 255);
    const float midY = pop.position().y;
    EXPECT_GT(midY, startY);
    h.seconds(0.3);
    EXPECT_GT(pop.position().y, midY);
    EXPECT_LT(sprite.tint.a, 255) << "fading";
    h.seconds(0.3);
    EXPECT_EQ(pops(), 0u) << "gone after its lifetime";
}

// Reduced motion: the burst of a hit runs for a part of its time at a part of its speed and goes
// sooner; the "+1" only fades where it appeared, at its full size. Off, both are as they were.
TEST_F(FaceBallTest, ReducedMotionShortensTheBurstAndHoldsThePlusOneStill) {
    for (bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        SetUp();
        // Written in both rounds and before the touch, so the burst and the pop are created with
        // the setting already in place.
        h.settings().set(kReducedMotionKey, reduced ? 1 : 0);
        touch("warm", "player");
        ASSERT_EQ(effects(), 1u);
        ASSERT_EQ(pops(), 1u);
        // A copy, taken before any frame runs, keeps the starting lifetime and speed. A reference
        // would end up comparing the emitter with itself once the first frame has scaled it.
        const ParticleEmitter template_ = *h.all<particleDestroy>().front()->object().particles();
        Object& pop = h.all<HitPop>().front()->object();
        const float startY = pop.position().y;
        h.frames(1);
        const ParticleEmitter& burst = *h.all<particleDestroy>().front()->object().particles();
        const float share = reduced ? kReducedBurstShare : 1.0f;
        EXPECT_FLOAT_EQ(burst.lifetime, template_.lifetime * share);
        EXPECT_FLOAT_EQ(burst.speed, template_.speed * share);
        h.seconds(0.3);
        EXPECT_EQ(effects(), reduced ? 0u : 1u) << "a shortened burst is gone by 0.3 s";
        // One comparison serves both rounds: the height must be unchanged when reduced is true and
        // must differ when it is false.
        EXPECT_EQ(pop.position().y == startY, reduced) << "the +1 rises only with full motion";
        EXPECT_EQ(pop.spriteRenderer()->size.x == 1.2f, true);
        h.seconds(0.3);
        EXPECT_EQ(effects(), 0u);
    }
}

TEST_F(FaceBallTest, AllShowsHappyAndFreezesOnlyItsOwnClass) {
    h.object("warm")->body()->setVelocity({1, 0});
    h.object("cool")->body()->setVelocity({1, 0});
    // The flag belongs to the class, not to one ball, so setting it must reach warm through its
    // own frame update and leave cool moving freely.
    ballMove::all = true;
    h.frames(2);
    EXPECT_EQ(shown("warm"), "happy");
    EXPECT_TRUE(h.object("warm")->body()->isKinematic());
    EXPECT_EQ(h.object("warm")->body()->velocity().x, 0);
    EXPECT_EQ(shown("cool"), "present");
    EXPECT_FALSE(h.object("cool")->body()->isKinematic());
    EXPECT_FLOAT_EQ(h.object("cool")->body()->linearDrag(), 0.8f);  // every frame, won or not

    changeSprites::all = true;
    h.frames(1);
    EXPECT_EQ(shown("cool"), "happy");

    // Each class clears its own flag at creation.
    SetUp();
    // Both flags were left true above, so false here can only come from loading the scene again.
    // Being static, they would otherwise outlive it and carry a win into the next test.
    EXPECT_FALSE(ballMove::all);
    EXPECT_FALSE(changeSprites::all);
}

TEST(FaceBallContactTest, APhysicsContactWithThePlayerCountsAndBurstsAtTheBall) {
    Harness h;
    h.loadFixture("playfield/face_meets_player.json");  // touches 2, overlapping the player
    // The balls overlap from the start, so no throw is needed. Three frames must still add a
    // single hit, taking touches from 2 to 3 with one burst.
    h.frames(3);
    const Object& warm = *h.object("warm");
    EXPECT_EQ(warm.behaviour<ballMove>()->touches, 3);
    EXPECT_EQ(warm.spriteRenderer()->shown.field, "cry");
    ASSERT_EQ(h.all<particleDestroy>().size(), 1u);
}

}  // namespace
}  // namespace smile

// Goals on the field: each face ball the level tests carries a ring that fills with its counted
// hits; every other face ball carries the "not tested" ring.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LevelTestSupport.hpp"

namespace smile::test {
namespace {

std::string ringOf(Harness& h, const std::string& ball) {
    Object* o = h.object(ball);
    EXPECT_NE(o, nullptr) << ball;
    return o && o->spriteRenderer() ? o->spriteRenderer()->overlay.field : "";
}

TEST(GoalRings, TestedBallsCarryAFillingRingAndTheOthersTheNotTestedOne) {
    struct Case {
        const char* scene;
        std::vector<const char*> tested;
    };
    const Case cases[] = {
        {"level00", {"f0", "f1", "f2"}},                    // three-ball group
        {"level05", {"f0", "f1", "f2", "f3"}},              // four-ball group
        {"level08", {"f0", "f1", "f2", "f3", "f4"}},        // five-ball group
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        Harness h;
        loadSixFaces(h, c.scene);
        h.frames(1);
        for (const char* ball : {"f0", "f1", "f2", "f3", "f4", "f5", "blue"}) {
            const bool tested = std::find(c.tested.begin(), c.tested.end(), std::string(ball)) != c.tested.end();
            EXPECT_EQ(ringOf(h, ball), tested ? "ring" : "notTested") << ball;
            EXPECT_FLOAT_EQ(h.object(ball)->spriteRenderer()->overlayScale, 1.5f);
        }
    }
}

TEST(GoalRings, TheRingFollowsTouchesHitByHitAndStaysFullAfterTheFourth) {
    Harness h;
    loadSixFaces(h, "level00");
    h.frames(1);
    Object* player = h.scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    ballMove* ball = h.behaviour<ballMove>("f0");
    const char* want[] = {"ring01", "ring02", "ring03", "ring04", "ring04"};
    for (int hit = 0; hit < 5; ++hit) {
        ball->onContact(*player);
        h.frames(1);
        EXPECT_EQ(ringOf(h, "f0"), want[hit]) << "after hit " << hit + 1 << ", touches " << ball->touches;
        EXPECT_EQ(ringOf(h, "f1"), "ring") << "another ball's ring stays";
    }

    // A scene's start value counts like hits: the ring shows it before any contact.
    Harness started;
    started.loadFile(LevelFixtureFiles::as("six_faces.json", "level00", R"("particleEffects": "hitBurst"}}},)",
                                           R"("particleEffects": "hitBurst", "touches": 2}}},)"));
    started.frames(1);
    EXPECT_EQ(ringOf(started, "f0"), "ring02");
}

TEST(GoalRings, AFaceBallOutsideAnyLevelIsNotTested) {
    Harness h;
    loadSixFaces(h, "sandbox_faces");
    h.frames(1);
    for (const char* ball : {"f0", "f3", "blue"}) EXPECT_EQ(ringOf(h, ball), "notTested") << ball;
}

}  // namespace
}  // namespace smile::test

// The first level's hint: a hand drags from the player ball until the level's first press,
// only for a player who has never won a level, and never while the game is frozen.

#include <gtest/gtest.h>

#include "playfield/DragBall.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

constexpr const char* kHand = "hintHand";

TEST(FirstShotHint, DragsFromTheBallUntilTheFirstPressOnly) {
    Harness h;
    h.open("level00");
    h.frames(5);
    const DrawEntry* early = h.draw(kHand);
    ASSERT_NE(early, nullptr) << "a first-time player sees the hand";
    EXPECT_EQ(h.countDraws(kHand), 1);
    const Rect first = early->rect;
    h.frames(40);
    ASSERT_NE(h.draw(kHand), nullptr);
    EXPECT_NE(h.draw(kHand)->rect.x, first.x) << "the hand moves";

    const std::int32_t budget = DragBall::chance;
    h.move(200, 600);
    h.press();
    h.frames(1);
    EXPECT_EQ(h.draw(kHand), nullptr) << "gone with the first press";
    h.release();
    h.frames(200);
    EXPECT_EQ(h.draw(kHand), nullptr) << "and stays gone";
    EXPECT_EQ(DragBall::chance, budget - 1) << "the hint takes no part in the shot";
}

TEST(FirstShotHint, IsNotShownToAPlayerWhoHasWonOrWhileTheGameIsFrozen) {
    {
        Harness h;
        h.store().set(kSavedLevelKey, 1);
        h.open("level00");
        h.frames(30);
        EXPECT_EQ(h.draw(kHand), nullptr);
    }
    Harness h;
    h.open("level00");
    h.frames(3);
    ASSERT_NE(h.draw(kHand), nullptr);
    h.key("escape", true);  // the exit dialog freezes the game
    h.frames(2);
    EXPECT_EQ(h.draw(kHand), nullptr);
}

}  // namespace
}  // namespace smile

#include <gtest/gtest.h>

#include "frontend/levelSelection.hpp"
#include "level/gameMnanger.hpp"
#include "playfield/ballMove.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

void clickDrawn(Harness& h, const std::string& field) {
    const DrawEntry* d = h.draw(field);
    ASSERT_NE(d, nullptr) << field << " not drawn in " << h.scene().name();
    h.click(d->rect);
    h.frames(1);
}

// The whole road of a first level: menu, selection, loading screen, level 1, a win, and back to
// the selection with level 2 open. The win is brought about by putting level 1's face balls at
// their last stage and tapping the player ball, so the road does not hang on one shot's physics.
TEST(Road, FromTheMenuThroughAWinOfLevelOneToTheSelectionWithLevelTwoOpen) {
    Harness h;
    h.open("Main_Menu");
    h.frames(1);

    clickDrawn(h, "play");
    ASSERT_EQ(h.scene().name(), "levelSelection");
    EXPECT_EQ(h.store().get(kSavedLevelKey), 0);
    EXPECT_EQ(h.countDraws("level01"), 1);
    EXPECT_EQ(h.countDraws("level02"), 0);

    clickDrawn(h, "level01");
    EXPECT_EQ(levelSelection::levelLoadNumber, 1);
    ASSERT_EQ(h.scene().name(), "loadLevels");
    h.frames(1);
    ASSERT_EQ(h.scene().name(), "level00");
    h.frames(1);
    EXPECT_EQ(gameMnanger::levelnum, 1);

    for (const char* face : {"face1", "face2", "face3"}) {
        ballMove* b = h.behaviour<ballMove>(face);
        ASSERT_NE(b, nullptr) << face;
        b->count = 1;
    }
    Object* player = h.scene().findWithTag("Player");
    ASSERT_NE(player, nullptr);
    const Vec2 at = h.scene().worldToScreen(player->position());
    h.click(at.x, at.y);  // a press on the ball itself: play has begun, the aim has no length

    constexpr int kWinPanelWithin = 60 * 10;  // frames; the panel shows 6.5 s after the win
    for (int n = 0; n < kWinPanelWithin && !h.draw("next"); ++n) h.frames(1);
    ASSERT_NE(h.draw("next"), nullptr) << "no win panel";
    EXPECT_TRUE(gameMnanger::gameEnd);
    EXPECT_GT(h.engine().gameTime(), 6.0);
    h.frames(2);  // the manager raises the stored progress from the frame after the panel
    EXPECT_EQ(h.store().get(kSavedLevelKey), 1);

    clickDrawn(h, "next");
    ASSERT_EQ(h.scene().name(), "levelSelection");
    auto* selection = h.behaviour<levelSelection>("levelSelection");
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(levelSelection::savedLevel, 1);
    EXPECT_TRUE(selection->isUnlocked(2));
    EXPECT_FALSE(selection->isUnlocked(3));
    EXPECT_EQ(h.countDraws("level02"), 1);
    EXPECT_EQ(h.countDraws("levelLocked"), 10);
}

}  // namespace
}  // namespace smile

/*
 * Checks the hand-made level scenes by structure and by play. kLevels pairs each scene with shots
 * that win it; one test looks up the objects and balls the level depends on, another fires the
 * shots and follows the win to the stored progress. The last test wastes every shot of level05 and
 * follows the loss through restart and the loading screen.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/SceneCatalogue.hpp"
#include "level/BallGroups.hpp"
#include "playfield/Destroyer.hpp"
#include "LevelTestSupport.hpp"

namespace smile::test {
namespace {

struct Shot {
    float x, y;  ///< pointer, pixels at 1280x720
};

// The shots are played in order, since each aim assumes the positions left by the shots before it.
struct LevelCase {
    const char* scene;
    std::vector<Shot> shots;  ///< a winning sequence, each shot given 2.5 s to settle
};

// One winning sequence per hand-made level scene (fixtures: the shipped levels are generated and
// proved by their own solutions), found by trying aims shot by shot.
const LevelCase kLevels[] = {
    {"level00", {{1000.0f, 360.0f}, {801.2f, 630.6f}, {818.0f, 202.2f}}},
    {"level05", {{916.2f, 233.1f}, {665.0f, 652.0f}, {75.8f, 612.9f}, {906.1f, 607.8f}}},
    {"level08", {{916.0f, 222.5f}, {1143.9f, 360.3f}, {817.4f, 546.6f}, {181.2f, 167.9f}}},
};

// The 2.5 s of settling time at 60 frames a second.
constexpr int kSettleFrames = 150;

TEST(LevelScenes, EachHoldsTheFurnitureAndTheBallsItsGroupTests) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.scene);
        Harness h;
        h.loadFixture(std::string("level/scenes/") + c.scene + ".json");
        EXPECT_EQ(h.all<gameMnanger>().size(), 1u);
        EXPECT_EQ(h.all<pauseButton>().size(), 1u);
        EXPECT_EQ(h.all<DragBall>().size(), 1u);
        Object* player = h.scene().findWithTag("Player");
        ASSERT_NE(player, nullptr);
        EXPECT_NE(player->behaviour<DragBall>(), nullptr);
        EXPECT_NE(player->body(), nullptr);

        const gameMnanger* manager = h.all<gameMnanger>().front();
        // The level's group decides how many balls count; only that many leading ids must lead to
        // a ballMove, and further ids are allowed.
        const std::size_t tested = BallGroups::testedBalls(*BallGroups::ofLevel(*levelNumberFromScene(c.scene)));
        ASSERT_GE(manager->balls.ids.size(), tested);
        for (std::size_t n = 0; n < tested; ++n) {
            Object* ball = h.scene().find(manager->balls.ids[n]);
            ASSERT_NE(ball, nullptr) << n;
            EXPECT_NE(ball->behaviour<ballMove>(), nullptr) << ball->name();
        }
    }
}

TEST(LevelScenes, EachIsWonByItsShotsWithinItsBudget) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(c.scene);
        Harness h;
        h.loadFixture(std::string("level/scenes/") + c.scene + ".json");
        const std::int32_t budget = DragBall::chance;
        // Fails early if the sequence needs more shots than the level grants.
        ASSERT_LE(static_cast<std::int32_t>(c.shots.size()), budget);
        h.frames(1);
        for (const Shot& s : c.shots) {
            h.click(s.x, s.y);
            h.frames(kSettleFrames - 1);
        }
        EXPECT_TRUE(gameMnanger::gameOver);
        // gameOver is set as soon as the level is decided, while gameEnd, which brings up the
        // panel, follows later and has to be waited for.
        ASSERT_GT(runUntil(h, [] { return gameMnanger::gameEnd; }), 0);
        h.frames(1);
        // Counted from 1, so winning level00 stores 1.
        const std::int32_t level = *levelNumberFromScene(c.scene);
        EXPECT_EQ(h.store().get(kSavedLevelKey), level);
        EXPECT_EQ(h.store().get(kTotalScoreKey), Destroyer::star * 100);
    }
}

TEST(LevelScenes, SpendingTheBudgetWithoutHitsLosesAndRestartComesBackToTheSameLevel) {
    Harness h;
    h.loadFixture("level/scenes/level05.json");
    h.frames(1);
    // Tapping the ball itself spends a shot without hitting a face, so the loop ends with the
    // budget at 0 and the level unsolved.
    while (DragBall::chance > 0) {
        tapPlayer(h);
        h.frames(10);
    }
    ASSERT_GT(runUntil(h, [] { return gameMnanger::gameLooses; }), 0);
    clickDrawn(h, "restart");
    h.frames(1);
    ASSERT_EQ(h.scene().name(), "loadLevels");
    // Restart passes through loadLevels first, so the level's name returns only some frames later.
    ASSERT_GT(runUntil(h, [&h] { return h.scene().name() == "level05"; }, 10), 0);
    EXPECT_FALSE(gameMnanger::gameLooses) << "the level starts afresh";
    EXPECT_EQ(h.scene().timeScale(), 1.0f);
}

}  // namespace
}  // namespace smile::test

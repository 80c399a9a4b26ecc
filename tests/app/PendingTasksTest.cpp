// Delayed tasks stay bounded however long a level sits out of shots, lost or paused (the soak
// runs this for hours; here are the few minutes that showed a task piling up every frame).

#include <gtest/gtest.h>

#include "level/gameMnanger.hpp"
#include "playfield/DragBall.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;

constexpr int kFramesPerSecond = 60;
constexpr int kOutOfShotsSeconds = 5;  // DragBall::end turns 2 this long after the last shot
constexpr int kLosePanelSeconds = 2;   // the lose panel shows this long after that
constexpr std::size_t kLevelsOwnTasks = 20;
// While the clock runs, the ball starts an out-of-shots task every frame (each lives 5 s) and,
// once play has ended, the manager a lose-panel task every frame (each lives 2 s).
constexpr std::size_t kMostTasksWhileRunning =
    (kOutOfShotsSeconds + kLosePanelSeconds) * kFramesPerSecond + kLevelsOwnTasks;
constexpr int kPausedMinutes = 3;

TEST(PendingTasks, PausedLevelOutOfShotsAddsNoTaskPerFrameAndStillEndsPlayOnResume) {
    Harness h;
    h.open("level00");
    h.frames(1);
    DragBall::chance = 0;  // every shot spent
    h.frames(kFramesPerSecond);
    const std::size_t running = h.scene().pendingTasks();
    EXPECT_LE(running, kMostTasksWhileRunning);

    h.key("escape", true);  // the exit dialog stops the clock
    h.frames(2);
    h.key("escape", false);
    ASSERT_EQ(h.scene().timeScale(), 0);
    const std::size_t paused = h.scene().pendingTasks();
    h.frames(kPausedMinutes * 60 * kFramesPerSecond);
    EXPECT_LE(h.scene().pendingTasks(), paused + 1) << "tasks piled up while the clock stood still";
    EXPECT_NE(DragBall::end, 2) << "nothing falls due while paused";

    const DrawEntry* no = h.draw("no");
    ASSERT_NE(no, nullptr);
    h.click(no->rect);
    ASSERT_EQ(h.scene().timeScale(), 1);
    h.frames(kOutOfShotsSeconds * kFramesPerSecond);
    EXPECT_EQ(DragBall::end, 2) << "out of shots still ends play once the clock runs";
    h.frames(kOutOfShotsSeconds * kFramesPerSecond);
    EXPECT_LE(h.scene().pendingTasks(), kMostTasksWhileRunning);
}

TEST(PendingTasks, LostLevelLeftOnItsPanelStaysBounded) {
    Harness h;
    h.open("level00");
    h.frames(1);
    DragBall::chance = 0;
    constexpr int kSitMinutes = 10;
    std::size_t most = 0;
    for (int f = 0; f < kSitMinutes * 60 * kFramesPerSecond; ++f) {
        h.frames(1);
        most = std::max(most, h.scene().pendingTasks());
    }
    EXPECT_TRUE(gameMnanger::gameLooses) << "the lose panel is up";
    EXPECT_LE(most, kMostTasksWhileRunning);
}

}  // namespace
}  // namespace smile

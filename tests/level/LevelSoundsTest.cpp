// Which game events start which sounds, heard through a capturing output: the shot in the
// frame of its release and louder for a longer pull, stars, sliding blocks, pause and resume,
// the lose sound once, the menus' and the levels' music, and silence with the switch off.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/SceneCatalogue.hpp"
#include "playfield/box_Move.hpp"
#include "LevelTestSupport.hpp"
#include "../support/SoundCapture.hpp"

namespace smile::test {
namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

class LevelSoundsTest : public ::testing::Test {
protected:
    SoundCapture out;
    Harness h{HarnessOptions{.dt = kStep, .sound = &out}};

    std::vector<std::string> started() { return h.engine().sound().takeStarted(); }
    /// Aims from the fixture's player at world point (x, 0) and releases there, in one frame.
    void shootAt(float x) {
        const Vec2 px = h.scene().worldToScreen({x, 0, 0});
        h.click(px.x, px.y);
    }
};

TEST_F(LevelSoundsTest, TheShotSoundsInTheFrameOfItsReleaseLouderForALongerPull) {
    h.loadFixture("playfield/shot.json");
    h.frames(1);
    shootAt(3);
    EXPECT_EQ(started(), std::vector<std::string>{"shot"});
    h.frames(20);
    shootAt(-15);
    EXPECT_EQ(started(), std::vector<std::string>{"shot"});
    ASSERT_EQ(out.played.size(), 2u);
    EXPECT_LT(out.played[0].volume, out.played[1].volume);
    EXPECT_EQ(out.played[1].volume, 1.0f) << "a pull across the screen is a full-strength shot";

    // A tap on the ball itself spends a shot and moves nothing: no sound.
    h.frames(60);
    tapPlayer(h);
    EXPECT_TRUE(started().empty());
}

TEST_F(LevelSoundsTest, WithTheSoundSwitchOffNothingStarts) {
    h.settings().set(Sound::kSoundKey, 0);
    h.loadFixture("playfield/shot.json");
    h.frames(1);
    shootAt(3);
    h.loadFixture("playfield/stars.json");
    h.frames(3);
    EXPECT_TRUE(started().empty());
    EXPECT_TRUE(out.played.empty());
}

TEST_F(LevelSoundsTest, EachStarAndEachSlidingBlockSoundsOnce) {
    h.loadFixture("playfield/stars.json");
    h.frames(3);
    EXPECT_EQ(started(), (std::vector<std::string>{"star", "star"}));

    h.loadFixture("playfield/blocks.json");
    box_Move::move = true;
    h.frames(1);
    EXPECT_EQ(started(), (std::vector<std::string>{"slide", "slide"})) << "one for each of the two blocks";
    h.frames(50);
    EXPECT_TRUE(started().empty()) << "the slide steps that follow are silent";
}

TEST_F(LevelSoundsTest, PauseAndResumeSoundWhileTheLevelsSoundsStopAndTheMusicPlaysOn) {
    loadSixFaces(h, "level00");
    EXPECT_EQ(h.engine().sound().currentMusic(), kLevelMusic);
    h.frames(1);
    started();
    // The icon's release is a release for the ball too, but a tap on a button fires nothing.
    clickDrawn(h, "pauseIcon");
    EXPECT_EQ(started(), (std::vector<std::string>{"pause"}));
    EXPECT_EQ(out.played.back().group, SoundGroup::Interface);
    EXPECT_EQ(out.stopped, std::vector<SoundGroup>{SoundGroup::Level});
    h.frames(30);
    clickDrawn(h, "resume");
    EXPECT_EQ(started().back(), "resume");
    EXPECT_EQ(out.music, std::vector<std::string>{kLevelMusic}) << "pause and time scale leave the music alone";

    // Escape held opens the exit dialog, with one pause sound however long it is held; "no"
    // resumes.
    h.key("escape", true);
    h.frames(5);
    h.key("escape", false);
    EXPECT_EQ(started(), std::vector<std::string>{"pause"});
    h.frames(1);
    clickDrawn(h, "no");
    EXPECT_EQ(started().back(), "resume");
}

TEST_F(LevelSoundsTest, ALostLevelSoundsItsLoseOnce) {
    loadSixFaces(h, "level00");
    h.frames(1);
    while (DragBall::chance > 0) {
        tapPlayer(h);
        h.frames(5);
    }
    h.seconds(10);
    const std::vector<std::string> names = started();
    EXPECT_EQ(std::count(names.begin(), names.end(), "lose"), 1);
    EXPECT_TRUE(gameMnanger::gameLooses);
}

TEST_F(LevelSoundsTest, MenusShareOneLoopAndALevelHasTheOther) {
    h.open("Main_Menu");
    h.open("levelSelection");
    h.frames(1);
    clickDrawn(h, "nextArrow");
    EXPECT_EQ(started(), std::vector<std::string>{"page"});
    h.frames(1);  // the arrows follow the page on the next frame
    clickDrawn(h, "backArrow");
    h.frames(1);
    clickDrawn(h, "levelLocked");
    EXPECT_EQ(started(), std::vector<std::string>{"page"}) << "a locked level's mark is silent";
    clickDrawn(h, "backButton");
    EXPECT_EQ(started(), std::vector<std::string>{"tap"});
    h.open("setting");
    h.open("store");
    EXPECT_EQ(out.music, std::vector<std::string>{kMenuMusic}) << "one loop goes on across the menus";
    loadSixFaces(h, "level00");
    EXPECT_EQ(out.music, (std::vector<std::string>{kMenuMusic, kLevelMusic}));
}

}  // namespace
}  // namespace smile::test

// The sound service's own rules: the switches, one music loop, the cap on starts of one sound,
// and the level's sounds stopping at a pause.

#include <gtest/gtest.h>

#include "platform/Sound.hpp"
#include "platform/Store.hpp"
#include "../support/SoundCapture.hpp"

namespace smile {
namespace {

using test::SoundCapture;

constexpr float kRunning = 1, kPaused = 0;

TEST(Sound, SwitchesAreOnUnlessSetToZero) {
    struct Case {
        std::optional<int> stored;
        bool on;
    };
    for (const Case c : {Case{std::nullopt, true}, Case{0, false}, Case{1, true}, Case{7, true}}) {
        MemoryStore settings;
        if (c.stored) {
            settings.set(Sound::kSoundKey, *c.stored);
            settings.set(Sound::kMusicKey, *c.stored);
        }
        SoundCapture out;
        Sound sound(&settings, &out);
        EXPECT_EQ(sound.effectsOn(), c.on) << c.stored.value_or(-1);
        EXPECT_EQ(sound.musicOn(), c.on) << c.stored.value_or(-1);
        sound.play("shot");
        sound.music("music_menu");
        EXPECT_EQ(out.played.size(), c.on ? 1u : 0u);
        EXPECT_EQ(out.music, c.on ? std::vector<std::string>{"music_menu"} : std::vector<std::string>{});
        EXPECT_EQ(sound.takeStarted().size(), c.on ? 1u : 0u) << "a silenced sound is not started";
        EXPECT_EQ(sound.currentMusic(), "music_menu") << "the loop is chosen even while it is not heard";
    }
}

TEST(Sound, TurningASwitchAppliesAtTheEndOfTheFrame) {
    MemoryStore settings;
    SoundCapture out;
    Sound sound(&settings, &out);
    sound.music("music_level");
    settings.set(Sound::kMusicKey, 0);
    settings.set(Sound::kSoundKey, 0);
    sound.endFrame(kRunning);
    EXPECT_EQ(out.music, (std::vector<std::string>{"music_level", ""}));
    EXPECT_EQ(out.stopped, (std::vector<SoundGroup>{SoundGroup::Level, SoundGroup::Interface}));
    sound.play("tap", 1, SoundGroup::Interface);
    EXPECT_TRUE(out.played.empty());

    settings.set(Sound::kMusicKey, 1);
    sound.endFrame(kRunning);
    EXPECT_EQ(out.music.back(), "music_level") << "the chosen loop comes back";
    sound.endFrame(kRunning);
    EXPECT_EQ(out.music.size(), 3u) << "an unchanged switch does nothing";
}

TEST(Sound, AskingForThePlayingLoopAgainLetsItPlayOn) {
    SoundCapture out;
    Sound sound(nullptr, &out);
    for (const char* loop : {"music_menu", "music_menu", "music_level", "music_menu", "music_menu"}) sound.music(loop);
    sound.stopMusic();
    EXPECT_EQ(out.music, (std::vector<std::string>{"music_menu", "music_level", "music_menu", ""}));
}

TEST(Sound, OneSoundStartsAtMostThreeTimesAFrame) {
    SoundCapture out;
    Sound sound(nullptr, &out);
    for (int i = 0; i < 10; ++i) sound.play("hit1");
    sound.play("hit2");
    EXPECT_EQ(sound.takeStarted(), (std::vector<std::string>{"hit1", "hit1", "hit1", "hit2"}));
    sound.endFrame(kRunning);
    sound.play("hit1");
    EXPECT_EQ(sound.takeStarted(), (std::vector<std::string>{"hit1"})) << "the next frame may start it again";
    EXPECT_EQ(out.played.size(), 5u);
    EXPECT_TRUE(sound.takeStarted().empty()) << "taken names are gone";
}

TEST(Sound, VolumeIsClampedAndEmptyNamesAreNothing) {
    SoundCapture out;
    Sound sound(nullptr, &out);
    sound.play("shot", 3.5f);
    sound.play("shot", -1.0f);
    sound.play("");
    ASSERT_EQ(out.played.size(), 2u);
    EXPECT_EQ(out.played[0].volume, 1.0f);
    EXPECT_EQ(out.played[1].volume, 0.0f);
}

TEST(Sound, APauseStopsTheLevelsSoundsOnceAndLeavesTheMusic) {
    SoundCapture out;
    Sound sound(nullptr, &out);
    sound.music("music_level");
    sound.play("shot");
    sound.endFrame(kRunning);
    EXPECT_TRUE(out.stopped.empty());
    sound.play("pause", 1, SoundGroup::Interface);
    sound.endFrame(kPaused);
    sound.endFrame(kPaused);
    EXPECT_EQ(out.stopped, std::vector<SoundGroup>{SoundGroup::Level}) << "interface sounds and music go on";
    EXPECT_EQ(out.music, std::vector<std::string>{"music_level"});
    sound.endFrame(kRunning);
    sound.endFrame(kPaused);
    EXPECT_EQ(out.stopped.size(), 2u) << "a second pause stops them again";
}

TEST(Sound, AServiceThatDoesNotRecordKeepsNoNames) {
    SoundCapture out;
    Sound sound(nullptr, &out, false);
    sound.play("shot");
    EXPECT_EQ(out.played.size(), 1u);
    EXPECT_TRUE(sound.takeStarted().empty());
}

TEST(Sound, AnOutputGivenLaterPicksUpTheChosenLoop) {
    MemoryStore settings;
    Sound sound(&settings);
    sound.music("music_menu");
    sound.play("tap");
    SoundCapture out;
    sound.setOutput(&out);
    EXPECT_EQ(out.music, std::vector<std::string>{"music_menu"});
    EXPECT_TRUE(out.played.empty()) << "effects already over are not replayed";

    settings.set(Sound::kMusicKey, 0);
    Sound silent(&settings);
    silent.music("music_menu");
    SoundCapture quiet;
    silent.setOutput(&quiet);
    EXPECT_TRUE(quiet.music.empty());
}

}  // namespace
}  // namespace smile

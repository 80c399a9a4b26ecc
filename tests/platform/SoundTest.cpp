// The sound service's own rules: the switches, one music loop, the cap on starts of one sound,
// and the level's sounds stopping at a pause.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/engine/Log.hpp"
#include "platform/api/Sound.hpp"
#include "platform/engine/SqliteStore.hpp"
#include "platform/api/Store.hpp"
#include "../support/SoundCapture.hpp"

namespace smile {
namespace {

using test::SoundCapture;

// Passed to endFrame: at 0 the level's sounds are stopped, at 1 they go on.
constexpr float kRunning = 1, kPaused = 0;

TEST(Sound, SwitchesAreOnUnlessSetToZero) {
    struct Case {
        // Empty means the key was never written, which counts as on, as does any number but 0. The
        // -1 in the messages below only labels that case.
        std::optional<int> stored;
        bool on;
    };
    for (const Case c : {Case{std::nullopt, true}, Case{0, false}, Case{1, true}, Case{7, true}}) {
        MemoryStore settings;
        // Both switches are written before Sound is built, so this checks what it reads at the
        // start, not what it notices later.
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
    // The writes above have no effect by themselves; this call compares the switches with their
    // last state, stops the loop and silences the level group.
    sound.endFrame(kRunning);
    EXPECT_EQ(out.music, (std::vector<std::string>{"music_level", ""}));
    EXPECT_EQ(out.stopped, (std::vector<SoundGroup>{SoundGroup::Level}))
        << "the level's sounds stop; a tap that confirmed the switch plays out";
    // Interface sounds already playing were spared, but a new one is refused like any other while
    // the switch is off.
    sound.play("tap", 1, SoundGroup::Interface);
    EXPECT_TRUE(out.played.empty());

    settings.set(Sound::kMusicKey, 1);
    sound.endFrame(kRunning);
    EXPECT_EQ(out.music.back(), "music_level") << "the chosen loop comes back";
    // The music log had three entries after the previous call: start, stop, start again. A loop
    // restarted on each frame would add a fourth.
    sound.endFrame(kRunning);
    EXPECT_EQ(out.music.size(), 3u) << "an unchanged switch does nothing";
}

/// A store that cannot say whether it changed: read afresh every frame.
class NoRevisionStore : public IntStore {
public:
    bool has(const std::string& key) const override { return inner.has(key); }
    std::int32_t get(const std::string& key) const override { return inner.get(key); }
    void set(const std::string& key, std::int32_t value) override { inner.set(key, value); }
    void erase(const std::string& key) override { inner.erase(key); }
    std::map<std::string, std::int32_t> all() const override { return inner.all(); }
    MemoryStore inner;
};

TEST(Sound, ASwitchTurnedInAnyKindOfSettingsStoreIsNoticedAtTheFrameEnd) {
    const auto dir = std::filesystem::temp_directory_path() / ("smile-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Log log;
    auto sqlite = SqliteStore::open((dir / "progress.db").string(), log);
    ASSERT_TRUE(sqlite);
    MemoryStore memory;
    NoRevisionStore blind;
    // The casts give the list one element type, which the loop needs to deduce it. Each store must
    // pass the same steps, whether or not it can tell that it changed.
    for (IntStore* settings : {static_cast<IntStore*>(&memory), static_cast<IntStore*>(&blind), &(*sqlite)->settings()}) {
        SoundCapture out;
        Sound sound(settings, &out);
        sound.music("music_level");
        for (int frame = 0; frame < 3; ++frame) sound.endFrame(kRunning);
        // The key was missing, which already meant on, so the store changes but the switch does
        // not. The loop must not be restarted: the log stays at one entry.
        settings->set(Sound::kMusicKey, 1);  // a write that changes nothing
        sound.endFrame(kRunning);
        EXPECT_EQ(out.music.size(), 1u);
        settings->set(Sound::kMusicKey, 0);
        sound.endFrame(kRunning);
        EXPECT_EQ(out.music.back(), "");
        settings->set(Sound::kSoundKey, 0);
        sound.endFrame(kRunning);
        EXPECT_EQ(out.stopped, (std::vector<SoundGroup>{SoundGroup::Level}));
        settings->set(Sound::kMusicKey, 1);
        settings->set(Sound::kSoundKey, 1);
        sound.endFrame(kRunning);
        EXPECT_EQ(out.music.back(), "music_level");
        sound.play("tap", 1, SoundGroup::Interface);
        EXPECT_EQ(out.played.size(), 1u);
    }
    // Through the arrow this resets the pointer held inside, closing the database before its
    // directory is removed. The Sound objects that used its settings ended with the loop.
    sqlite->reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

TEST(Sound, AskingForThePlayingLoopAgainLetsItPlayOn) {
    SoundCapture out;
    Sound sound(nullptr, &out);
    // With no settings store both switches count as on. Five requests give three starts, since
    // each repeat of the current loop is dropped.
    for (const char* loop : {"music_menu", "music_menu", "music_level", "music_menu", "music_menu"}) sound.music(loop);
    sound.stopMusic();
    EXPECT_EQ(out.music, (std::vector<std::string>{"music_menu", "music_level", "music_menu", ""}));
}

TEST(Sound, OneSoundStartsAtMostThreeTimesAFrame) {
    SoundCapture out;
    Sound sound(nullptr, &out);
    // Ten requests, three starts. "hit2" has its own count, so it still starts in the same frame.
    for (int i = 0; i < 10; ++i) sound.play("hit1");
    sound.play("hit2");
    EXPECT_EQ(sound.takeStarted(), (std::vector<std::string>{"hit1", "hit1", "hit1", "hit2"}));
    sound.endFrame(kRunning);
    sound.play("hit1");
    EXPECT_EQ(sound.takeStarted(), (std::vector<std::string>{"hit1"})) << "the next frame may start it again";
    // Three of "hit1", one of "hit2", then one more "hit1" after endFrame cleared the counts: the
    // cap limits what reaches the output, not just the list of names.
    EXPECT_EQ(out.played.size(), 5u);
    EXPECT_TRUE(sound.takeStarted().empty()) << "taken names are gone";
}

TEST(Sound, VolumeIsClampedAndEmptyNamesAreNothing) {
    SoundCapture out;
    Sound sound(nullptr, &out);
    sound.play("shot", 3.5f);
    sound.play("shot", -1.0f);
    sound.play("");
    // Volumes are brought into 0 to 1: 3.5 becomes 1 and -1 becomes 0. A sound at volume 0 is
    // still sent to the output.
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
    // Only the step from running to paused stops the sounds; the next paused frame does nothing,
    // so the log holds one entry. A running frame in between makes the following pause count anew.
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
    // The last argument turns off the list behind takeStarted, which would otherwise grow if
    // nobody took the names. The output still gets the sound.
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
    // The loop chosen earlier was remembered and starts now; the tap was not kept.
    sound.setOutput(&out);
    EXPECT_EQ(out.music, std::vector<std::string>{"music_menu"});
    EXPECT_TRUE(out.played.empty()) << "effects already over are not replayed";

    settings.set(Sound::kMusicKey, 0);
    // Built after the switch was turned off, so it reads music as off from the start and setOutput
    // has nothing to begin.
    Sound silent(&settings);
    silent.music("music_menu");
    SoundCapture quiet;
    silent.setOutput(&quiet);
    EXPECT_TRUE(quiet.music.empty());
}

}  // namespace
}  // namespace smile

// The game heard as a player hears it: the window game with SDL's disk audio driver, which
// writes everything the mixer plays to a file (48 kHz, 16-bit stereo), so a test can tell
// sound from silence. In the test process the window uses SDL's dummy video driver; one test
// runs the game binary in a real window under Xvfb.

#include <SDL2/SDL.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "../support/MouseEvents.hpp"
#include "FaultSupport.hpp"
#include "app/WindowGame.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/api/Object.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/api/Sound.hpp"
#include "platform/engine/SqliteStore.hpp"
#include "platform/sdl/MixerOutput.hpp"
#include "platform/sdl/SavePath.hpp"
#include "playfield/DragBall.hpp"

namespace smile {
namespace {

using fault::TempDir;

constexpr const char* kAudioFile = "audio.raw";
constexpr auto kListen = std::chrono::milliseconds(800);
// A sample this far from zero is heard; the mixer's silence is exactly 0.
constexpr int kAudible = 64;

/// The largest absolute sample of a raw 16-bit file, and how many samples it holds.
struct Heard {
    std::size_t samples = 0;
    int peak = 0;
};
Heard listen(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Heard h;
    h.samples = bytes.size() / 2;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
        h.peak = std::max(h.peak, std::abs(static_cast<int>(v)));
    }
    return h;
}

class WindowSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_AUDIODRIVER", "disk", 1);
        ::setenv("SDL_DISKAUDIOFILE", dir_.file(kAudioFile).c_str(), 1);
    }
    void TearDown() override {
        game_.reset();
        ::unsetenv("SDL_AUDIODRIVER");
        ::unsetenv("SDL_DISKAUDIOFILE");
    }

    /// Opens the game on `scene` and runs its first frame (after which the audio device opens);
    /// returns what they printed.
    std::string open(const std::string& scene) {
        WindowOptions options;
        options.scene = scene;
        options.saveDir = dir_.path();
        game_ = std::make_unique<WindowGame>();
        testing::internal::CaptureStdout();
        Status s = game_->open(options);
        windowId_ = 0;
        SDL_Event events[16];
        const int n = s.ok() ? SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) : 0;
        if (n > 0) windowId_ = events[0].window.windowID;
        const bool stepped = s.ok() && game_->step();
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(s.ok()) << s.error().message;
        EXPECT_TRUE(stepped);
        return printed;
    }
    /// Steps the game for `time` of real time.
    void run(std::chrono::milliseconds time) {
        const auto until = std::chrono::steady_clock::now() + time;
        while (std::chrono::steady_clock::now() < until) ASSERT_TRUE(game_->step());
    }
    void pushButton(Uint32 type, float x, float y) {
        SDL_Event e = test::mouseButton(windowId_, type, static_cast<Sint32>(x), static_cast<Sint32>(y));
        SDL_PushEvent(&e);
    }
    /// A press and, two frames later, a release at (x, y).
    void click(float x, float y) {
        pressAndHold(x, y);
        letGo(x, y);
    }
    /// The pointer to (x, y), pressed there and held for two frames.
    void pressAndHold(float x, float y) {
        SDL_Event motion = test::mouseMotion(windowId_, static_cast<Sint32>(x), static_cast<Sint32>(y));
        SDL_PushEvent(&motion);
        pushButton(SDL_MOUSEBUTTONDOWN, x, y);
        ASSERT_TRUE(game_->step());
        ASSERT_TRUE(game_->step());
    }
    /// The release at (x, y) and its frame.
    void letGo(float x, float y) {
        pushButton(SDL_MOUSEBUTTONUP, x, y);
        ASSERT_TRUE(game_->step());
    }
    void clickDrawn(const std::string& name) {
        for (const auto& d : game_->engine().drawList())
            if (d.name == name) return click(d.rect.x + d.rect.w / 2, d.rect.y + d.rect.h / 2);
        FAIL() << name << " is not drawn";
    }
    /// Shoots the player ball a long way to the right.
    void shoot() {
        Object* player = game_->engine().scene()->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        const Vec2 at = game_->engine().scene()->worldToScreen(player->position());
        click(std::min(at.x + 400.0f, game_->engine().width() - 10.0f), at.y);
    }
    /// Closes the game, so the device has written all it played.
    Heard close() {
        game_.reset();
        return listen(dir_.file(kAudioFile));
    }
    void keepSettings(std::int32_t sound, std::int32_t music) {
        Log log;
        auto store = SqliteStore::open(dir_.file(kStoreFileName), log);
        ASSERT_TRUE(store);
        store.value()->settings().set(Sound::kSoundKey, sound);
        store.value()->settings().set(Sound::kMusicKey, music);
    }

    TempDir dir_;
    std::unique_ptr<WindowGame> game_;
    Uint32 windowId_ = 0;
};

TEST_F(WindowSoundTest, ALevelPlaysItsMusicAndItsShot) {
    open("level00");
    run(kListen);
    shoot();
    run(kListen);
    const Heard heard = close();
    EXPECT_GT(heard.samples, 48000u) << "about a second and a half of stereo at 48 kHz";
    EXPECT_GT(heard.peak, kAudible);
}

TEST_F(WindowSoundTest, TheSoundSwitchAloneStillLetsTheMusicBeHeardAndTheMusicSwitchTheShot) {
    for (auto [sound, music] : {std::pair{0, 1}, std::pair{1, 0}}) {
        keepSettings(sound, music);
        open("level00");
        run(kListen);
        shoot();
        run(kListen);
        EXPECT_GT(close().peak, kAudible) << "sound " << sound << ", music " << music;
    }
}

TEST_F(WindowSoundTest, SwitchesTurnedOffOnTheSettingsScreenSilenceTheNextRun) {
    open("setting");
    run(std::chrono::milliseconds(100));
    clickDrawn("sound");
    clickDrawn("music");
    run(std::chrono::milliseconds(100));
    close();

    open("level00");
    run(kListen);
    shoot();
    run(kListen);
    ASSERT_LT(DragBall::chance, game_->engine().scene()->findWithTag("Player")->behaviour<DragBall>()->chances)
        << "the shot was fired";
    const Heard heard = close();
    EXPECT_GT(heard.samples, 0u) << "the device still runs, writing silence";
    EXPECT_EQ(heard.peak, 0);
}

// With the music off, only the switch's tap can be heard: turning sounds on taps, and so does
// turning them off, the tap playing out before the silence.
TEST_F(WindowSoundTest, TheSoundSwitchTapsAudiblyTurnedOnAndTurnedOff) {
    for (std::int32_t soundBefore : {0, 1}) {
        SCOPED_TRACE(soundBefore ? "turned off" : "turned on");
        keepSettings(soundBefore, 0);
        open("setting");
        run(std::chrono::milliseconds(200));
        clickDrawn("sound");
        run(std::chrono::milliseconds(300));
        EXPECT_GT(close().peak, kAudible);
    }
}

TEST_F(WindowSoundTest, WithoutAnAudioDeviceTheGamePlaysSilentAndSaysSoOnce) {
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    const std::string printed = open("level00");
    std::size_t lines = 0;
    for (std::size_t at = printed.find("sound: "); at != std::string::npos; at = printed.find("sound: ", at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << printed;
    EXPECT_NE(printed.find("sound: no audio device"), std::string::npos) << printed;
    const std::int32_t before = DragBall::chance;
    run(std::chrono::milliseconds(200));
    shoot();
    run(std::chrono::milliseconds(200));
    EXPECT_EQ(DragBall::chance, before - 1) << "the level plays on";
}

// The game binary in a real window under Xvfb, ended by SIGTERM (which the game takes as a quit).
TEST(WindowSoundXvfb, AWindowSessionWritesSoundAndSilenceWithBothSwitchesOff) {
    constexpr const char* kSessionSeconds = "8";
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    for (bool switchedOff : {false, true}) {
        TempDir dir;
        if (switchedOff) {
            Log log;
            auto store = SqliteStore::open(dir.file(kStoreFileName), log);
            ASSERT_TRUE(store);
            store.value()->settings().set(Sound::kSoundKey, 0);
            store.value()->settings().set(Sound::kMusicKey, 0);
        }
        fault::RunOptions o;
        // Long enough for a sanitizer build on a busy machine to get its window up and its
        // device writing: the check is that sound is written, not how soon.
        // In the foreground, timeout keeps the game in the run's process group, which a kill at
        // the deadline ends whole (else the game holds the output open and the test waits on).
        o.argv = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", "timeout", "--foreground", "-s", "TERM",
                  kSessionSeconds, SMILE_BINARY, "--save-dir", dir.path()};
        o.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", dir.file(kAudioFile)}};
        o.killAfter = std::chrono::seconds(60);
        const fault::GameRun r = fault::runProgram(o);
        ASSERT_FALSE(r.killed) << r.out << r.err;
        const Heard heard = listen(dir.file(kAudioFile));
        EXPECT_GT(heard.samples, 48000u) << r.out << r.err;
        if (switchedOff)
            EXPECT_EQ(heard.peak, 0) << r.out;
        else
            EXPECT_GT(heard.peak, kAudible) << "the menu's music";
    }
}

// A chain reaction as loud as a level can make it: every effect started as often as the sound
// service lets it, frame after frame, over the music. The mix must never reach full scale.
TEST_F(WindowSoundTest, ABurstOfEveryEffectOverTheMusicDoesNotClip) {
    constexpr int kBurstFrames = 20;
    constexpr auto kFrame = std::chrono::milliseconds(16);
    constexpr int kFullScale = 32767;
    Log log;
    {
        std::unique_ptr<MixerOutput> out = MixerOutput::open(log);
        ASSERT_NE(out, nullptr);
        Sound sound(nullptr, out.get());
        sound.music("music_level");
        const char* effects[] = {"shot",  "hit1",   "hit2", "hit3",    "hit4",  "smile",  "star", "slide", "win",
                                 "tap",   "bumper", "portal", "crack", "shatter", "mover", "launch", "swat"};
        for (int f = 0; f < kBurstFrames; ++f) {
            for (const char* e : effects)
                for (int n = 0; n < Sound::kMostStartsPerFrame + 1; ++n) sound.play(e);
            sound.endFrame(1);
            std::this_thread::sleep_for(kFrame);
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    const Heard heard = listen(dir_.file(kAudioFile));
    EXPECT_GT(heard.peak, kAudible);
    EXPECT_LT(heard.peak, kFullScale) << "the mix clipped";
}

/// Root mean square of the 16-bit samples of a raw file from byte `from` on, over `seconds`
/// of 48 kHz stereo.
double rmsOf(const std::string& path, std::uintmax_t from, double seconds) {
    std::ifstream in(path, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(from & ~std::uintmax_t{3}));
    const std::size_t samples = static_cast<std::size_t>(seconds * MixerOutput::kRate) * 2;
    std::vector<char> bytes(samples * 2);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::size_t got = static_cast<std::size_t>(in.gcount()) / 2;
    double sum = 0;
    for (std::size_t i = 0; i < got; ++i) {
        const auto v = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                                 (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
        sum += static_cast<double>(v) * v;
    }
    return got ? std::sqrt(sum / got) : 0;
}

// The shot, soft or hard, stands clearly out of the level's music: over its first moments the
// mix is at least twice as loud (6 dB) as the music alone just before.
TEST_F(WindowSoundTest, TheShotIsHeardClearlyAboveTheLevelMusic) {
    constexpr double kClearlyAbove = 2.0;
    constexpr double kMusicWindow = 0.6, kShotWindow = 0.12;
    for (float pull : {60.0f, 400.0f}) {
        SCOPED_TRACE("a pull of " + std::to_string(static_cast<int>(pull)) + " px");
        open("level00");
        run(std::chrono::milliseconds(1500));  // past the music's fade-in
        const std::string file = dir_.file(kAudioFile);
        Object* player = game_->engine().scene()->findWithTag("Player");
        ASSERT_NE(player, nullptr);
        const Vec2 at = game_->engine().scene()->worldToScreen(player->position());
        const std::uintmax_t before = std::filesystem::file_size(file);
        pressAndHold(at.x + pull, at.y);
        // The shot starts in the release's frame. Nothing written before that frame holds it, but
        // what is written while the frame is still being drawn may: on a loaded machine the frame
        // can end long after the shot began, and a search from its end finds only the tail.
        const std::uintmax_t shotFrom = std::filesystem::file_size(file);
        letGo(at.x + pull, at.y);
        const std::uintmax_t released = std::filesystem::file_size(file);
        run(std::chrono::milliseconds(600));
        close();
        const std::uintmax_t musicBytes = static_cast<std::uintmax_t>(kMusicWindow * MixerOutput::kRate) * 4;
        ASSERT_GT(before, musicBytes);
        const double music = rmsOf(file, before - musicBytes, kMusicWindow);
        // The shot starts somewhere up to the device's next buffers: the loudest stretch there.
        double shot = 0;
        for (std::uintmax_t from = shotFrom; from < released + MixerOutput::kRate; from += 1024)
            shot = std::max(shot, rmsOf(file, from, kShotWindow));
        RecordProperty("shotOverMusicAtPull" + std::to_string(static_cast<int>(pull)), std::to_string(shot / music));
        EXPECT_GT(music, kAudible) << "the music plays";
        EXPECT_GE(shot / music, kClearlyAbove) << "music " << music << ", shot " << shot;
    }
}

TEST_F(WindowSoundTest, AMissingSoundFileIsSilentAndLoggedOnce) {
    ::setenv("SMILESHOT_ASSETS", dir_.path().c_str(), 1);
    LogCapture lines;
    Log log;
    log.setSink(lines.sink());
    {
        std::unique_ptr<MixerOutput> out = MixerOutput::open(log);
        ::unsetenv("SMILESHOT_ASSETS");
        ASSERT_NE(out, nullptr);
        for (int i = 0; i < 3; ++i) out->play("shot", SoundGroup::Level, 1);
        out->play("../shot", SoundGroup::Level, 1);
        out->playMusic("music_menu");
    }
    ASSERT_EQ(lines.lines.size(), 3u);
    EXPECT_NE(lines.lines[0].find("'shot'"), std::string::npos) << lines.lines[0];
    EXPECT_NE(lines.lines[1].find("not a plain sound name"), std::string::npos) << lines.lines[1];
    EXPECT_NE(lines.lines[2].find("music 'music_menu'"), std::string::npos) << lines.lines[2];
    EXPECT_EQ(listen(dir_.file(kAudioFile)).peak, 0);
}

TEST(HeadlessSound, AHeadlessRunIsSilentOpensNoAudioDeviceAndListsItsSounds) {
    TempDir dir;
    fault::RunOptions o;
    const std::string level = std::string(SMILE_FIXTURES_DIR) + "/level/scenes/level00.json";
    const std::string script = "frames 1\nmove 1000 360\npress\nrelease\nframes 1\nsounds\nframes 30\nsounds\n";
    o.argv = fault::game({"--headless", "--scene-file", level, "--script", fault::scriptFile(dir, script)});
    o.env = {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", dir.file(kAudioFile)}};
    o.killAfter = std::chrono::seconds(60);
    const fault::GameRun r = fault::runProgram(o);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::vector<std::string> heard = fault::linesAfter(r.out, "sounds");
    ASSERT_EQ(heard.size(), 2u) << r.out;
    EXPECT_EQ(heard[0], R"(["shot"])");
    EXPECT_EQ(heard[1].find("shot"), std::string::npos) << "the second list holds only what started after the first";
    EXPECT_FALSE(std::filesystem::exists(dir.file(kAudioFile))) << "an audio device was opened";
}

}  // namespace
}  // namespace smile

#pragma once
// The game's sounds: named effects started by game events, one music loop at a time, and the
// player's two switches ("sound" and "music" in the settings store, on unless set to 0).
//
// Game classes reach it through their scene; the engine owns it. What is heard comes from a
// SoundOutput (SDL_mixer in the window); without one every call still records what it would
// have started, so headless runs and tests can tell which events sounded.
//
// One thread, the game loop's.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace smile {

class IntStore;

/// Level sounds stop while the level is paused; interface sounds (buttons, pause) never do.
enum class SoundGroup { Level, Interface };

/// Plays what the Sound service decided to start. Names are plain asset names (letters, digits,
/// '_' and '-'); an output that cannot play one stays silent.
class SoundOutput {
public:
    virtual ~SoundOutput() = default;
    /// `volume` 0..1, already checked.
    virtual void play(const std::string& name, SoundGroup group, float volume) = 0;
    virtual void stop(SoundGroup group) = 0;
    /// Loops `loop` from its start, replacing any other; an empty name stops the music.
    virtual void playMusic(const std::string& loop) = 0;
};

class Sound {
public:
    static constexpr const char* kSoundKey = "sound";
    static constexpr const char* kMusicKey = "music";
    /// Starts of one sound beyond this many in one frame are dropped: a dozen faces hit in one
    /// step sound like a few, not twelve times as loud.
    static constexpr int kMostStartsPerFrame = 3;

    /// Either may be null (switches then stay on; nothing is heard). Both must outlive this.
    /// With `record`, started names are kept for takeStarted(); a window game asks for none.
    explicit Sound(const IntStore* settings = nullptr, SoundOutput* output = nullptr, bool record = true);

    /// Sends what follows to `output` (which must outlive this), starting the chosen music there.
    void setOutput(SoundOutput* output);

    /// Starts effect `name` at `volume` (clamped to 0..1) unless the sound switch is off.
    void play(std::string_view name, float volume = 1.0f, SoundGroup group = SoundGroup::Level);
    /// Loops `loop` as the music; asking for the loop already chosen goes on where it is.
    void music(std::string_view loop);
    void stopMusic() { music({}); }
    /// The chosen loop (played only while the music switch is on), or empty.
    const std::string& currentMusic() const { return music_; }

    /// The switches as the settings hold them now.
    bool effectsOn() const;
    bool musicOn() const;

    /// Called by the engine after each frame: applies a switch turned since the last call, and
    /// stops the level's sounds when the time scale has just dropped to 0.
    void endFrame(float timeScale);

    /// The names started since the last call, in order.
    std::vector<std::string> takeStarted();

private:
    const IntStore* settings_;
    SoundOutput* output_;
    bool record_;
    bool effectsWereOn_, musicWasOn_;  ///< as last applied
    std::optional<std::uint64_t> switchesRead_;  ///< the settings' revision at the last frame's end
    bool wasRunning_ = true;
    std::string music_;
    std::vector<std::string> started_;
    std::map<std::string, int, std::less<>> startsThisFrame_;
};

}  // namespace smile

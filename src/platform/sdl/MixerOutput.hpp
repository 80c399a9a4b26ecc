#pragma once
// Sounds heard through SDL_mixer: effects from the asset folder's sounds/NAME.wav, read on
// first use, and one streamed music loop.
//
// The device runs at 48 kHz with a 512-frame buffer (about 11 ms), so a sound started in a
// frame is heard within that frame's presentation. Effects mix on 16 channels, 12 for the
// level and 4 for the interface; one sound plays on at most 3 channels at once (a fourth start
// takes over the oldest of them). Headroom: the playing effects share the loudness of two, so
// however many play at once the mix never reaches full scale.
//
// One at a time, on the game loop's thread; SDL's video may or may not be initialised.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/engine/Log.hpp"
#include "platform/api/Sound.hpp"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace smile {

class MixerOutput : public SoundOutput {
public:
    static constexpr int kRate = 48000;
    static constexpr int kBufferFrames = 512;
    static constexpr int kChannels = 16;
    static constexpr int kLevelChannels = 12;
    static constexpr int kMostVoicesPerSound = 3;
    /// Up to this many effects play at their own volume; more share that loudness between them.
    static constexpr int kVoicesAtFullVolume = 2;

    /// Opens the default audio device. Without a usable one (none on the machine, or
    /// SDL_AUDIODRIVER naming nothing that works) it writes one log line and returns nothing:
    /// the game then plays silent.
    static std::unique_ptr<MixerOutput> open(Log& log);
    ~MixerOutput() override;
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    void play(const std::string& name, SoundGroup group, float volume) override;
    void stop(SoundGroup group) override;
    void playMusic(const std::string& loop) override;

private:
    struct Voice {
        std::string name;
        unsigned long long startedAt = 0;
        float volume = 0;  ///< as asked for, before the sharing
    };

    MixerOutput(Log& log, std::string folder);
    /// The loaded effect, or null (logged once per name) when its file is missing or broken.
    Mix_Chunk* chunk(const std::string& name);
    /// A channel of `group` to start on: a free one, or the one to take over.
    int channelFor(const std::string& name, SoundGroup group);
    /// Sets the volume of every playing channel and of `starting` for that many effects at once.
    void shareLoudness(int starting);

    Log* log_;
    std::string folder_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::set<std::string> missing_;
    std::array<Voice, kChannels> voices_{};
    unsigned long long starts_ = 0;
    Mix_Music* music_ = nullptr;
    std::string musicName_;
};

}  // namespace smile

#include "platform/sdl/MixerOutput.hpp"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <cmath>

#include "platform/sdl/AssetDir.hpp"
#include "platform/sdl/QuietLibraries.hpp"

namespace smile {

namespace {

constexpr int kStereo = 2;
constexpr int kLevelTag = 1;
constexpr int kInterfaceTag = 2;
constexpr int kNoChannel = -1;
constexpr int kLoopForever = -1;
// Effects are written peaking at -4 dBFS (0.63) and the music at -18 dBFS (0.13): two effects
// at this share of full volume over the music stay under full scale (2 x 0.63 x 0.65 + 0.13).
// The music sits 2 dB lower still, so a shot, however soft, stands out of it.
constexpr float kEffectsVolume = 0.65f;
constexpr float kMusicVolume = 0.8f;
constexpr int kMusicFadeInMs = 400;
constexpr const char* kSoundFolder = "/sounds/";
constexpr const char* kExtension = ".wav";
// A loop may also come compressed (the web build's download); it is preferred when present.
constexpr const char* kCompressedExtension = ".ogg";

int tagOf(SoundGroup g) { return g == SoundGroup::Level ? kLevelTag : kInterfaceTag; }
// Rounds to SDL_mixer's 0..128 scale: 0.65 gives 83.2, so 83.
int mixerVolume(float share) { return static_cast<int>(std::lround(share * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerOutput> MixerOutput::open(Log& log) {
    quietAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log.write(std::string("sound: no audio device (") + SDL_GetError() + "); playing silent");
        return nullptr;
    }
    if (Mix_OpenAudio(kRate, AUDIO_S16SYS, kStereo, kBufferFrames) != 0) {
        log.write(std::string("sound: no audio device (") + Mix_GetError() + "); playing silent");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(kChannels);
    Mix_GroupChannels(0, kLevelChannels - 1, kLevelTag);
    Mix_GroupChannels(kLevelChannels, kChannels - 1, kInterfaceTag);
    Mix_VolumeMusic(mixerVolume(kMusicVolume));
    return std::unique_ptr<MixerOutput>(new MixerOutput(log, assetDir() + kSoundFolder));
}

MixerOutput::MixerOutput(Log& log, std::string folder) : log_(&log), folder_(std::move(folder)) {}

MixerOutput::~MixerOutput() {
    // Playback stops before the chunks and music are freed, as the mixer thread may still be
    // reading them; the device closes after that.
    Mix_HaltChannel(kNoChannel);
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    for (auto& [name, c] : chunks_) Mix_FreeChunk(c);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* MixerOutput::chunk(const std::string& name) {
    if (auto it = chunks_.find(name); it != chunks_.end()) return it->second;
    // A name that failed once is not tried again, which keeps a sound asked for every frame from
    // reading the disk and logging each time.
    if (missing_.count(name)) return nullptr;
    const bool plain = isPlainAssetName(name);
    Mix_Chunk* c = plain ? Mix_LoadWAV((folder_ + name + kExtension).c_str()) : nullptr;
    if (!c) {
        log_->write("sound: cannot play '" + name + "' from " + folder_ + " (" +
                    (plain ? Mix_GetError() : "not a plain sound name") + ")");
        missing_.insert(name);
        return nullptr;
    }
    chunks_.emplace(name, c);
    return c;
}

int MixerOutput::channelFor(const std::string& name, SoundGroup group) {
    // The same sound already on too many channels gives up its oldest one.
    int sameCount = 0, oldestSame = kNoChannel;
    for (int ch = 0; ch < kChannels; ++ch) {
        // A finished voice still has its name here, so the channel must also be playing to count.
        if (!Mix_Playing(ch) || voices_[ch].name != name) continue;
        ++sameCount;
        if (oldestSame == kNoChannel || voices_[ch].startedAt < voices_[oldestSame].startedAt) oldestSame = ch;
    }
    if (sameCount >= kMostVoicesPerSound) return oldestSame;
    const int tag = tagOf(group);
    // Gives -1 when the whole group is busy; the group's longest-playing channel is then taken
    // over.
    const int free = Mix_GroupAvailable(tag);
    return free != kNoChannel ? free : Mix_GroupOldest(tag);
}

void MixerOutput::play(const std::string& name, SoundGroup group, float volume) {
    Mix_Chunk* c = chunk(name);
    if (!c) return;
    const int ch = channelFor(name, group);
    if (ch == kNoChannel) return;
    Mix_HaltChannel(ch);
    // A running count orders the starts even when several fall in the same frame.
    voices_[ch] = {name, ++starts_, volume};
    // The others are turned down before the new voice starts, so the mixer, which runs on its
    // own thread, never mixes a buffer with all of them at the old shares.
    shareLoudness(ch);
    if (Mix_PlayChannel(ch, c, 0) == kNoChannel) voices_[ch] = {};
}

// The starting channel is halted at this point, so it has to be counted by number. With five
// effects sounding the share is 2 / 5 = 0.4, and one asked for at volume 1 is set to 0.65 x 0.4 x
// 128, rounded to 33. Shares are worked out only when a sound starts, not when one ends.
void MixerOutput::shareLoudness(int starting) {
    auto sounding = [starting](int ch) { return ch == starting || Mix_Playing(ch); };
    int count = 0;
    for (int ch = 0; ch < kChannels; ++ch) count += sounding(ch) ? 1 : 0;
    const float share = count > kVoicesAtFullVolume ? static_cast<float>(kVoicesAtFullVolume) / count : 1.0f;
    for (int ch = 0; ch < kChannels; ++ch)
        if (sounding(ch)) Mix_Volume(ch, mixerVolume(voices_[ch].volume * kEffectsVolume * share));
}

void MixerOutput::stop(SoundGroup group) { Mix_HaltGroup(tagOf(group)); }

void MixerOutput::playMusic(const std::string& loop) {
    // Asking for the current loop again lets it run on without a restart. The name is kept even
    // when loading fails, so a broken loop is logged once, not on every call.
    if (loop == musicName_) return;
    Mix_HaltMusic();
    if (music_) Mix_FreeMusic(music_);
    music_ = nullptr;
    musicName_ = loop;
    if (loop.empty()) return;
    const bool plain = isPlainAssetName(loop);
    if (plain) {
        const std::string compressed = folder_ + loop + kCompressedExtension;
        // Opened only to learn whether the compressed file exists; after the close the pointer
        // serves just as a yes or no.
        SDL_RWops* probe = SDL_RWFromFile(compressed.c_str(), "rb");
        if (probe) SDL_RWclose(probe);
        music_ = Mix_LoadMUS((probe ? compressed : folder_ + loop + kExtension).c_str());
    }
    if (!music_) {
        log_->write("sound: cannot play music '" + loop + "' from " + folder_ + " (" +
                    (plain ? Mix_GetError() : "not a plain sound name") + ")");
        return;
    }
    Mix_FadeInMusic(music_, kLoopForever, kMusicFadeInMs);
}

}  // namespace smile

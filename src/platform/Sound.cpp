/*
 * Filters sound requests by name through the player's switches and a per-frame cap, then hands
 * them to an output that may be absent. Requests come in during a frame; endFrame then clears the
 * counts, rereads the switches and stops what a switch or pause has silenced.
 */
#include "platform/Sound.hpp"

#include <algorithm>

#include "platform/Store.hpp"

namespace smile {

namespace {

constexpr std::int32_t kSwitchOff = 0;

bool switchOn(const IntStore* settings, const char* key) {
    // Absent means on: a first run has sound and music.
    return !settings || !settings->has(key) || settings->get(key) != kSwitchOff;
}

}  // namespace

Sound::Sound(const IntStore* settings, SoundOutput* output, bool record)
    : settings_(settings), output_(output), record_(record) {
    readSwitches();
}

void Sound::readSwitches() {
    effectsOn_ = switchOn(settings_, kSoundKey);
    musicOn_ = switchOn(settings_, kMusicKey);
}

void Sound::play(std::string_view name, float volume, SoundGroup group) {
    if (!effectsOn_ || name.empty()) return;
    auto it = startsThisFrame_.find(name);
    if (it == startsThisFrame_.end()) it = startsThisFrame_.emplace(std::string(name), 0).first;
    if (it->second >= kMostStartsPerFrame) return;
    ++it->second;
    // Recorded even with no output; the list grows until takeStarted empties it.
    if (record_) started_.push_back(it->first);
    if (output_) output_->play(it->first, group, std::clamp(volume, 0.0f, 1.0f));
}

void Sound::music(std::string_view loop) {
    if (loop == music_) return;
    // Remembered even while music is off, so endFrame can start it once the switch comes on.
    music_ = loop;
    if (output_ && musicOn_) output_->playMusic(music_);
}

void Sound::endFrame(float timeScale) {
    startsThisFrame_.clear();
    // Copied before the reread, or no change of switch would show below.
    const bool wasEffectsOn = effectsOn_, wasMusicOn = musicOn_;
    readSwitches();
    if (output_) {
        if (wasEffectsOn && !effectsOn_) {
            output_->stop(SoundGroup::Level);
            output_->stop(SoundGroup::Interface);
        }
        if (wasMusicOn != musicOn_) output_->playMusic(musicOn_ ? music_ : std::string());
    }
    // Only the drop counts: a level paused for a while is not stopped again every frame.
    const bool running = timeScale > 0;
    // Interface sounds are left playing; a timeScale of 1, 0, 0 stops the level group once.
    if (wasRunning_ && !running && output_) output_->stop(SoundGroup::Level);
    wasRunning_ = running;
}

std::vector<std::string> Sound::takeStarted() {
    std::vector<std::string> out;
    out.swap(started_);
    return out;
}

}  // namespace smile

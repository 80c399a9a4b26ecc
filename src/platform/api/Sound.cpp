#include "platform/api/Sound.hpp"

#include <algorithm>

#include "platform/api/Store.hpp"

namespace smile {

namespace {

constexpr std::int32_t kSwitchOff = 0;

// Read at the end of every frame: the keys are made once.
const std::string& soundKey() {
    static const std::string key = Sound::kSoundKey;
    return key;
}
const std::string& musicKey() {
    static const std::string key = Sound::kMusicKey;
    return key;
}

bool switchOn(const IntStore* settings, const std::string& key) {
    // Absent means on: a first run has sound and music.
    return !settings || !settings->has(key) || settings->get(key) != kSwitchOff;
}

}  // namespace

Sound::Sound(const IntStore* settings, SoundOutput* output, bool record)
    : settings_(settings), output_(output), record_(record), effectsWereOn_(effectsOn()), musicWasOn_(musicOn()) {}

bool Sound::effectsOn() const { return switchOn(settings_, soundKey()); }
bool Sound::musicOn() const { return switchOn(settings_, musicKey()); }

void Sound::setOutput(SoundOutput* output) {
    output_ = output;
    musicWasOn_ = musicOn();
    if (output_ && musicWasOn_ && !music_.empty()) output_->playMusic(music_);
}

void Sound::play(std::string_view name, float volume, SoundGroup group) {
    if (name.empty() || !effectsOn()) return;
    auto it = startsThisFrame_.find(name);
    if (it == startsThisFrame_.end()) it = startsThisFrame_.emplace(std::string(name), 0).first;
    if (it->second >= kMostStartsPerFrame) return;
    ++it->second;
    if (record_) started_.push_back(it->first);
    if (output_) output_->play(it->first, group, std::clamp(volume, 0.0f, 1.0f));
}

void Sound::music(std::string_view loop) {
    if (loop == music_) return;
    music_ = loop;
    // The switch as it is now; a loop chosen while the music is off starts when it is turned on.
    const bool on = musicOn();
    if (output_ && (on || musicWasOn_)) output_->playMusic(on ? music_ : std::string());
    musicWasOn_ = on;
}

void Sound::endFrame(float timeScale) {
    startsThisFrame_.clear();
    // Read again only when the settings may have changed (this runs every frame); otherwise the
    // switches are as last applied, each applied from a read of the unchanged settings.
    const std::optional<std::uint64_t> revision = settings_ ? settings_->revision() : std::nullopt;
    const bool unchanged = revision && revision == switchesRead_;
    switchesRead_ = revision;
    const bool effects = unchanged ? effectsWereOn_ : effectsOn();
    const bool music = unchanged ? musicWasOn_ : musicOn();
    if (output_) {
        // Interface sounds are short taps: the one that confirms the switch itself plays out.
        if (effectsWereOn_ && !effects) output_->stop(SoundGroup::Level);
        if (musicWasOn_ != music) output_->playMusic(music ? music_ : std::string());
    }
    effectsWereOn_ = effects;
    musicWasOn_ = music;
    // Only the drop counts: a level paused for a while is not stopped again every frame.
    const bool running = timeScale > 0;
    if (wasRunning_ && !running && output_) output_->stop(SoundGroup::Level);
    wasRunning_ = running;
}

std::vector<std::string> Sound::takeStarted() {
    std::vector<std::string> out;
    out.swap(started_);
    return out;
}

}  // namespace smile

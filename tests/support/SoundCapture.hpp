#pragma once
// A sound output for tests: every call the sound service makes, in order, as text.

#include <string>
#include <vector>

#include "platform/api/Sound.hpp"

namespace smile::test {

struct SoundCapture : SoundOutput {
    struct Played {
        std::string name;
        SoundGroup group;
        float volume;
    };
    std::vector<Played> played;
    std::vector<SoundGroup> stopped;
    std::vector<std::string> music;  ///< every playMusic, "" for a stop

    void play(const std::string& name, SoundGroup group, float volume) override {
        played.push_back({name, group, volume});
    }
    void stop(SoundGroup group) override { stopped.push_back(group); }
    void playMusic(const std::string& loop) override { music.push_back(loop); }

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& p : played) out.push_back(p.name);
        return out;
    }
};

}  // namespace smile::test

#include "Music.hpp"

#include <array>
#include <cstddef>
#include <cstdint>

namespace soundgen {

namespace {

constexpr int kBeatsPerBar = 4;
constexpr bool kWrap = true;

/// A chord as the root's MIDI number and its three tones above middle C's octave.
struct Chord {
    int root;
    std::array<int, 3> tones;
};

// C major, A minor, F major, G major, D minor, and the level loop's B flat, G minor.
constexpr Chord kC{48, {60, 64, 67}};
constexpr Chord kAm{45, {57, 60, 64}};
constexpr Chord kF{41, {57, 60, 65}};
constexpr Chord kG{43, {59, 62, 67}};
constexpr Chord kDm{50, {57, 62, 65}};
constexpr Chord kBb{46, {58, 62, 65}};
constexpr Chord kGm{43, {58, 62, 67}};

Buffer pluck(double hz, double seconds, double decay, double brightness) {
    Buffer b = tone({.startHz = hz, .endHz = hz, .seconds = seconds, .attack = 0.004, .decay = decay});
    mixInto(b, tone({.startHz = hz * 4, .endHz = hz * 4, .seconds = seconds, .attack = 0.002, .decay = decay / 5}), 0,
            static_cast<float>(brightness));
    return b;
}

/// A soft pad voice: two triangles a hair apart, so the chord slowly breathes.
Buffer padVoice(double hz, double seconds) {
    constexpr double kDetune = 0.003;
    Buffer b = tone({.wave = Wave::Triangle, .startHz = hz * (1 - kDetune), .endHz = hz * (1 - kDetune),
                     .seconds = seconds, .attack = 0.7, .decay = 4.0, .release = 0.9});
    mixInto(b, tone({.wave = Wave::Triangle, .startHz = hz * (1 + kDetune), .endHz = hz * (1 + kDetune),
                     .seconds = seconds, .attack = 0.7, .decay = 4.0, .release = 0.9}),
            0, 1.0f);
    return b;
}

}  // namespace

Buffer menuLoop() {
    constexpr double kBeat = 60.0 / 80;
    constexpr double kBar = kBeatsPerBar * kBeat;
    constexpr std::array<Chord, 8> kBars = {kC, kAm, kF, kG, kC, kAm, kDm, kG};
    // Up and down the chord in eighths: root, third, fifth, octave, fifth, third, octave, fifth.
    constexpr std::array<int, 8> kArpeggio = {0, 1, 2, 3, 2, 1, 3, 2};
    Buffer b = Buffer::ofSeconds(kBars.size() * kBar);
    for (std::size_t bar = 0; bar < kBars.size(); ++bar) {
        const Chord& c = kBars[bar];
        const double at = bar * kBar;
        for (int t : c.tones) mixInto(b, padVoice(noteHz(t), kBar + 1.2), at, 0.16f, kWrap);
        for (int beat : {0, 2})
            mixInto(b, tone({.startHz = noteHz(c.root), .endHz = noteHz(c.root), .seconds = 2 * kBeat + 0.5,
                             .attack = 0.02, .decay = 0.8, .release = 0.3}),
                    at + beat * kBeat, 0.4f, kWrap);
        for (std::size_t e = 0; e < kArpeggio.size(); ++e) {
            const int step = kArpeggio[e];
            const int pitch = step < 3 ? c.tones[static_cast<std::size_t>(step)] + 12 : c.tones[0] + 24;
            mixInto(b, pluck(noteHz(pitch), 1.2, 0.35, 0.12), at + e * kBeat / 2, 0.16f, kWrap);
        }
    }
    lowPass(b, 3500, kWrap);
    return b;
}

Buffer levelLoop() {
    constexpr double kBeat = 60.0 / 100;
    constexpr double kBar = kBeatsPerBar * kBeat;
    constexpr std::array<Chord, 10> kBars = {kF, kDm, kBb, kC, kF, kAm, kBb, kC, kGm, kC};
    // A marimba figure per bar, as chord-tone steps on the eighths (-1: rest).
    constexpr std::array<int, 8> kFigure = {0, 2, 1, 2, 3, -1, 2, 1};
    // A tune over every second bar: scale steps above the chord's top tone, in eighths.
    constexpr std::array<std::array<int, 8>, 2> kTune = {{{-1, -1, 0, -1, 2, -1, 4, -1}, {-1, -1, 4, -1, 2, -1, 0, -1}}};
    constexpr std::array<int, 5> kPentatonic = {0, 2, 4, 7, 9};  // semitones over the loop's F
    Buffer b = Buffer::ofSeconds(kBars.size() * kBar);
    for (std::size_t bar = 0; bar < kBars.size(); ++bar) {
        const Chord& c = kBars[bar];
        const double at = bar * kBar;
        for (int beat : {0, 2})
            mixInto(b, pluck(noteHz(c.root), 2 * kBeat + 0.4, 0.5, 0.05), at + beat * kBeat, 0.45f, kWrap);
        for (std::size_t e = 0; e < kFigure.size(); ++e) {
            const int step = kFigure[e];
            if (step < 0) continue;
            const int pitch = step < 3 ? c.tones[static_cast<std::size_t>(step)] + 12 : c.tones[0] + 24;
            mixInto(b, pluck(noteHz(pitch), 0.8, 0.18, 0.3), at + e * kBeat / 2, 0.15f, kWrap);
        }
        if (bar % 2 == 1) {
            const auto& tune = kTune[(bar / 2) % kTune.size()];
            for (std::size_t e = 0; e < tune.size(); ++e) {
                if (tune[e] < 0) continue;
                const int pitch = 77 + kPentatonic[static_cast<std::size_t>(tune[e])];
                mixInto(b, tone({.wave = Wave::Triangle, .startHz = noteHz(pitch), .endHz = noteHz(pitch),
                                 .seconds = kBeat * 1.6, .attack = 0.03, .decay = 0.5, .release = 0.25,
                                 .vibratoHz = 5, .vibratoDepth = 0.003}),
                        at + e * kBeat / 2, 0.1f, kWrap);
            }
        }
        // A soft shaker on the off-beats keeps the level moving.
        for (int beat = 0; beat < kBeatsPerBar; ++beat)
            mixInto(b, noise({.seconds = 0.09, .attack = 0.01, .decay = 0.025, .startHz = 6500, .endHz = 6500,
                              .q = 1.5, .seed = 101 + static_cast<std::uint32_t>(bar * kBeatsPerBar + beat)}),
                    at + (beat + 0.5) * kBeat, 0.05f, kWrap);
    }
    lowPass(b, 5000, kWrap);
    return b;
}

}  // namespace soundgen

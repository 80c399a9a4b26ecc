#include "Effects.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace soundgen {

namespace {

// Pitches by MIDI number, so the effects share the music's key (C major).
constexpr int kC4 = 60, kE4 = 64, kF4 = 65, kG4 = 67, kA4 = 69, kB4 = 71;
constexpr int kC5 = 72, kE5 = 76, kG5 = 79, kA5 = 81, kC6 = 84, kE6 = 88, kG6 = 91;
constexpr int kB6 = 95, kD7 = 98, kG7 = 103;

/// A plucked, slightly bell-like note: a sine with a quieter fourth partial that dies sooner.
Buffer pluck(double hz, double seconds, double decay, double brightness = 0.25) {
    Buffer b = tone({.startHz = hz, .endHz = hz, .seconds = seconds, .attack = 0.003, .decay = decay});
    mixInto(b, tone({.startHz = hz * 4, .endHz = hz * 4, .seconds = seconds, .attack = 0.002, .decay = decay / 4}), 0,
            static_cast<float>(brightness));
    return b;
}

}  // namespace

Buffer shot() {
    constexpr double kLength = 0.34;
    // The thump: a low sine dropping fast, as a ball leaves a rubber band. It lasts long enough
    // to stand out of the music, which plays in the same low register.
    Buffer b = tone({.startHz = 190, .endHz = 55, .glideSeconds = 0.12, .seconds = kLength, .attack = 0.002,
                     .decay = 0.12});
    // The snap of the band, above the music's notes.
    mixInto(b, tone({.wave = Wave::Triangle, .startHz = 900, .endHz = 420, .glideSeconds = 0.05, .seconds = 0.16,
                     .attack = 0.001, .decay = 0.045}),
            0, 0.45f);
    // The puff of air: a noise band sweeping down.
    mixInto(b, noise({.seconds = 0.26, .attack = 0.004, .decay = 0.08, .startHz = 3200, .endHz = 500, .q = 1.4,
                      .seed = 11}),
            0, 1.6f);
    return b;
}

Buffer hit(int stage) {
    // Stages climb the C major chord towards the smile: E4, G4, C5, E5.
    constexpr std::array<int, 4> kStagePitch = {kE4, kG4, kC5, kE5};
    const double hz = noteHz(kStagePitch[static_cast<std::size_t>(std::clamp(stage, 1, 4) - 1)]);
    constexpr double kLength = 0.26;
    // A bonk: the pitch overshoots and settles, like a squeezed rubber ball.
    Buffer b = tone({.startHz = hz * 1.5, .endHz = hz, .glideSeconds = 0.025, .seconds = kLength, .attack = 0.001,
                     .decay = 0.075});
    mixInto(b, tone({.wave = Wave::Triangle, .startHz = hz * 2, .endHz = hz * 2, .seconds = kLength, .attack = 0.001,
                     .decay = 0.04}),
            0, 0.3f);
    // The contact's click.
    mixInto(b, noise({.seconds = 0.012, .attack = 0.0005, .decay = 0.003, .startHz = 2500, .endHz = 2500, .q = 0.8,
                      .seed = 23 + static_cast<std::uint32_t>(stage)}),
            0, 0.8f);
    return b;
}

Buffer smile() {
    constexpr double kLength = 0.9;
    constexpr double kStep = 0.065;  // seconds between the chime's notes
    Buffer b = Buffer::ofSeconds(kLength);
    const std::array<int, 3> notes = {kC6, kE6, kG6};
    for (std::size_t i = 0; i < notes.size(); ++i)
        mixInto(b, pluck(noteHz(notes[i]), kLength - i * kStep, 0.22, 0.18), i * kStep, 0.6f);
    // A warm glow under the bells.
    mixInto(b, tone({.wave = Wave::Triangle, .startHz = noteHz(kC5), .endHz = noteHz(kC5), .seconds = kLength,
                     .attack = 0.05, .decay = 0.25, .release = 0.2}),
            0, 0.35f);
    return b;
}

Buffer star() {
    constexpr double kLength = 0.55;
    constexpr double kStep = 0.04;
    Buffer b = Buffer::ofSeconds(kLength);
    const std::array<int, 4> notes = {kG6, kB6, kD7, kG7};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        const double hz = noteHz(notes[i]);
        mixInto(b, tone({.wave = Wave::Triangle, .startHz = hz, .endHz = hz, .seconds = kLength - i * kStep,
                         .attack = 0.002, .decay = 0.1, .tremoloHz = 28, .tremoloDepth = 0.5}),
                i * kStep, 0.5f);
    }
    // Glitter: a faint high hiss fading out.
    mixInto(b, noise({.seconds = kLength, .attack = 0.01, .decay = 0.12, .startHz = 6000, .endHz = 6000, .q = 1,
                      .seed = 31}),
            0, 0.1f);
    return b;
}

Buffer slide() {
    constexpr double kLength = 0.85;
    // Grinding: low noise, roughened by a second, slower noise band, over a rumble.
    Buffer b = noise({.seconds = kLength, .attack = 0.06, .release = 0.3, .startHz = 380, .endHz = 260, .q = 0.7,
                      .seed = 41});
    Buffer grit = noise({.seconds = kLength, .attack = 0.06, .release = 0.3, .startHz = 1400, .endHz = 900, .q = 3,
                         .seed = 43});
    mixInto(b, grit, 0, 0.5f);
    mixInto(b, tone({.startHz = 58, .endHz = 52, .glideSeconds = kLength, .seconds = kLength, .attack = 0.08,
                     .release = 0.3}),
            0, 0.5f);
    lowPass(b, 2500);
    return b;
}

Buffer win() {
    // A fanfare up the chord and a held top note over a bass that lands with it.
    struct Note {
        int pitch;
        double at, length;
    };
    constexpr double kBeat = 0.13;
    const std::array<Note, 6> melody = {{{kC5, 0, kBeat},
                                         {kE5, kBeat, kBeat},
                                         {kG5, 2 * kBeat, kBeat},
                                         {kC6, 3 * kBeat, 2 * kBeat},
                                         {kA5, 5 * kBeat, kBeat},
                                         {kC6, 6 * kBeat, 6 * kBeat}}};
    constexpr double kLength = 12 * kBeat + 0.4;
    Buffer b = Buffer::ofSeconds(kLength);
    for (const Note& n : melody) {
        const double hz = noteHz(n.pitch);
        const double ring = n.length + 0.25;
        mixInto(b, tone({.wave = Wave::Square, .startHz = hz, .endHz = hz, .seconds = ring, .attack = 0.006,
                         .decay = 0.35, .release = 0.12, .vibratoHz = 5.5, .vibratoDepth = 0.004, .harmonics = 7}),
                n.at, 0.3f);
        mixInto(b, pluck(hz * 2, ring, 0.18, 0.1), n.at, 0.25f);
    }
    for (const auto& [pitch, at] : {std::pair{kC4, 0.0}, std::pair{kG4, 3 * kBeat}, std::pair{kC4, 6 * kBeat}})
        mixInto(b, tone({.wave = Wave::Triangle, .startHz = noteHz(pitch - 12), .endHz = noteHz(pitch - 12),
                         .seconds = 6 * kBeat * (at > 5 * kBeat ? 1.0 : 0.5) + 0.3, .attack = 0.01, .decay = 0.4,
                         .release = 0.15}),
                at, 0.6f);
    lowPass(b, 6000);
    return b;
}

Buffer lose() {
    // Three falling steps and a long, wobbling last note.
    struct Note {
        int pitch;
        double at, length;
    };
    const std::array<Note, 4> notes = {{{kG4, 0, 0.26}, {kF4 + 1, 0.3, 0.26}, {kF4, 0.6, 0.26}, {kE4, 0.9, 0.9}}};
    constexpr double kLength = 1.9;
    Buffer b = Buffer::ofSeconds(kLength);
    for (const Note& n : notes) {
        const double hz = noteHz(n.pitch);
        const bool last = n.pitch == kE4;
        mixInto(b, tone({.wave = Wave::Saw, .startHz = hz, .endHz = last ? hz * 0.94 : hz,
                         .glideSeconds = last ? n.length : 0, .seconds = n.length + 0.1, .attack = 0.02,
                         .decay = last ? 0.6 : 0.3, .release = 0.08, .vibratoHz = last ? 5.0 : 0.0,
                         .vibratoDepth = last ? 0.015 : 0, .harmonics = 6}),
                n.at, 0.5f);
    }
    lowPass(b, 1400);  // muted, like a trombone with its cup in
    return b;
}

Buffer tap() {
    constexpr double kLength = 0.07;
    Buffer b = tone({.startHz = noteHz(kB4 + 12), .endHz = noteHz(kA4 + 12), .glideSeconds = 0.03, .seconds = kLength,
                     .attack = 0.001, .decay = 0.018});
    mixInto(b, noise({.seconds = 0.008, .attack = 0.0003, .decay = 0.002, .startHz = 4000, .endHz = 4000, .q = 1,
                      .seed = 53}),
            0, 0.5f);
    return b;
}

Buffer page() {
    constexpr double kLength = 0.3;
    // Paper: a brushed noise band rising, fading in and out.
    Buffer b = noise({.seconds = kLength, .attack = 0.09, .decay = 0.08, .release = 0.05, .startHz = 900,
                      .endHz = 5000, .q = 0.9, .seed = 61});
    mixInto(b, noise({.seconds = kLength, .attack = 0.12, .decay = 0.06, .release = 0.05, .startHz = 2500,
                      .endHz = 7000, .q = 2.5, .seed = 67}),
            0, 0.4f);
    return b;
}

namespace {

Buffer twoNotes(int first, int second) {
    constexpr double kStep = 0.085;
    Buffer b = Buffer::ofSeconds(2 * kStep + 0.2);
    mixInto(b, pluck(noteHz(first), kStep + 0.15, 0.06, 0.15), 0, 0.7f);
    mixInto(b, pluck(noteHz(second), 0.2, 0.08, 0.15), kStep, 0.7f);
    return b;
}

}  // namespace

Buffer pause() { return twoNotes(kA5, kE5); }
Buffer resume() { return twoNotes(kE5, kA5); }

Buffer bumper() {
    constexpr double kLength = 0.35;
    // A boing: the pitch jumps up and wobbles back down, like a stretched spring let go.
    Buffer b = tone({.startHz = noteHz(kC5), .endHz = noteHz(kG4), .glideSeconds = 0.2, .seconds = kLength,
                     .attack = 0.001, .decay = 0.1, .vibratoHz = 18, .vibratoDepth = 0.04});
    mixInto(b, pluck(noteHz(kE6), 0.25, 0.05, 0.3), 0, 0.45f);
    mixInto(b, noise({.seconds = 0.015, .attack = 0.0005, .decay = 0.004, .startHz = 3000, .endHz = 3000, .q = 1,
                      .seed = 71}),
            0, 0.7f);
    return b;
}

Buffer portal() {
    constexpr double kLength = 0.5;
    // A whoosh through: a noise band sweeping up then down, under a sine glide with a fast wobble.
    Buffer b = Buffer::ofSeconds(kLength);
    mixInto(b, noise({.seconds = kLength / 2, .attack = 0.08, .release = 0.02, .startHz = 500, .endHz = 4000,
                      .q = 2, .seed = 73}),
            0, 1.0f);
    mixInto(b, noise({.seconds = kLength / 2, .attack = 0.01, .decay = 0.08, .startHz = 4000, .endHz = 600,
                      .q = 2, .seed = 79}),
            kLength / 2, 1.0f);
    mixInto(b, tone({.startHz = noteHz(kG4), .endHz = noteHz(kG6), .glideSeconds = kLength * 0.6, .seconds = kLength,
                     .attack = 0.03, .decay = 0.2, .tremoloHz = 22, .tremoloDepth = 0.6}),
            0, 0.35f);
    return b;
}

Buffer crack() {
    constexpr double kLength = 0.18;
    // A snap: a sharp, bright noise burst with a little hollow knock under it.
    Buffer b = noise({.seconds = kLength, .attack = 0.0005, .decay = 0.02, .startHz = 2800, .endHz = 1800, .q = 1.5,
                      .seed = 83});
    mixInto(b, tone({.startHz = 420, .endHz = 300, .glideSeconds = 0.03, .seconds = 0.1, .attack = 0.001,
                     .decay = 0.025}),
            0, 0.6f);
    return b;
}

Buffer shatter() {
    constexpr double kLength = 0.7;
    // Shards: a burst of noise, then a handful of short high pings falling about.
    Buffer b = noise({.seconds = kLength, .attack = 0.001, .decay = 0.09, .startHz = 3500, .endHz = 1500, .q = 0.8,
                      .seed = 89});
    constexpr std::array<int, 5> kShards = {kE6 + 5, kB6, kG6 + 2, kD7, kC6 + 1};
    for (std::size_t i = 0; i < kShards.size(); ++i)
        mixInto(b, pluck(noteHz(kShards[i]), 0.2, 0.03, 0.4), 0.03 + 0.07 * i, 0.35f);
    mixInto(b, tone({.startHz = 160, .endHz = 70, .glideSeconds = 0.15, .seconds = 0.25, .attack = 0.002,
                     .decay = 0.06}),
            0, 0.7f);
    return b;
}

Buffer mover() {
    constexpr double kLength = 0.2;
    // A clunk: a low knock with a short metallic tick.
    Buffer b = tone({.startHz = 140, .endHz = 90, .glideSeconds = 0.05, .seconds = kLength, .attack = 0.002,
                     .decay = 0.04});
    mixInto(b, noise({.seconds = 0.03, .attack = 0.0005, .decay = 0.008, .startHz = 1800, .endHz = 1800, .q = 4,
                      .seed = 97}),
            0, 0.5f);
    lowPass(b, 3000);
    return b;
}

Buffer launch() {
    constexpr double kLength = 0.45;
    // A spring's twang, then a whistle rising as the ball flies off.
    Buffer b = Buffer::ofSeconds(kLength);
    mixInto(b, tone({.wave = Wave::Triangle, .startHz = 110, .endHz = 90, .seconds = 0.25, .attack = 0.001,
                     .decay = 0.08, .vibratoHz = 30, .vibratoDepth = 0.05}),
            0, 1.0f);
    mixInto(b, tone({.startHz = noteHz(kC5), .endHz = noteHz(kC6 + 7), .glideSeconds = 0.3, .seconds = kLength - 0.05,
                     .attack = 0.02, .decay = 0.15}),
            0.05, 0.4f);
    return b;
}

Buffer swat() {
    constexpr double kLength = 0.22;
    // The swish of the bar, then the smack as it meets the ball.
    Buffer b = Buffer::ofSeconds(kLength);
    mixInto(b, noise({.seconds = 0.12, .attack = 0.03, .decay = 0.03, .startHz = 900, .endHz = 3500, .q = 1.8,
                      .seed = 101}),
            0, 1.0f);
    mixInto(b, tone({.startHz = 260, .endHz = 160, .glideSeconds = 0.04, .seconds = 0.1, .attack = 0.001,
                     .decay = 0.03}),
            0.09, 0.9f);
    mixInto(b, noise({.seconds = 0.03, .attack = 0.0005, .decay = 0.008, .startHz = 2200, .endHz = 2200, .q = 1,
                      .seed = 103}),
            0.09, 0.6f);
    return b;
}

}  // namespace soundgen

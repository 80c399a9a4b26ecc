#pragma once
// The few building blocks every sound is made of: a mono buffer at the game's mixing rate,
// oscillators with a pitch glide, envelopes, seeded noise, a resonant filter, and mixing at a
// time offset (wrapping round for loops, so a note ringing past a loop's end sounds at its start).

#include <cstdint>
#include <vector>

namespace soundgen {

/// The rate the game opens its audio device at, so nothing is resampled on the way.
constexpr int kRate = 48000;

struct Buffer {
    std::vector<float> samples;

    static Buffer ofSeconds(double seconds);
    double seconds() const { return static_cast<double>(samples.size()) / kRate; }
    float peak() const;
};

enum class Wave { Sine, Triangle, Square, Saw };

/// A note: `wave` gliding from startHz to endHz (exponentially, over glideSeconds), shaped by
/// an attack, an exponential decay of time constant `decay`, and a release at the end.
struct Tone {
    Wave wave = Wave::Sine;
    double startHz = 440, endHz = 440;
    double glideSeconds = 0;
    double seconds = 0.3;
    double attack = 0.005;
    double decay = 1e9;     ///< time constant of the fall after the attack
    double release = 0.02;  ///< linear fade to silence at the very end
    double vibratoHz = 0, vibratoDepth = 0;  ///< depth as a fraction of the pitch
    double tremoloHz = 0, tremoloDepth = 0;
    /// A softer square or saw: harmonics above this many are left out (band-limited).
    int harmonics = 12;
};

Buffer tone(const Tone& t);

/// White noise from a fixed seed, so every build writes the same bytes.
struct Noise {
    double seconds = 0.2;
    double attack = 0.002, decay = 1e9, release = 0.02;
    /// Band-pass centre swept from startHz to endHz; q is the filter's sharpness.
    double startHz = 1000, endHz = 1000, q = 1.0;
    std::uint32_t seed = 1;
};

Buffer noise(const Noise& n);

/// Adds `src` times `gain` into `dst` starting `at` seconds in; past the end it is cut, or
/// with `wrap` carried round to the start.
void mixInto(Buffer& dst, const Buffer& src, double at, float gain = 1.0f, bool wrap = false);

/// One-pole low-pass over the whole buffer. For a loop the filter starts from the state the
/// loop's end leaves it in, so the join stays smooth.
void lowPass(Buffer& b, double cutoffHz, bool loop = false);

/// Scales the buffer so its loudest sample reaches `dbfs` (negative: headroom below full scale).
void normalise(Buffer& b, double dbfs);

/// Equal-tempered pitch: MIDI note 69 is A4 = 440 Hz.
double noteHz(int midi);

}  // namespace soundgen

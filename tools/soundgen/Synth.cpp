/*
 * Renders raw tones and noise into sample buffers and offers the steps that combine them. tone and
 * noise each build a fresh buffer, one sample at a time, shaped by the shared envelope; mixInto
 * adds one buffer onto another, while lowPass and normalise rewrite a buffer in place. Mixing does
 * not clamp, so sums may pass full scale until normalise scales the peak, which is why it comes
 * last, just before writing.
 */
#include "Synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kNyquistShare = 0.45;  // keep harmonics well below half the rate
// The noise filter's tuning formula holds (and stays stable) only well below the rate.
constexpr double kMaxFilterHz = 8000;

std::size_t frames(double seconds) { return static_cast<std::size_t>(std::max(0.0, seconds) * kRate + 0.5); }

/// Attack ramp, exponential fall, release ramp at the end; t in seconds from the start.
double envelope(double t, double length, double attack, double decay, double release) {
    // Both branches meet at 1 when the attack ends, so there is no jump; a zero attack skips the
    // ramp and its division.
    double e = attack > 0 && t < attack ? t / attack : std::exp(-(t - attack) / decay);
    const double untilEnd = length - t;
    // Release scales the decay instead of replacing it, so the tail nears zero at the end without
    // a click.
    if (release > 0 && untilEnd < release) e *= std::max(0.0, untilEnd / release);
    return e;
}

/// One cycle of a wave at phase p (0..1). Square and saw sum up to `harmonics` harmonics of
/// `hz`, none at or above kNyquistShare of the sample rate.
double waveAt(Wave w, double p, double hz, int harmonics) {
    switch (w) {
    case Wave::Sine:
        return std::sin(kTwoPi * p);
    case Wave::Triangle:
        // Starts at 0 like the sine, peaks at 1 for p = 0.25 and falls to -1 at 0.75.
        return p < 0.25 ? 4 * p : p < 0.75 ? 2 - 4 * p : 4 * p - 4;
    case Wave::Square:
    case Wave::Saw: {
        const double limit = kNyquistShare * kRate;
        double sum = 0;
        for (int k = 1; k <= harmonics && k * hz < limit; ++k) {
            if (w == Wave::Square && k % 2 == 0) continue;
            sum += std::sin(kTwoPi * k * p) / k;
        }
        return w == Wave::Square ? sum * 4 / std::numbers::pi : sum * 2 / std::numbers::pi;
    }
    }
    return 0;
}

}  // namespace

Buffer Buffer::ofSeconds(double seconds) {
    Buffer b;
    b.samples.assign(frames(seconds), 0.0f);
    return b;
}

float Buffer::peak() const {
    float p = 0;
    for (float s : samples) p = std::max(p, std::abs(s));
    return p;
}

Buffer tone(const Tone& t) {
    Buffer b = Buffer::ofSeconds(t.seconds);
    double phase = 0;
    const double ratio = t.endHz / t.startHz;
    for (std::size_t i = 0; i < b.samples.size(); ++i) {
        const double time = static_cast<double>(i) / kRate;
        const double glide = t.glideSeconds > 0 ? std::min(1.0, time / t.glideSeconds) : 1.0;
        // The glide is even in pitch rather than in hertz: halfway from 190 to 55 Hz it stands
        // near 102, not 122.5.
        double hz = ratio == 1 ? t.startHz : t.startHz * std::pow(ratio, glide);
        if (t.vibratoDepth > 0) hz *= 1 + t.vibratoDepth * std::sin(kTwoPi * t.vibratoHz * time);
        double v = waveAt(t.wave, phase, hz, t.harmonics);
        if (t.tremoloDepth > 0) v *= 1 - t.tremoloDepth * 0.5 * (1 + std::sin(kTwoPi * t.tremoloHz * time));
        b.samples[i] = static_cast<float>(v * envelope(time, t.seconds, t.attack, t.decay, t.release));
        // Adding up phase step by step keeps the wave continuous while glide and vibrato change
        // hz.
        phase += hz / kRate;
        phase -= std::floor(phase);
    }
    return b;
}

Buffer noise(const Noise& n) {
    Buffer b = Buffer::ofSeconds(n.seconds);
    // Xorshift can't leave zero, so a zero seed becomes 1; equal seeds give identical noise.
    std::uint32_t state = n.seed ? n.seed : 1;
    // State-variable filter: low, band and high pass in one, retuned every sample for the sweep.
    double low = 0, band = 0;
    const double damping = 1.0 / std::max(0.1, n.q);
    const double ratio = n.endHz / n.startHz;
    for (std::size_t i = 0; i < b.samples.size(); ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        const double white = static_cast<double>(state) / 4294967295.0 * 2 - 1;
        const double time = static_cast<double>(i) / kRate;
        const double hz = std::min(n.startHz * std::pow(ratio, time / n.seconds), kMaxFilterHz);
        const double f = 2 * std::sin(std::numbers::pi * hz / kRate);
        low += f * band;
        const double high = white - low - damping * band;
        band += f * high;
        b.samples[i] = static_cast<float>(band * envelope(time, n.seconds, n.attack, n.decay, n.release));
    }
    return b;
}

void mixInto(Buffer& dst, const Buffer& src, double at, float gain, bool wrap) {
    if (dst.samples.empty()) return;
    const std::size_t start = frames(at);
    const std::size_t size = dst.samples.size();
    for (std::size_t i = 0; i < src.samples.size(); ++i) {
        std::size_t j = start + i;
        if (j >= size) {
            if (!wrap) break;
            // Modulo lets a tail longer than the loop go round more than once.
            j %= size;
        }
        dst.samples[j] += src.samples[i] * gain;
    }
}

void lowPass(Buffer& b, double cutoffHz, bool loop) {
    const double a = 1 - std::exp(-kTwoPi * cutoffHz / kRate);
    double y = 0;
    // A dry run over the loop brings y to its end-of-loop value, so the first sample filtered
    // follows on from the last.
    if (loop)
        for (float s : b.samples) y += a * (s - y);
    for (float& s : b.samples) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

void normalise(Buffer& b, double dbfs) {
    const float p = b.peak();
    // A silent or empty buffer stays as it is, which avoids dividing by zero.
    if (p <= 0) return;
    const float g = static_cast<float>(std::pow(10.0, dbfs / 20) / p);
    for (float& s : b.samples) s *= g;
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

}  // namespace soundgen

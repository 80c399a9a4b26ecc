// soundgen OUTDIR [--list]
//
// Synthesises every sound and music loop of the game into OUTDIR/NAME.wav, then reads each
// file back: it must exist, be no longer than its kind allows and peak where it was levelled.
// Any miss exits non-zero, so the build stops instead of shipping a game with a silent hole.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Catalogue.hpp"
#include "Wav.hpp"

namespace fs = std::filesystem;
using namespace soundgen;

namespace {

constexpr double kFullScale = 32767;
constexpr double kPeakToleranceDb = 0.2;

double peakDbOf(const Sound& s) { return (s.kind == Kind::Music ? kMusicPeakDb : kEffectPeakDb) + s.trimDb; }
double longestOf(const Sound& s) { return s.kind == Kind::Music ? kLongestMusic : kLongestEffect; }

void makeAll(const std::vector<Sound>& sounds, const fs::path& outDir) {
    // One thread a sound: the loops take longest and start first.
    std::vector<std::thread> threads;
    for (const Sound& s : sounds)
        threads.emplace_back([&s, &outDir] {
            Buffer b = s.make();
            normalise(b, peakDbOf(s));
            if (!writeWav((outDir / (s.name + ".wav")).string(), b))
                std::fprintf(stderr, "soundgen: could not write %s.wav\n", s.name.c_str());
        });
    for (std::thread& t : threads) t.join();
}

int checkWritten(const std::vector<Sound>& sounds, const fs::path& outDir) {
    int problems = 0;
    for (const Sound& s : sounds) {
        std::size_t samples = 0;
        int peak = 0;
        if (!readWavInfo((outDir / (s.name + ".wav")).string(), samples, peak)) {
            std::fprintf(stderr, "soundgen: %s.wav was not written\n", s.name.c_str());
            ++problems;
            continue;
        }
        const double seconds = static_cast<double>(samples) / kRate;
        const double peakDb = peak > 0 ? 20 * std::log10(peak / kFullScale) : -1000;
        if (samples == 0 || seconds > longestOf(s)) {
            std::fprintf(stderr, "soundgen: %s.wav is %.2f s long (at most %.0f s)\n", s.name.c_str(), seconds,
                         longestOf(s));
            ++problems;
        }
        if (std::abs(peakDb - peakDbOf(s)) > kPeakToleranceDb) {
            std::fprintf(stderr, "soundgen: %s.wav peaks at %.1f dBFS, not %.1f\n", s.name.c_str(), peakDb,
                         peakDbOf(s));
            ++problems;
        }
    }
    return problems;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: soundgen OUTDIR [--list]\n");
        return 2;
    }
    const std::vector<Sound> sounds = catalogue();
    if (argc > 2 && std::strcmp(argv[2], "--list") == 0) {
        for (const Sound& s : sounds) std::printf("%s\n", s.name.c_str());
        return 0;
    }
    const fs::path outDir = argv[1];
    std::error_code ec;
    fs::create_directories(outDir, ec);
    if (ec) {
        std::fprintf(stderr, "soundgen: cannot make %s: %s\n", outDir.string().c_str(), ec.message().c_str());
        return 1;
    }
    makeAll(sounds, outDir);
    return checkWritten(sounds, outDir) == 0 ? 0 : 1;
}

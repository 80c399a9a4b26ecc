#pragma once
// 16-bit mono PCM WAV files, the one format every SDL_mixer build reads.

#include <string>

#include "Synth.hpp"

namespace soundgen {

/// Writes `b` (samples in -1..1, clamped) to `path`; false when the file cannot be written.
bool writeWav(const std::string& path, const Buffer& b);

/// Reads back a file writeWav wrote: its sample count and largest absolute sample (0..32767);
/// false when it is missing or not such a file.
bool readWavInfo(const std::string& path, std::size_t& samples, int& peak);

}  // namespace soundgen

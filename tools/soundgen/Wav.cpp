/*
 * Turns a buffer of float samples into a complete WAV image in memory and writes it in one go, and
 * checks such a file by reading it whole. Both directions rely on the same fixed 44-byte header
 * with the samples straight after it, so a layout change in the writer must be matched in the
 * reader.
 */
#include "Wav.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace soundgen {

namespace {

constexpr std::uint16_t kPcm = 1;
constexpr std::uint16_t kChannels = 1;
constexpr std::uint16_t kBits = 16;
constexpr std::uint32_t kFmtBytes = 16;
constexpr std::size_t kHeaderBytes = 44;
constexpr double kFullScale = 32767;

// Low byte first whatever the host's byte order, as RIFF requires.
void put16(std::vector<char>& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::vector<char>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void putTag(std::vector<char>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

// The top byte is widened to unsigned first, since shifting a promoted int by 24 could reach the
// sign bit.
std::uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }

}  // namespace

bool writeWav(const std::string& path, const Buffer& b) {
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(b.samples.size() * sizeof(std::int16_t));
    std::vector<char> out;
    out.reserve(kHeaderBytes + dataBytes);
    putTag(out, "RIFF");
    // The RIFF size leaves out the tag and the size field itself: 44 - 8 = 36 header bytes plus
    // the data.
    put32(out, 36 + dataBytes);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32(out, kFmtBytes);
    put16(out, kPcm);
    put16(out, kChannels);
    put32(out, kRate);
    put32(out, kRate * kChannels * kBits / 8);
    put16(out, kChannels * kBits / 8);
    put16(out, kBits);
    putTag(out, "data");
    put32(out, dataBytes);
    for (float s : b.samples) {
        // Clamping first keeps the result within -32767..32767, so the narrowing cannot wrap; 0.5
        // becomes 16384.
        const long v = std::lround(std::clamp(static_cast<double>(s), -1.0, 1.0) * kFullScale);
        put16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
    }
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(f);
}

bool readWavInfo(const std::string& path, std::size_t& samples, int& peak) {
    std::ifstream f(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // A file that cannot be opened yields no bytes and fails the size test, which also guards the
    // fixed offsets read below.
    if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 36, "data", 4) != 0)
        return false;
    const std::uint32_t dataBytes = get32(bytes.data() + 40);
    // The length must match exactly, so truncated files and ones with trailing chunks are refused
    // before the outputs are touched.
    if (kHeaderBytes + dataBytes != bytes.size()) return false;
    samples = dataBytes / 2;
    peak = 0;
    for (std::size_t i = 0; i < samples; ++i) {
        const auto v = static_cast<std::int16_t>(bytes[kHeaderBytes + 2 * i] | (bytes[kHeaderBytes + 2 * i + 1] << 8));
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    }
    return true;
}

}  // namespace soundgen

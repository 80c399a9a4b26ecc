/*
 * Turns a level into a byte list and back. The list is a five-byte header, three bytes for each
 * prop, then a CRC-32 of all that; encode writes it in base64 behind the version prefix. Decode
 * undoes the steps in reverse and returns an error at the first test that fails, so later steps
 * can rely on what earlier ones proved. Both directions share the constants and the byte layout,
 * so changing either in one place only makes codes unreadable.
 */
#include "editor/ShareCode.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace smile {

namespace {

constexpr std::string_view kPrefix = "SS";
constexpr char kDash = '-';
constexpr float kStep = 0.5f;  // the editor's grid: positions travel as whole steps
constexpr int kMostStep = 40;  // |steps| on the field, well inside int8
// A full level is 5 + 60 * 3 + 4 = 189 bytes, which is 252 characters of base64 and 256 with
// "SS1-".
constexpr std::size_t kMostProps = 60;
constexpr int kMostTouches = 3;
constexpr std::size_t kHeader = 5;  // budget, background, player x, player y, prop count
constexpr std::size_t kPerProp = 3;
constexpr std::size_t kCrcBytes = 4;
constexpr const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Bitwise, reflected CRC-32: the mask is all ones when the low bit is set, so the polynomial is
// mixed in without a branch.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) {
        c ^= b;
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// Rounds to the nearest step and keeps the sign in two's complement: -3.5 is -7 steps, stored as
// 0xF9, and unstep reads it back as -3.5.
std::uint8_t step(float v) { return static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(v / kStep))); }
float unstep(std::uint8_t b) { return static_cast<float>(static_cast<std::int8_t>(b)) * kStep; }
// The int8 widens to int before abs, so even -128 gives 128 and is refused.
bool stepInRange(std::uint8_t b) { return std::abs(static_cast<std::int8_t>(b)) <= kMostStep; }

// No padding is written: one byte left over at the end gives two characters, two give three.
std::string base64(const std::vector<std::uint8_t>& in) {
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        const std::uint32_t n = (static_cast<std::uint32_t>(in[i]) << 16) |
                                (i + 1 < in.size() ? static_cast<std::uint32_t>(in[i + 1]) << 8 : 0) |
                                (i + 2 < in.size() ? in[i + 2] : 0);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        if (i + 1 < in.size()) out += kAlphabet[(n >> 6) & 63];
        if (i + 2 < in.size()) out += kAlphabet[n & 63];
    }
    return out;
}

Result<std::vector<std::uint8_t>> unbase64(std::string_view in) {
    std::array<int, 256> value{};
    value.fill(-1);
    for (int i = 0; i < 64; ++i) value[static_cast<unsigned char>(kAlphabet[i])] = i;
    // One character past a group of four carries 6 bits, too few for a byte, so no encoded text
    // has that length.
    if (in.size() % 4 == 1) return Error{"the code is cut short"};
    std::vector<std::uint8_t> out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (char ch : in) {
        const int v = value[static_cast<unsigned char>(ch)];
        if (v < 0) return Error{"the code holds a character that is not part of one"};
        // Old bits shift out of the top harmlessly; at most the low 12 are still needed here.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace

std::string ShareCode::encode(const EditorDocument& doc) {
    std::vector<std::uint8_t> b{static_cast<std::uint8_t>(doc.budget), static_cast<std::uint8_t>(doc.background),
                                step(doc.player.x), step(doc.player.y), static_cast<std::uint8_t>(doc.props.size())};
    for (const Placed& p : doc.props) {
        // Kind sits in bits 0 to 3, touches in 4 to 6, turned in 7: kind 2, turned, with 3 touches
        // is 0xB2. The clamp keeps touches from spilling into the turned bit.
        b.push_back(static_cast<std::uint8_t>(static_cast<int>(p.kind) | (p.turned ? 0x80 : 0) |
                                              (std::clamp(p.touches, 0, kMostTouches) << 4)));
        b.push_back(step(p.at.x));
        b.push_back(step(p.at.y));
    }
    const std::uint32_t crc = crc32(b);
    // Lowest byte first, the order decode puts them together in.
    for (std::size_t k = 0; k < kCrcBytes; ++k) b.push_back(static_cast<std::uint8_t>(crc >> (8 * k)));
    return std::string(kPrefix) + std::to_string(kVersion) + kDash + base64(b);
}

Result<EditorDocument> ShareCode::decode(const std::string& raw) {
    // Pasted text often carries spaces or a line end around it.
    const std::size_t first = raw.find_first_not_of(" \t\r\n");
    const std::size_t last = raw.find_last_not_of(" \t\r\n");
    const std::string code = first == std::string::npos ? "" : raw.substr(first, last - first + 1);
    if (code.size() > kMostChars) return Error{"the code is too long to be a level (" + std::to_string(code.size()) + " characters)"};
    // The first dash is the separator; later ones may be base64 digits.
    const std::size_t dash = code.find(kDash);
    if (!code.starts_with(kPrefix) || dash == std::string::npos || dash == kPrefix.size())
        return Error{"this is not a level code (one starts \"SS1-\")"};
    const std::string version = code.substr(kPrefix.size(), dash - kPrefix.size());
    if (version.find_first_not_of("0123456789") != std::string::npos) return Error{"this is not a level code (one starts \"SS1-\")"};
    // Compared as text, so a very long number cannot overflow.
    if (version != std::to_string(kVersion))
        return Error{"the code is of version " + version + ", this game reads version " + std::to_string(kVersion)};
    auto bytes = unbase64(std::string_view(code).substr(dash + 1));
    if (!bytes) return bytes.error();
    const std::vector<std::uint8_t>& b = *bytes;
    // Guarantees that the subtraction below stays in range and that the header bytes exist.
    if (b.size() < kHeader + kCrcBytes) return Error{"the code is cut short"};
    const std::vector<std::uint8_t> body(b.begin(), b.end() - kCrcBytes);
    std::uint32_t crc = 0;
    for (std::size_t k = 0; k < kCrcBytes; ++k) crc |= static_cast<std::uint32_t>(b[body.size() + k]) << (8 * k);
    if (crc != crc32(body)) return Error{"the code is damaged (its check does not match): copy it again"};

    const std::size_t count = body[4];
    // The exact length match keeps every prop read in the loop inside the body.
    if (count > kMostProps || body.size() != kHeader + count * kPerProp) return Error{"the code's length does not match its props"};
    EditorDocument doc;
    doc.props.clear();
    doc.budget = body[0];
    doc.background = body[1];
    if (doc.budget < 1 || doc.budget > EditorDocument::kMostBudget) return Error{"the code's budget is out of range"};
    if (doc.background < 1 || doc.background > EditorDocument::kBackgrounds) return Error{"the code's backdrop is unknown"};
    if (!stepInRange(body[2]) || !stepInRange(body[3])) return Error{"the code's ball lies off the field"};
    doc.player = {unstep(body[2]), unstep(body[3])};
    bool face = false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = &body[kHeader + i * kPerProp];
        const int kind = p[0] & 0x0F;
        // Four bits can hold up to 15, so the kind is checked against the table before the cast to
        // PropKind.
        if (kind >= static_cast<int>(propTable().size())) return Error{"the code holds a prop this game does not know"};
        if (!stepInRange(p[1]) || !stepInRange(p[2])) return Error{"the code holds a prop off the field"};
        // Touches are read as three bits, so 4 to 7 reach the next test and are refused.
        Placed placed{static_cast<PropKind>(kind), {unstep(p[1]), unstep(p[2])}, (p[0] & 0x80) != 0, (p[0] >> 4) & 0x07};
        if (placed.touches > kMostTouches) return Error{"the code holds a face with too many hits"};
        face = face || placed.kind == PropKind::Face;
        doc.props.push_back(placed);
    }
    if (!face) return Error{"the code's level has no face to cheer up"};
    // Comes last because it needs the player and all props in place.
    if (!doc.fitsTheField()) return Error{"the code's level has something in a wall or under the HUD"};
    return doc;
}

}  // namespace smile

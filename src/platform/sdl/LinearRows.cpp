#include "platform/sdl/LinearRows.hpp"

#include <algorithm>
#include <cstdint>

namespace smile {

namespace {

// SDL's fixed point: 16 fraction bits for positions, 7 for the blend weights.
constexpr int kPositionBits = 16;
constexpr int kWeightBits = 7;
constexpr int kOne = 1 << kWeightBits;
constexpr int kChannels = 4;
constexpr int kChannelBits = 8;
constexpr Uint32 kChannelMask = 0xff;

int sourceIndex(int fp) { return static_cast<int>(static_cast<Uint32>(fp) >> kPositionBits); }
int weight(int fp) { return static_cast<int>(static_cast<Uint32>(fp >> (kPositionBits - kWeightBits)) & (kOne - 1)); }

}  // namespace

bool LinearRows::available() {
#if defined(__SSE2__)
    return SDL_HasSSE2() == SDL_TRUE;
#else
    return false;
#endif
}

std::vector<LinearRows::Sample> LinearRows::samples(int source, int target) {
    // The first target pixel's centre in source pixels, rounded as SDL rounds it.
    const int step = static_cast<int>((static_cast<Uint32>(source) << kPositionBits) / static_cast<Uint32>(target));
    constexpr int kHalf = 1 << (kPositionBits - 1);
    const int start = static_cast<int>((static_cast<std::int64_t>(step) * kHalf + kHalf) >> kPositionBits) - kHalf;
    // Target pixels left of the first source centre, and right of the last pair of them,
    // counted as SDL counts them: those take the edge pixel alone.
    int before = 0, after = 0;
    for (int i = 0, fp = start; i < target; ++i, fp += step) {
        if (fp < 0)
            ++before;
        else if (sourceIndex(fp) > source - 2)
            ++after;
    }
    std::vector<Sample> out(static_cast<std::size_t>(target));
    for (int i = 0, fp = start; i < target; ++i, fp += step) {
        Sample& s = out[static_cast<std::size_t>(i)];
        if (i < before || i > target - 1 - after)
            s = {i < before ? 0 : source - 1, false, 0};
        else
            s = {sourceIndex(fp), true, weight(fp)};
    }
    return out;
}

LinearRows::LinearRows(int sourceWidth, int sourceHeight, SDL_Surface& into)
    : sourceWidth_(sourceWidth),
      into_(into),
      columns_(samples(sourceWidth, into.w)),
      rows_(samples(sourceHeight, into.h)),
      blend_(static_cast<std::size_t>(sourceWidth) * kChannels) {
    for (auto& held : held_) held.resize(static_cast<std::size_t>(sourceWidth));
}

void LinearRows::add(const Uint32* row) {
    const int y = nextIn_++;
    std::copy(row, row + sourceWidth_, held_[y % 2].begin());
    while (!done()) {
        const Sample& s = rows_[static_cast<std::size_t>(nextOut_)];
        if ((s.second ? s.first + 1 : s.first) > y) break;
        writeRow(nextOut_++);
    }
}

void LinearRows::writeRow(int out) {
    const Sample& r = rows_[static_cast<std::size_t>(out)];
    const std::vector<Uint32>& upper = held_[r.first % 2];
    const std::vector<Uint32>& lower = held_[(r.second ? r.first + 1 : r.first) % 2];
    const int lowerWeight = r.second ? r.frac : 0, upperWeight = kOne - lowerWeight;
    // Vertical first, its weighted sum kept whole (as SDL's SSE2 path keeps it).
    for (int x = 0; x < sourceWidth_; ++x)
        for (int c = 0; c < kChannels; ++c) {
            const int shift = c * kChannelBits;
            const Uint32 a = (upper[static_cast<std::size_t>(x)] >> shift) & kChannelMask;
            const Uint32 b = (lower[static_cast<std::size_t>(x)] >> shift) & kChannelMask;
            blend_[static_cast<std::size_t>(x * kChannels + c)] =
                static_cast<Uint16>(a * static_cast<Uint32>(upperWeight) + b * static_cast<Uint32>(lowerWeight));
        }
    Uint32* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(into_.pixels) + static_cast<std::ptrdiff_t>(out) * into_.pitch);
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        const Sample& col = columns_[x];
        const int rightWeight = col.second ? col.frac : 0, leftWeight = kOne - rightWeight;
        const std::size_t left = static_cast<std::size_t>(col.first) * kChannels;
        const std::size_t right = static_cast<std::size_t>(col.second ? col.first + 1 : col.first) * kChannels;
        Uint32 pixel = 0;
        for (int c = 0; c < kChannels; ++c) {
            const Uint32 sum = Uint32{blend_[left + static_cast<std::size_t>(c)]} * static_cast<Uint32>(leftWeight) +
                               Uint32{blend_[right + static_cast<std::size_t>(c)]} * static_cast<Uint32>(rightWeight);
            pixel |= std::min<Uint32>(sum >> (2 * kWeightBits), kChannelMask) << (c * kChannelBits);
        }
        to[x] = pixel;
    }
}

}  // namespace smile

/*
 * Stretches a picture in two passes while its rows arrive. The constructor works out once, for
 * every destination column and row, which source samples it blends and with what weight. add()
 * then keeps the newest two source rows and calls writeRow() for each destination row whose lowest
 * source row is now in; writeRow() blends the two rows vertically into blend_, then across into
 * the surface. Source rows carry no number, so they must come in order from the top.
 */
#include "platform/sdl/LinearRows.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace smile {

namespace {

// SDL's fixed point: 16 fraction bits for positions, 7 for the blend weights.
constexpr int kPositionBits = 16;
constexpr int kWeightBits = 7;
// Weights of a pair sum to 128. One blend of a byte peaks at 255 x 128 = 32640, which still fits
// the signed 16 bits that the horizontal multiply reads.
constexpr int kOne = 1 << kWeightBits;
constexpr int kChannels = 4;

// Both take a position that is not negative: 98304 is 1.5, giving index 1 and weight 64 of 128. A
// negative one would wrap to a huge index, so samples() tests for it first.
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

// Stretching 2 to 4 gives step 32768 and start -16384, so the positions are -0.25, 0.25, 0.75 and
// 1.25. The first and last take an edge pixel alone; the middle two blend pixels 0 and 1 with
// weights 32 and 96.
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
        // A position on or past the last source centre counts as an edge too, so `first` + 1 never
        // runs past the source.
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

// Stretching 4 rows to 2, row 1 completes destination row 0 and row 3 completes row 1; enlarging,
// one source row can complete several. Because each is written as soon as its lower source row is
// in, both rows it reads are still held.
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
    // Channel by channel, as bytes in memory order, with SDL's own SSE2 steps: a blend that
    // fits 16 bits, then the horizontal one as pairs multiplied and added into 32 bits.
    const Sample& r = rows_[static_cast<std::size_t>(out)];
    const Uint8* upper = reinterpret_cast<const Uint8*>(held_[r.first % 2].data());
    const Uint8* lower = reinterpret_cast<const Uint8*>(held_[(r.second ? r.first + 1 : r.first) % 2].data());
    // A row without a second sample gets weights 128 and 0, so the same arithmetic passes it
    // through unchanged.
    const int lowerWeight = r.second ? r.frac : 0, upperWeight = kOne - lowerWeight;
    Uint16* blend = blend_.data();
    const std::size_t channels = blend_.size();
    std::size_t i = 0;
#if defined(__SSE2__)
    constexpr std::size_t kBytesAtOnce = 16;
    const __m128i zero = _mm_setzero_si128();
    const __m128i up = _mm_set1_epi16(static_cast<short>(upperWeight)), down = _mm_set1_epi16(static_cast<short>(lowerWeight));
    for (; i + kBytesAtOnce <= channels; i += kBytesAtOnce) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), up),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), down));
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), up),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), down));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blend + i), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blend + i + kBytesAtOnce / 2), high);
    }
#endif
    // Finishes the channels left over from the blocks of 16 with the same unrounded sum, or does
    // them all without SSE2.
    for (; i < channels; ++i) blend[i] = static_cast<Uint16>(upper[i] * upperWeight + lower[i] * lowerWeight);

    Uint8* to = static_cast<Uint8*>(into_.pixels) + static_cast<std::ptrdiff_t>(out) * into_.pitch;
    for (const Sample& col : columns_) {
        const int rightWeight = col.second ? col.frac : 0, leftWeight = kOne - rightWeight;
        const Uint16* left = blend + static_cast<std::ptrdiff_t>(col.first) * kChannels;
        // An edge column reads its own pixel twice, which keeps the load inside blend_ at the last
        // source pixel.
        const Uint16* right = col.second ? left + kChannels : left;
#if defined(__SSE2__)
        // Interleaves left and right channel by channel, so each multiply-add below yields one
        // channel's left x leftWeight + right x rightWeight.
        const __m128i pairs = _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(left)),
                                                 _mm_loadl_epi64(reinterpret_cast<const __m128i*>(right)));
        const __m128i weights = _mm_set_epi16(static_cast<short>(rightWeight), static_cast<short>(leftWeight),
                                              static_cast<short>(rightWeight), static_cast<short>(leftWeight),
                                              static_cast<short>(rightWeight), static_cast<short>(leftWeight),
                                              static_cast<short>(rightWeight), static_cast<short>(leftWeight));
        // Both weights come off in this one shift by 14, cutting the fraction: 100 x 128 x 128
        // returns to 100. Results stay within 255, so the packing does not saturate.
        __m128i sum = _mm_srli_epi32(_mm_madd_epi16(pairs, weights), 2 * kWeightBits);
        sum = _mm_packus_epi16(_mm_packs_epi32(sum, sum), zero);
        const int pixel = _mm_cvtsi128_si32(sum);
        std::memcpy(to, &pixel, kChannels);
#else
        for (int c = 0; c < kChannels; ++c)
            to[c] = static_cast<Uint8>((left[c] * leftWeight + right[c] * rightWeight) >> (2 * kWeightBits));
#endif
        to += kChannels;
    }
}

}  // namespace smile

#pragma once
// SDL's linear stretch of a 32-bit picture whose rows arrive one at a time, from the top: only
// the two source rows a destination row blends are held, never the whole picture, so a
// full-screen picture can be read straight to the size it is drawn at.
//
// The pixels are those SDL_SoftStretchLinear makes of the whole picture on this processor, to
// the bit. Only SDL's SSE2 arithmetic is repeated here (its vertical blend is kept unrounded
// into the horizontal one); elsewhere available() is false and callers stretch the whole.

#include <SDL2/SDL.h>

#include <cstddef>
#include <vector>

namespace smile {

class LinearRows {
public:
    /// The stretch is repeated exactly on this processor.
    static bool available();

    /// Stretches a sourceWidth x sourceHeight picture (each at least 2) into `into`, a 32-bit
    /// surface of the size it is stretched to (each side at least 1, at most 65535), channel by
    /// channel: source and destination share their pixel layout. `into` must outlive this.
    LinearRows(int sourceWidth, int sourceHeight, SDL_Surface& into);

    /// Takes source row `y` (sourceWidth pixels), rows in order from 0, and writes every
    /// destination row that needs nothing below it.
    void add(const Uint32* row);
    /// Every destination row is written.
    bool done() const { return nextOut_ >= static_cast<int>(rows_.size()); }

private:
    /// Where a destination pixel or row takes its two source samples from and how it blends
    /// them, in SDL's fixed point: `first` and the next (or `first` alone, `second` false),
    /// the next weighted `frac` of kOne.
    struct Sample {
        int first = 0;
        bool second = true;
        int frac = 0;
    };
    static std::vector<Sample> samples(int source, int target);
    void writeRow(int out);

    int sourceWidth_;
    SDL_Surface& into_;
    std::vector<Sample> columns_, rows_;
    std::vector<Uint32> held_[2];  ///< source rows y kept at held_[y % 2]
    std::vector<Uint16> blend_;   ///< a row's vertical blend, 4 channels a pixel, unrounded
    int nextIn_ = 0, nextOut_ = 0;
};

}  // namespace smile

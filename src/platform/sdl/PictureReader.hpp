#pragma once
// Reading picture files into surfaces ready to become textures, on any thread.

#include <SDL2/SDL.h>

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/sdl/SdlPtr.hpp"

namespace smile {

/// A picture read from its file; `error` says why when there is no surface.
struct DecodedPicture {
    SdlPtr<SDL_Surface> surface;
    SDL_Rect visible{};  ///< the part with any alpha, in the picture's pixels
    bool opaque = false;  ///< the picture as drawn has no alpha channel
    std::string error;

    /// Bytes its pixels take, 0 without a surface.
    std::size_t bytes() const;
};

/// A picture is at most this many pixels a side, and at most a 4K screen's pixels in all: the
/// largest art is drawn at 2560x1440. Larger ones are refused from their header, before any
/// pixel is decoded (a small file can claim gigabytes).
inline constexpr long long kMaxPictureSide = 8192;
inline constexpr long long kMaxPicturePixels = 3840LL * 2160LL;

/// Reads one PNG; 24-bit pictures come widened to 32 bits. Touches no renderer. A picture
/// larger than the bounds above comes back with an error naming its size.
DecodedPicture decodePicture(const std::string& path);
/// The game's own art, the files decodePicture() reads with libpng (8-bit RGB and RGBA), read
/// one row at a time: `begin` gets the picture's size and whether it has alpha, and says
/// whether to go on; `row` then gets each row from the top, 32 bits a pixel as decodePicture()
/// holds them (RGB with the top byte 0), until it says stop. Nothing of the picture is kept.
/// False for any other file (decodePicture() reads those through SDL_image), when `begin`
/// declined, and when the file breaks off part-way.
struct ArtRows {
    std::function<bool(int width, int height, bool alpha)> begin;
    std::function<bool(const Uint32* row)> row;
};
bool readArtRows(const std::string& path, const ArtRows& to);
/// The pixels of the PNG picture at `path` (width times height) from its header alone; 0 when
/// it cannot be read or is no PNG.
long long pngPixels(const std::string& path);
/// Width and height of the PNG picture at `path` from its header alone; 0 x 0 as pngPixels().
std::pair<long long, long long> pngSize(const std::string& path);
/// Runs work(0) .. work(count - 1), several at a time on helper threads (as many as this
/// process may run on) and the calling thread; returns when all are done.
void inParallel(std::size_t count, const std::function<void(std::size_t)>& work);
/// Processors this process may run on, at least 1.
unsigned usableProcessors();
/// SDL works out the processor's features on first use, without a lock: threads making surfaces
/// at once could leave it believing there is no SSE2, and its audio then finds no format
/// converters (the music stays silent). Call on one thread before starting others; cheap after.
void settleSdlCpuFeatures();

}  // namespace smile

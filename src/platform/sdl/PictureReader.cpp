#include "platform/sdl/PictureReader.hpp"

#include <SDL2/SDL_image.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <system_error>
#include <thread>

namespace smile {

namespace {

constexpr int kRgbBytes = 3;
constexpr int kRedShift = 16, kGreenShift = 8;

/// SDL widens 24-bit pictures (the opaque art) to 32 bits one pixel at a time through its
/// general converter, a third of the cost of loading a full-screen picture; this writes the
/// same pixels (the unused top byte 0, as SDL leaves it).
SdlPtr<SDL_Surface> widenRgb24(const SDL_Surface& rgb) {
    SdlPtr<SDL_Surface> out(SDL_CreateRGBSurfaceWithFormat(0, rgb.w, rgb.h, 32, SDL_PIXELFORMAT_RGB888));
    if (!out) return out;
    for (int y = 0; y < rgb.h; ++y) {
        const Uint8* in = static_cast<const Uint8*>(rgb.pixels) + static_cast<std::ptrdiff_t>(y) * rgb.pitch;
        Uint32* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch);
        for (int x = 0; x < rgb.w; ++x, in += kRgbBytes)
            row[x] = Uint32{in[0]} << kRedShift | Uint32{in[1]} << kGreenShift | Uint32{in[2]};
    }
    return out;
}

/// The smallest rectangle holding every pixel with any alpha; the whole picture for formats
/// without alpha or not four bytes a pixel, an empty one when every pixel is clear.
SDL_Rect alphaBounds(const SDL_Surface& s) {
    const SDL_Rect whole{0, 0, s.w, s.h};
    const SDL_PixelFormat& f = *s.format;
    if (!f.Amask || f.BytesPerPixel != 4) return whole;
    auto row = [&s](int y) {
        return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch);
    };
    auto clear = [&f](Uint32 p) { return (p & f.Amask) == 0; };
    auto rowClear = [&](int y) { return std::all_of(row(y), row(y) + s.w, clear); };
    int top = 0, bottom = s.h - 1;
    while (top <= bottom && rowClear(top)) ++top;
    if (top > bottom) return {0, 0, 0, 0};
    while (rowClear(bottom)) --bottom;
    int left = s.w, right = -1;  // the top row has a visible pixel, so both are found there
    for (int y = top; y <= bottom && (left > 0 || right < s.w - 1); ++y) {
        const Uint32* r = row(y);
        for (int x = 0; x < left; ++x)
            if (!clear(r[x])) {
                left = x;
                break;
            }
        for (int x = s.w - 1; x > right; --x)
            if (!clear(r[x])) {
                right = x;
                break;
            }
    }
    return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

std::size_t DecodedPicture::bytes() const {
    return surface ? static_cast<std::size_t>(surface->pitch) * static_cast<std::size_t>(surface->h) : 0;
}

DecodedPicture decodePicture(const std::string& path) {
    DecodedPicture d;
    d.surface.reset(IMG_Load(path.c_str()));
    if (!d.surface) {
        d.error = SDL_GetError();  // SDL keeps the error per thread
        return d;
    }
    if (d.surface->format->format == SDL_PIXELFORMAT_RGB24)
        if (auto wide = widenRgb24(*d.surface)) d.surface = std::move(wide);
    d.visible = alphaBounds(*d.surface);
    d.opaque = !SDL_ISPIXELFORMAT_ALPHA(d.surface->format->format);
    return d;
}

unsigned usableProcessors() {
#if !defined(__EMSCRIPTEN__)  // a page has no affinity: one thread
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void inParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    std::atomic<std::size_t> next{0};
    auto run = [&work, &next, count] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) work(i);
    };
    const std::size_t threads = std::min<std::size_t>(count, usableProcessors());
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t) {
        try {
            helpers.emplace_back([&run] {
                run();
                SDL_TLSCleanup();  // SDL keeps a failed decode's message per thread, for threads it made
            });
        } catch (const std::system_error&) {
            break;  // no more threads: this one does the rest
        }
    }
    run();
    for (std::thread& h : helpers) h.join();
}

std::vector<DecodedPicture> decodePictures(const std::vector<std::string>& paths) {
    std::vector<DecodedPicture> results(paths.size());
    inParallel(paths.size(), [&paths, &results](std::size_t i) { results[i] = decodePicture(paths[i]); });
    return results;
}

}  // namespace smile

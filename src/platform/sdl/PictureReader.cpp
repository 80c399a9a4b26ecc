#include "platform/sdl/PictureReader.hpp"

#include <SDL2/SDL_image.h>
#include <sched.h>

#if !defined(__EMSCRIPTEN__)
#include <png.h>

#include <csetjmp>
#include <cstdio>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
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

#if !defined(__EMSCRIPTEN__)
constexpr int kPngSignatureBytes = 8;
constexpr int kPngBitDepth = 8;

/// libpng's own state for one file, freed on every way out.
struct PngReader {
    std::FILE* file = nullptr;
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngReader() {
        if (png) png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (file) std::fclose(file);
    }
};

/// libpng reports errors by jumping; these keep its messages off standard error (SDL_image,
/// which reads the file again, says what is wrong).
void pngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngWarning(png_structp, png_const_charp) {}

/// Reads the header; false for any file that is not a plain 8-bit RGB or RGBA picture.
bool readPngHeader(PngReader& r, int& width, int& height, bool& alpha) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_set_sig_bytes(r.png, kPngSignatureBytes);
    png_read_info(r.png, r.info);
    const int type = png_get_color_type(r.png, r.info);
    if (png_get_bit_depth(r.png, r.info) != kPngBitDepth || png_get_interlace_type(r.png, r.info) != PNG_INTERLACE_NONE ||
        (type != PNG_COLOR_TYPE_RGB && type != PNG_COLOR_TYPE_RGB_ALPHA) || png_get_valid(r.png, r.info, PNG_INFO_tRNS) ||
        png_get_valid(r.png, r.info, PNG_INFO_gAMA) || png_get_valid(r.png, r.info, PNG_INFO_iCCP))
        return false;
    width = static_cast<int>(png_get_image_width(r.png, r.info));
    height = static_cast<int>(png_get_image_height(r.png, r.info));
    alpha = type == PNG_COLOR_TYPE_RGB_ALPHA;
    return width > 0 && height > 0;
}

/// Decodes the rows into `rows`, in the byte order the header's transforms ask for.
bool readPngRows(PngReader& r, png_bytepp rows) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_image(r.png, rows);
    png_read_end(r.png, nullptr);
    return true;
}

/// Decodes the rows one at a time into `line`, handing each to `to` until it says stop.
bool readPngRowByRow(PngReader& r, png_bytep line, int height, const std::function<bool(const Uint32*)>& to) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_read_update_info(r.png, r.info);
    for (int y = 0; y < height; ++y) {
        png_read_row(r.png, line, nullptr);
        if (!to(reinterpret_cast<const Uint32*>(line))) break;
    }
    return true;
}

/// Opens `path` as the game's own art, its header read; false for any other file.
bool openArt(PngReader& r, const std::string& path, int& width, int& height, bool& alpha) {
    r.file = std::fopen(path.c_str(), "rb");
    if (!r.file) return false;
    png_byte signature[kPngSignatureBytes];
    if (std::fread(signature, 1, sizeof signature, r.file) != sizeof signature ||
        png_sig_cmp(signature, 0, sizeof signature) != 0)
        return false;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!r.png) return false;
    r.info = png_create_info_struct(r.png);
#if defined(PNG_IGNORE_ADLER32)
    // Every chunk's own checksum is still checked, so a damaged file is still refused; the
    // compressed stream's second checksum over the same bytes cost a fifth of every read.
    png_set_option(r.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    if (!r.info || !readPngHeader(r, width, height, alpha)) return false;
    // As the formats the art is drawn in: RGBA as ARGB8888, RGB as RGB888 with the top byte 0.
    png_set_bgr(r.png);
    if (!alpha) png_set_filler(r.png, 0, PNG_FILLER_AFTER);
    return true;
}

/// The game's own art (8-bit RGB and RGBA) decoded straight into the formats it is drawn in:
/// RGBA as ARGB8888, RGB as RGB888 with the unused top byte 0. SDL_image hands RGBA over as
/// ABGR8888 and RGB as 24 bits, and every copy then converted the whole picture once more.
/// Null for any other file, for SDL_image to read.
SdlPtr<SDL_Surface> decodeArt(const std::string& path) {
    PngReader r;
    int width = 0, height = 0;
    bool alpha = false;
    if (!openArt(r, path, width, height, alpha)) return nullptr;
    SdlPtr<SDL_Surface> out(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888));
    if (!out) return nullptr;
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) rows[static_cast<std::size_t>(y)] = static_cast<png_bytep>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch;
    if (!readPngRows(r, rows.data())) return nullptr;
    return out;
}
#endif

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
    if (const auto [w, h] = pngSize(path); w > kMaxPictureSide || h > kMaxPictureSide || w * h > kMaxPicturePixels) {
        d.error = "the picture claims " + std::to_string(w) + "x" + std::to_string(h) + " pixels, more than " +
                  std::to_string(kMaxPictureSide) + " a side or " + std::to_string(kMaxPicturePixels) + " in all";
        return d;
    }
#if !defined(__EMSCRIPTEN__)
    d.surface = decodeArt(path);
#endif
    if (!d.surface) d.surface.reset(IMG_Load(path.c_str()));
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

bool readArtRows(const std::string& path, const ArtRows& to) {
#if !defined(__EMSCRIPTEN__)
    PngReader r;
    int width = 0, height = 0;
    bool alpha = false;
    if (!openArt(r, path, width, height, alpha) || !to.begin(width, height, alpha)) return false;
    std::vector<Uint32> line(static_cast<std::size_t>(width));
    return readPngRowByRow(r, reinterpret_cast<png_bytep>(line.data()), height, to.row);
#else
    (void)path;
    (void)to;
    return false;
#endif
}

long long pngPixels(const std::string& path) {
    const auto [w, h] = pngSize(path);
    return w * h;
}

std::pair<long long, long long> pngSize(const std::string& path) {
    // Signature, then the header chunk's length and type, then its width and height.
    constexpr std::size_t kSizeAt = 16, kHeaderBytes = 24;
    static constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char header[kHeaderBytes];
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return {0, 0};
    const bool read = std::fread(header, 1, sizeof header, f) == sizeof header;
    std::fclose(f);
    if (!read || std::memcmp(header, kSignature, sizeof kSignature) != 0) return {0, 0};
    auto big = [&header](std::size_t at) {
        return static_cast<long long>(header[at]) << 24 | header[at + 1] << 16 | header[at + 2] << 8 | header[at + 3];
    };
    return {big(kSizeAt), big(kSizeAt + 4)};
}

unsigned usableProcessors() {
#if !defined(__EMSCRIPTEN__)  // a page has no affinity: one thread
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
#endif
    return std::max(1u, std::thread::hardware_concurrency());
}

void settleSdlCpuFeatures() { SDL_HasSSE2(); }

void inParallel(std::size_t count, const std::function<void(std::size_t)>& work) {
    settleSdlCpuFeatures();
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

}  // namespace smile

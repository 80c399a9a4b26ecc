/*
 * Turns a finished cairo picture into a PNG through libpng, one row at a time. The surface is
 * checked and its file opened first; then a scan of the alpha bytes settles whether the picture is
 * stored as RGB or RGBA, and that choice fixes both the header and the row converter. One row
 * buffer is reused for the whole picture. Failures come back as false, including those libpng
 * raises in the middle of writing.
 */
#include "PngFile.hpp"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace artgen {

namespace {

constexpr int kBitDepth = 8;
constexpr int kRgbaBytes = 4, kRgbBytes = 3;
// zlib's fast levels (1 to 3) leave streams that inflate about twice as fast as its default,
// for a few percent more bytes.
constexpr int kZlibLevel = 3;
// The resolution cairo records: 72 dots an inch.
constexpr png_uint_32 kPixelsPerMetre = 2835;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// Loads the pixel as a native 32-bit word, so alpha is in the top byte and the shifts used below
// hold on either byte order.
std::uint32_t pixelAt(const unsigned char* row, int x) {
    std::uint32_t p;
    std::memcpy(&p, row + 4 * x, sizeof p);
    return p;
}

// Stops at the first pixel with alpha below 255; a single one makes the whole file RGBA.
bool opaque(const unsigned char* data, int w, int h, int stride) {
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if ((pixelAt(data + y * stride, x) >> 24) != 0xff) return false;
    return true;
}

/// Premultiplied native ARGB to straight RGBA bytes, rounded as cairo rounds.
void straightRgba(const unsigned char* in, int w, unsigned char* out) {
    for (int x = 0; x < w; ++x, out += kRgbaBytes) {
        const std::uint32_t p = pixelAt(in, x);
        const unsigned alpha = p >> 24;
        // Without this case the division below would be by zero.
        if (alpha == 0) {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }
        // Undoes the premultiplying; adding half of alpha rounds to nearest. A stored 64 under
        // alpha 128 gives (64 * 255 + 64) / 128 = 128.
        auto channel = [&](int shift) {
            return static_cast<unsigned char>((((p >> shift) & 0xff) * 255 + alpha / 2) / alpha);
        };
        out[0] = channel(16);
        out[1] = channel(8);
        out[2] = channel(0);
        out[3] = static_cast<unsigned char>(alpha);
    }
}

// Used for opaque pictures only: at alpha 255 premultiplied and straight values are equal, so the
// bytes are copied without dividing.
void rgb(const unsigned char* in, int w, unsigned char* out) {
    for (int x = 0; x < w; ++x, out += kRgbBytes) {
        const std::uint32_t p = pixelAt(in, x);
        out[0] = static_cast<unsigned char>(p >> 16);
        out[1] = static_cast<unsigned char>(p >> 8);
        out[2] = static_cast<unsigned char>(p);
    }
}

}  // namespace

bool writePngFile(cairo_surface_t* surface, const std::string& path) {
    // Pending drawing must reach the pixel memory before it is read directly.
    cairo_surface_flush(surface);
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) return false;
    const int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || w <= 0 || h <= 0) return false;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const volatile bool noAlpha = opaque(data, w, h, stride);  // read again after a longjmp
    // Allocated before setjmp, so a jump back does not skip its construction and the early return
    // still frees it.
    std::vector<unsigned char> row(static_cast<std::size_t>(w) * (noAlpha ? kRgbBytes : kRgbaBytes));
    if (setjmp(png_jmpbuf(png))) {  // libpng reports write errors by jumping back here
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file.get());
    png_set_IHDR(png, info, w, h, kBitDepth, noAlpha ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_pHYs(png, info, kPixelsPerMetre, kPixelsPerMetre, PNG_RESOLUTION_METER);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, kZlibLevel);
    png_write_info(png, info);
    for (int y = 0; y < h; ++y) {
        const unsigned char* in = data + static_cast<std::ptrdiff_t>(y) * stride;
        if (noAlpha)
            rgb(in, w, row.data());
        else
            straightRgba(in, w, row.data());
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Buffered bytes may fail to reach the disk only now, and the closer ignores what fclose
    // returns.
    return std::fflush(file.get()) == 0;
}

}  // namespace artgen

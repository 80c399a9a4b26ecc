// A picture stretched row by row as its rows arrive must come out exactly as SDL's own linear
// stretch makes it of the whole picture: the game's stretched copies are compared, drawn and
// screenshotted as SDL's, so one different bit is a different screen.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "platform/sdl/LinearRows.hpp"
#include "platform/sdl/PictureReader.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/StretchedCopies.hpp"

namespace smile {
namespace {

SdlPtr<SDL_Surface> surface(int w, int h) {
    return SdlPtr<SDL_Surface>(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
}

const Uint32* row(const SDL_Surface& s, int y) {
    return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.pixels) + static_cast<std::ptrdiff_t>(y) * s.pitch);
}

struct Stretch {
    int fromW, fromH, toW, toH;
};

TEST(LinearRows, MatchesSdlsStretchToTheBitAtEverySize) {
    if (!LinearRows::available()) GTEST_SKIP() << "SDL stretches with other arithmetic on this processor";
    // Down and up, by whole and odd factors, the game's screen sizes from its 1920x1080 art,
    // a tile shrunk to a button, one side kept, and the smallest picture stretched.
    const Stretch cases[] = {{1920, 1080, 1280, 720}, {1920, 1080, 2560, 1440}, {1920, 1080, 1366, 768},
                             {512, 512, 137, 129},    {512, 960, 93, 175},      {37, 23, 37, 61},
                             {64, 64, 64, 64},        {2, 2, 1, 1},             {2, 2, 9, 7},
                             {301, 7, 3, 200}};
    std::mt19937 random(7);
    for (const Stretch& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.fromW << "x" << c.fromH << " to " << c.toW << "x" << c.toH);
        auto source = surface(c.fromW, c.fromH);
        ASSERT_TRUE(source);
        for (int y = 0; y < c.fromH; ++y) {
            Uint32* r = const_cast<Uint32*>(row(*source, y));
            for (int x = 0; x < c.fromW; ++x) r[x] = random();
        }
        auto sdls = surface(c.toW, c.toH), ours = surface(c.toW, c.toH);
        ASSERT_TRUE(sdls && ours);
        ASSERT_EQ(SDL_SoftStretchLinear(source.get(), nullptr, sdls.get(), nullptr), 0) << SDL_GetError();
        LinearRows rows(c.fromW, c.fromH, *ours);
        for (int y = 0; y < c.fromH; ++y) rows.add(row(*source, y));
        EXPECT_TRUE(rows.done());
        int differing = 0;
        for (int y = 0; y < c.toH; ++y)
            for (int x = 0; x < c.toW; ++x)
                if (row(*sdls, y)[x] != row(*ours, y)[x] && differing++ == 0)
                    ADD_FAILURE() << "first difference at " << x << "," << y << ": SDL " << std::hex << row(*sdls, y)[x]
                                  << ", rows " << row(*ours, y)[x];
        EXPECT_EQ(differing, 0);
    }
}

/// Both surfaces have the same size, format and pixels.
::testing::AssertionResult identical(const SDL_Surface& a, const SDL_Surface& b) {
    if (a.w != b.w || a.h != b.h || a.format->format != b.format->format)
        return ::testing::AssertionFailure() << a.w << "x" << a.h << " " << SDL_GetPixelFormatName(a.format->format)
                                             << " against " << b.w << "x" << b.h << " "
                                             << SDL_GetPixelFormatName(b.format->format);
    for (int y = 0; y < a.h; ++y)
        for (int x = 0; x < a.w; ++x)
            if (row(a, y)[x] != row(b, y)[x])
                return ::testing::AssertionFailure() << "pixels differ at " << x << "," << y << ": " << std::hex
                                                     << row(a, y)[x] << " against " << row(b, y)[x];
    return ::testing::AssertionSuccess();
}

/// A picture file read for the size it is drawn at is what the whole picture, read and then
/// stretched, gives: pixels, format, where it shows, whether it is opaque.
class ReadStretched : public ::testing::Test {
protected:
    ReadStretched() : dir_(std::filesystem::temp_directory_path() / ("smile-read-stretched-" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(dir_);
    }
    ~ReadStretched() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    /// A w x h picture of `format`, noise inside a clear margin of `margin` pixels (where the
    /// format has alpha), saved as PNG.
    std::string save(const std::string& name, Uint32 format, int w, int h, int margin) {
        SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, w, h, SDL_BITSPERPIXEL(format), format));
        EXPECT_TRUE(s);
        if (!s) return {};
        if (s->format->palette) {
            SDL_Color colours[256];
            for (int i = 0; i < 256; ++i) colours[i] = {Uint8(i), Uint8(255 - i), Uint8(i * 7), 255};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
        }
        std::mt19937 random(static_cast<unsigned>(w * 31 + h));
        for (int y = 0; y < h; ++y) {
            Uint8* r = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            for (int i = 0; i < w * s->format->BytesPerPixel; ++i) r[i] = static_cast<Uint8>(random());
            if (SDL_ISPIXELFORMAT_ALPHA(format) && s->format->BytesPerPixel == 4)
                for (int x = 0; x < w; ++x)
                    if (x < margin || y < margin || x >= w - margin || y >= h - margin)
                        std::memset(r + 4 * x, 0, 4);
        }
        const std::string path = (dir_ / (name + ".png")).string();
        EXPECT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0) << IMG_GetError();
        return path;
    }
    std::filesystem::path dir_;
};

TEST_F(ReadStretched, GivesTheWholePictureStretchedForEveryKindOfFile) {
    struct Case {
        const char* name;
        Uint32 saved;      ///< the file's kind: RGB and RGBA art, and a palette file SDL_image reads
        int w, h, margin;  ///< the picture
        int toW, toH;
        Uint32 format;     ///< asked for an opaque picture
    };
    const Case cases[] = {
        {"backdrop", SDL_PIXELFORMAT_RGB24, 192, 108, 0, 128, 72, SDL_PIXELFORMAT_RGB888},
        {"backdrop_up", SDL_PIXELFORMAT_RGB24, 192, 108, 0, 256, 144, SDL_PIXELFORMAT_RGB888},
        {"backdrop_alpha", SDL_PIXELFORMAT_RGB24, 192, 108, 0, 128, 72, SDL_PIXELFORMAT_ARGB8888},
        {"tile", SDL_PIXELFORMAT_RGBA32, 64, 64, 9, 23, 17, SDL_PIXELFORMAT_RGB888},
        {"clear", SDL_PIXELFORMAT_RGBA32, 16, 16, 8, 5, 5, SDL_PIXELFORMAT_RGB888},
        {"palette", SDL_PIXELFORMAT_INDEX8, 40, 30, 0, 17, 11, SDL_PIXELFORMAT_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = save(c.name, c.saved, c.w, c.h, c.margin);
        // The art comes row by row (the whole never held); other files are read whole.
        int rows = 0;
        const bool byRows = readArtRows(path, {[](int, int, bool) { return true; }, [&rows](const Uint32*) {
                                                   ++rows;
                                                   return true;
                                               }});
        EXPECT_EQ(byRows, c.saved != SDL_PIXELFORMAT_INDEX8);
        EXPECT_EQ(rows, byRows ? c.h : 0);
        DecodedPicture whole = decodePicture(path);
        ASSERT_TRUE(whole.surface) << whole.error;
        SdlPtr<SDL_Surface> want = StretchedCopies::stretch(
            *whole.surface, c.toW, c.toH, whole.opaque ? c.format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(want);
        const StretchedCopies::Read got = StretchedCopies::read(path, c.toW, c.toH, c.format);
        ASSERT_TRUE(got.stretched && got.picture.surface) << got.picture.error;
        EXPECT_TRUE(identical(*got.picture.surface, *want));
        EXPECT_EQ(got.picture.opaque, whole.opaque);
        const SDL_Rect shows = StretchedCopies::boundsOf(whole.visible, c.w, c.h, c.toW, c.toH);
        EXPECT_TRUE(SDL_RectEquals(&got.picture.visible, &shows))
            << got.picture.visible.x << "," << got.picture.visible.y << " " << got.picture.visible.w << "x"
            << got.picture.visible.h << " against " << shows.x << "," << shows.y << " " << shows.w << "x" << shows.h;
    }
}

TEST_F(ReadStretched, LeavesAPictureOfItsOwnSizeAsReadAndABrokenOneWithItsReason) {
    const std::string path = save("own", SDL_PIXELFORMAT_RGB24, 32, 24, 0);
    const StretchedCopies::Read own = StretchedCopies::read(path, 32, 24, SDL_PIXELFORMAT_RGB888);
    ASSERT_TRUE(own.picture.surface);
    EXPECT_FALSE(own.stretched);
    EXPECT_TRUE(identical(*own.picture.surface, *decodePicture(path).surface));

    // Cut off half-way through its pixels: the row-by-row read stops where the whole read does.
    const auto size = std::filesystem::file_size(path);
    std::filesystem::resize_file(path, size / 2);
    const StretchedCopies::Read cut = StretchedCopies::read(path, 16, 12, SDL_PIXELFORMAT_RGB888);
    EXPECT_FALSE(cut.picture.surface);
    EXPECT_FALSE(cut.stretched);
    EXPECT_FALSE(cut.picture.error.empty());

    const StretchedCopies::Read none = StretchedCopies::read((dir_ / "none.png").string(), 16, 12, SDL_PIXELFORMAT_RGB888);
    EXPECT_FALSE(none.picture.surface);
    EXPECT_FALSE(none.picture.error.empty());
}

}  // namespace
}  // namespace smile

// Pictures are read into the formats they are drawn in, with exactly the pixels SDL_image reads
// from the same file; files of other kinds are still read, and broken ones fail with a reason.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/sdl/PictureReader.hpp"
#include "platform/sdl/SdlPtr.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

// Writes picture files, reads them back through decodePicture() and compares the result with
// SDL_image or checks the error. Good files come from save(); the broken and oversized ones are
// made by editing the bytes of a good one. For the size test, putBig() overwrites the header's
// fields and pngCrc() makes its checksum match again, in that order, so that the claimed size is
// the only thing wrong with the file.
constexpr int kW = 13, kH = 7;  // odd sizes: rows padded differently in each format

class PictureReader : public ::testing::Test {
protected:
    PictureReader() : dir_(fs::temp_directory_path() / ("smile-picture-reader-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    ~PictureReader() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string path(const std::string& name) const { return (dir_ / (name + ".png")).string(); }

    /// Saves a kW x kH picture of `format` with something different in every pixel and channel.
    std::string save(const std::string& name, Uint32 format) {
        SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, SDL_BITSPERPIXEL(format), format));
        EXPECT_TRUE(s);
        // EXPECT does not leave the function, so a missing surface has to be caught before it is
        // used.
        if (!s) return {};
        // An indexed format stores palette positions, so its 256 entries need distinct colours.
        // Red alone differs in each one; blue wraps round, as 40 * 7 = 280 becomes 24.
        if (s->format->palette) {
            SDL_Color colours[256];
            for (int i = 0; i < 256; ++i) colours[i] = {Uint8(i), Uint8(255 - i), Uint8(i * 7), 255};
            SDL_SetPaletteColors(s->format->palette, colours, 0, 256);
        }
        for (int y = 0; y < kH; ++y) {
            // Rows are stepped by pitch, as SDL may pad them: 13 pixels of 3 bytes make 39,
            // rounded up to 40.
            Uint8* row = static_cast<Uint8*>(s->pixels) + y * s->pitch;
            // Fills raw bytes, so alpha varies too where the format has it. Values wrap at 256:
            // row 1, byte 20 gives 37 + 220 = 257, stored as 1.
            for (int i = 0; i < kW * s->format->BytesPerPixel; ++i) row[i] = Uint8(y * 37 + i * 11);
        }
        EXPECT_EQ(IMG_SavePNG(s.get(), path(name).c_str()), 0) << IMG_GetError();
        return path(name);
    }

    fs::path dir_;
};

/// Both pictures' pixels as ARGB8888 are the same.
::testing::AssertionResult samePixels(SDL_Surface* a, SDL_Surface* b) {
    // Converted to one format first, so pictures held in different formats can be compared; pixels
    // without alpha become opaque.
    SdlPtr<SDL_Surface> ca(SDL_ConvertSurfaceFormat(a, SDL_PIXELFORMAT_ARGB8888, 0));
    SdlPtr<SDL_Surface> cb(SDL_ConvertSurfaceFormat(b, SDL_PIXELFORMAT_ARGB8888, 0));
    if (!ca || !cb) return ::testing::AssertionFailure() << "cannot convert: " << SDL_GetError();
    if (ca->w != cb->w || ca->h != cb->h) return ::testing::AssertionFailure() << "sizes differ";
    for (int y = 0; y < ca->h; ++y)
        for (int x = 0; x < ca->w; ++x) {
            Uint32 pa, pb;
            // Copied out with memcpy, so the byte buffer is not read through a pointer of another
            // type.
            std::memcpy(&pa, static_cast<Uint8*>(ca->pixels) + y * ca->pitch + 4 * x, 4);
            std::memcpy(&pb, static_cast<Uint8*>(cb->pixels) + y * cb->pitch + 4 * x, 4);
            if (pa != pb) return ::testing::AssertionFailure() << std::hex << pa << " != " << pb << " at " << std::dec << x << "," << y;
        }
    return ::testing::AssertionSuccess();
}

TEST_F(PictureReader, ReadsEachKindOfFileAsSdlImageDoesInTheFormatItIsDrawnIn) {
    struct Case {
        const char* name;
        Uint32 saved;
        Uint32 read;  ///< the surface's format
        bool opaque;
    };
    // A zero in the third field means that no particular format is expected for palette files,
    // only the right pixels.
    for (const Case& c : {Case{"rgba", SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ARGB8888, false},
                          Case{"rgb", SDL_PIXELFORMAT_RGB24, SDL_PIXELFORMAT_RGB888, true},
                          Case{"palette", SDL_PIXELFORMAT_INDEX8, 0, true}}) {
        const std::string file = save(c.name, c.saved);
        SdlPtr<SDL_Surface> sdl(IMG_Load(file.c_str()));
        ASSERT_TRUE(sdl) << IMG_GetError();
        const DecodedPicture d = decodePicture(file);
        ASSERT_TRUE(d.surface) << c.name << ": " << d.error;
        if (c.read) {
            // Compares names instead of numbers, so a failure can be read.
            EXPECT_EQ(SDL_GetPixelFormatName(d.surface->format->format), std::string(SDL_GetPixelFormatName(c.read)))
                << c.name;
        }
        EXPECT_EQ(d.opaque, c.opaque) << c.name;
        EXPECT_TRUE(samePixels(d.surface.get(), sdl.get())) << c.name;
    }
}

TEST_F(PictureReader, BrokenFilesFailWithAReason) {
    const std::string good = save("good", SDL_PIXELFORMAT_ARGB8888);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Makes sure that the cuts below really shorten the file.
    ASSERT_GT(bytes.size(), 60u);
    struct Case {
        const char* name;
        std::string content;
    };
    // One byte of the compressed pixels changed: the chunk's checksum no longer holds.
    std::string damaged = bytes;
    // Finds the type of the pixel chunk. The data starts four bytes later, so adding 8 lands on
    // its fifth byte, and flipping one bit there is certain to change it.
    const std::size_t pixels = damaged.find("IDAT");
    ASSERT_NE(pixels, std::string::npos);
    damaged[pixels + 8] = static_cast<char>(damaged[pixels + 8] ^ 0x10);
    // 33 bytes are the signature (8) and the whole header chunk (25), so that file ends cleanly
    // before any pixel data.
    for (const Case& c : {Case{"empty", ""}, Case{"not_png", "hello, this is no picture at all"},
                          Case{"header_only", bytes.substr(0, 33)}, Case{"cut_short", bytes.substr(0, bytes.size() / 2)},
                          Case{"damaged", damaged}}) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before they are read back.
        std::ofstream(path(c.name), std::ios::binary) << c.content;
        const DecodedPicture d = decodePicture(path(c.name));
        EXPECT_FALSE(d.surface) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
    }
    const DecodedPicture missing = decodePicture(path("no_such_file"));
    EXPECT_FALSE(missing.surface);
    EXPECT_FALSE(missing.error.empty());
}

/// The PNG checksum of `bytes` (CRC-32, as the format defines it).
std::uint32_t pngCrc(const std::string& bytes) {
    std::uint32_t crc = 0xffffffffu;
    for (unsigned char b : bytes) {
        crc ^= b;
        // 0u - (crc & 1u) is all ones when the lowest bit is set and zero otherwise, so the
        // polynomial is applied only then, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return crc ^ 0xffffffffu;
}

// Overwrites four existing bytes, highest first, as PNG stores numbers: 20000 (0x4e20) becomes 00
// 00 4e 20. The string must already reach at + 4.
void putBig(std::string& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(v >> (24 - 8 * i));
}

// A small file that claims a picture of gigabytes is refused from its header with its size
// named, before a pixel is decoded.
TEST_F(PictureReader, PicturesLargerThanTheBoundsAreRefusedFromTheirHeader) {
    const std::string good = save("small", SDL_PIXELFORMAT_ARGB8888);
    std::ifstream in(good, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Signature (8), then the header chunk: length (4), "IHDR" (4), width, height, 5 more, CRC.
    constexpr std::size_t kWidthAt = 16, kHeaderDataAt = 12, kHeaderDataBytes = 17, kCrcAt = 29;
    struct Case {
        const char* name;
        std::uint32_t w, h;
        const char* said;
    };
    // The cases differ in kind: 13x9000 is only 117,000 pixels but has one very long side, while
    // 8000x8000 has shorter sides but 64 million pixels.
    for (const Case& c : {Case{"bomb", 20000, 20000, "20000x20000"}, Case{"tall", 13, 9000, "13x9000"},
                          Case{"many", 8000, 8000, "8000x8000"}}) {
        std::string claimed = bytes;
        putBig(claimed, kWidthAt, c.w);
        putBig(claimed, kWidthAt + 4, c.h);
        // Recomputed last, over the type and the 13 data bytes. With the old checksum the file
        // could be refused as damaged, whatever its size.
        putBig(claimed, kCrcAt, pngCrc(claimed.substr(kHeaderDataAt, kHeaderDataBytes)));
        std::ofstream(path(c.name), std::ios::binary) << claimed;
        // Confirms that the edited header is read as the claimed size before the refusal is
        // tested.
        ASSERT_EQ(pngPixels(path(c.name)), static_cast<long long>(c.w) * c.h);
        const DecodedPicture d = decodePicture(path(c.name));
        EXPECT_FALSE(d.surface) << c.name;
        EXPECT_NE(d.error.find(c.said), std::string::npos) << c.name << ": " << d.error;
    }
    // The unedited file still decodes, so the refusals above come from the claimed sizes.
    EXPECT_TRUE(decodePicture(good).surface) << "a small picture is read";
}

}  // namespace
}  // namespace smile

// The software renderer blends only the part of a picture that can show anything. Whatever size
// a picture is stretched to, every pixel the cache leaves out of that part must be fully
// see-through, or cropping would cut off what the player should see.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/TextureCache.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

constexpr int kArtW = 40, kArtH = 30;
constexpr Uint32 kClear = 0x00000000;

class PictureCrop : public ::testing::Test {
protected:
    PictureCrop()
        : dir_(fs::temp_directory_path() /
               ("smile-crop-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                std::to_string(::getpid()))) {
        fs::create_directories(dir_);
        base_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_ARGB8888));
        renderer_.reset(SDL_CreateSoftwareRenderer(base_.get()));
        cache_ = std::make_unique<TextureCache>(renderer_.get(), dir_.string(), log_);
    }
    ~PictureCrop() override {
        cache_.reset();
        renderer_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    /// A kArtW x kArtH picture, clear but for the pixels `paint` gives any alpha.
    template <class Paint>
    void addArt(const std::string& name, Paint paint) {
        SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, kArtW, kArtH, 32, SDL_PIXELFORMAT_ARGB8888));
        ASSERT_TRUE(s);
        for (int y = 0; y < kArtH; ++y)
            for (int x = 0; x < kArtW; ++x) {
                const Uint32 p = paint(x, y);
                std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x, &p, sizeof p);
            }
        ASSERT_EQ(IMG_SavePNG(s.get(), (dir_ / (name + ".png")).c_str()), 0) << IMG_GetError();
    }

    /// The pixels of a picture-sized texture, copied out as they are (ARGB).
    std::vector<Uint32> pixelsOf(SDL_Texture* texture, int w, int h) {
        SdlPtr<SDL_Texture> target(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h));
        std::vector<Uint32> out(static_cast<std::size_t>(w) * h);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
        EXPECT_EQ(SDL_SetRenderTarget(renderer_.get(), target.get()), 0);
        EXPECT_EQ(SDL_RenderCopy(renderer_.get(), texture, nullptr, nullptr), 0);
        EXPECT_EQ(SDL_RenderReadPixels(renderer_.get(), nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), 4 * w), 0);
        SDL_SetRenderTarget(renderer_.get(), nullptr);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        return out;
    }

    fs::path dir_;
    Log log_;
    SdlPtr<SDL_Surface> base_;
    SdlPtr<SDL_Renderer> renderer_;
    std::unique_ptr<TextureCache> cache_;
};

TEST_F(PictureCrop, NothingLeftOutOfTheVisiblePartShowsAtAnySize) {
    // A soft-edged padlock off centre, a single pixel in a corner, and a picture all clear.
    addArt("padlock", [](int x, int y) {
        if (x < 12 || x > 21 || y < 9 || y > 16) return kClear;
        const bool edge = x == 12 || x == 21 || y == 9 || y == 16;
        return (edge ? 0x20000000u : 0xff000000u) | 0x00806040u;
    });
    addArt("corner", [](int x, int y) { return x == kArtW - 1 && y == 0 ? 0x01ffffffu : kClear; });
    addArt("clear", [](int, int) { return kClear; });

    struct Size {
        int w, h;
    };
    // Its own size, shrunk hard, shrunk a little, grown a little, grown a lot, odd ratios.
    const Size sizes[] = {{kArtW, kArtH}, {3, 2}, {13, 7}, {39, 29}, {41, 31}, {97, 61}, {400, 300}, {17, 300}};
    for (const char* name : {"padlock", "corner", "clear"})
        for (const Size& size : sizes) {
            SCOPED_TRACE(std::string(name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h));
            const TextureCache::Sized sized = cache_->scaled(name, size.w, size.h, true);
            ASSERT_NE(sized.texture, nullptr);
            ASSERT_TRUE(sized.exact);
            const SDL_Rect& v = sized.visible;
            EXPECT_TRUE(v.x >= 0 && v.y >= 0 && v.w >= 0 && v.h >= 0 && v.x + v.w <= size.w && v.y + v.h <= size.h);
            const std::vector<Uint32> px = pixelsOf(sized.texture, size.w, size.h);
            int shown = 0;
            for (int y = 0; y < size.h; ++y)
                for (int x = 0; x < size.w; ++x) {
                    const bool inside = x >= v.x && x < v.x + v.w && y >= v.y && y < v.y + v.h;
                    const bool seen = (px[static_cast<std::size_t>(y) * size.w + x] >> 24) != 0;
                    shown += seen;
                    EXPECT_FALSE(seen && !inside) << "pixel " << x << "," << y << " shows outside the visible part";
                }
            if (std::string(name) == "clear") {
                EXPECT_EQ(v.w * v.h, 0) << "an all-clear picture draws nothing";
            }
            if (std::string(name) == "padlock" && size.w >= kArtW) {
                EXPECT_LT(v.w * v.h, size.w * size.h / 2) << "most of the padlock's margin is left out";
            }
        }
}

TEST_F(PictureCrop, PictureWithoutAlphaIsVisibleWhole) {
    SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, kArtW, kArtH, 24, SDL_PIXELFORMAT_RGB24));
    ASSERT_TRUE(s);
    SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 0, 0, 0));  // black, yet opaque
    ASSERT_EQ(IMG_SavePNG(s.get(), (dir_ / "backdrop.png").c_str()), 0) << IMG_GetError();
    for (auto [w, h] : {std::pair{kArtW, kArtH}, std::pair{64, 36}}) {
        const TextureCache::Sized sized = cache_->scaled("backdrop", w, h, true);
        ASSERT_NE(sized.texture, nullptr);
        EXPECT_EQ(sized.visible.x, 0);
        EXPECT_EQ(sized.visible.y, 0);
        EXPECT_EQ(sized.visible.w, w);
        EXPECT_EQ(sized.visible.h, h);
    }
    EXPECT_TRUE(cache_->opaque("backdrop"));
}

}  // namespace
}  // namespace smile

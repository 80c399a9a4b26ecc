// Pictures given up by the drawing thread: the surface goes at once, large pixel blocks SDL
// made itself go on the disposal thread, and nothing else is touched.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/sdl/PixelDisposal.hpp"

namespace smile {
namespace {

constexpr int kFullScreenW = 1920, kFullScreenH = 1080;

SdlPtr<SDL_Surface> surface(int w, int h) {
    SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (s) SDL_FillRect(s.get(), nullptr, 0xff336699u);
    return s;
}

TEST(PixelDisposal, LargeBlocksSdlMadeGoOffThreadTheRestAtOnce) {
    PixelDisposal disposal;
    struct Case {
        const char* what;
        int w, h;
        bool offThread;
    } cases[] = {
        {"a full-screen picture", kFullScreenW, kFullScreenH, true},
        {"a button", 64, 64, false},
        {"just under the least size", 511, 512, false},
        {"the least size", 512, 512, true},
    };
    std::size_t expected = 0;
    for (const Case& c : cases) {
        auto s = surface(c.w, c.h);
        ASSERT_NE(s, nullptr) << c.what;
        disposal.dispose(std::move(s));
        expected += c.offThread ? 1 : 0;
        EXPECT_EQ(disposal.taken(), expected) << c.what;
    }
    disposal.drain();  // a block freed twice or never is the sanitizer run's to find
    disposal.dispose(nullptr);
    EXPECT_EQ(disposal.taken(), expected);
}

TEST(PixelDisposal, PixelsSdlDoesNotOwnAloneAreLeftToTheirOwner) {
    PixelDisposal disposal;
    // A block of the caller's own, under a surface that only borrows it.
    std::vector<std::uint32_t> own(static_cast<std::size_t>(kFullScreenW) * kFullScreenH, 0x12345678u);
    SdlPtr<SDL_Surface> borrowed(SDL_CreateRGBSurfaceWithFormatFrom(own.data(), kFullScreenW, kFullScreenH, 32,
                                                                    kFullScreenW * 4, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_NE(borrowed, nullptr);
    disposal.dispose(std::move(borrowed));
    // A surface someone else still holds.
    auto shared = surface(kFullScreenW, kFullScreenH);
    ASSERT_NE(shared, nullptr);
    SDL_Surface* other = shared.get();
    ++other->refcount;
    disposal.dispose(std::move(shared));
    disposal.drain();
    EXPECT_EQ(disposal.taken(), 0u);
    EXPECT_EQ(own.front(), 0x12345678u);
    EXPECT_EQ(own.back(), 0x12345678u);
    ASSERT_NE(other->pixels, nullptr);
    EXPECT_EQ(static_cast<const std::uint32_t*>(other->pixels)[0], 0xff336699u) << "the other holder's pixels stay";
    SDL_FreeSurface(other);
}

TEST(PixelDisposal, BlocksStillWaitingAreFreedWithTheDisposal) {
    std::size_t taken = 0;
    {
        PixelDisposal disposal;
        for (int i = 0; i < 8; ++i) disposal.dispose(surface(kFullScreenW, kFullScreenH));
        taken = disposal.taken();
    }  // no drain: the destructor frees what is left (a leak is the sanitizer run's to find)
    EXPECT_EQ(taken, 8u);
}

}  // namespace
}  // namespace smile

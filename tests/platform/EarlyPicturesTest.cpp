// Pictures read before the cache exists (while the window opens) and handed to it: drawn
// without reading their files again, with the same names refused and the same failures
// reported as pictures read at their first draw.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/TextureCache.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

constexpr int kSide = 16;

class EarlyPictures : public ::testing::Test {
protected:
    EarlyPictures()
        : root_(fs::temp_directory_path() / ("smile-early-" + std::to_string(::getpid()))),
          dir_(root_ / "art"),
          screen_(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(screen_.get())) {
        fs::create_directories(dir_);
        for (const fs::path& file : {dir_ / "a.png", dir_ / "b.png", root_ / "outside.png"}) {
            SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
            SDL_FillRect(s.get(), nullptr, 0xff336699);
            IMG_SavePNG(s.get(), file.string().c_str());
        }
        log_.setSink([this](std::string_view l) { lines_.emplace_back(l); });
    }
    ~EarlyPictures() override {
        renderer_.reset();
        std::error_code ec;
        fs::remove_all(root_, ec);
    }
    int linesWith(const std::string& needle) const {
        return static_cast<int>(std::count_if(lines_.begin(), lines_.end(),
                                              [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
    }

    fs::path root_, dir_;
    SdlPtr<SDL_Surface> screen_;
    SdlPtr<SDL_Renderer> renderer_;
    Log log_;
    std::vector<std::string> lines_;
};

TEST_F(EarlyPictures, ReadBeforeTheCacheAndDrawnWithoutTheirFiles) {
    auto read = TextureCache::readAll(dir_.string(), {{"a"}, {"../outside"}, {"a"}, {"missing"}, {"b"}});
    std::vector<std::string> names;
    for (const TextureCache::ReadPicture& r : read) names.push_back(r.asset);
    EXPECT_EQ(names, (std::vector<std::string>{"a", "missing", "b"})) << "plain names, each once";

    // Gone from disk: only what was read early can show them.
    fs::remove(dir_ / "a.png");
    fs::remove(dir_ / "b.png");
    TextureCache cache(renderer_.get(), dir_.string(), log_);
    cache.adoptRead(std::move(read));
    EXPECT_NE(cache.get("a"), nullptr);
    EXPECT_NE(cache.get("b"), nullptr);
    EXPECT_EQ(linesWith("missing asset"), 0);

    // A picture that could not be read is reported at its first draw, once.
    EXPECT_EQ(cache.get("missing"), nullptr);
    EXPECT_EQ(cache.get("missing"), nullptr);
    EXPECT_EQ(linesWith("missing asset"), 1);
}

TEST_F(EarlyPictures, APictureWithASizeIsReadAtItAndDrawnFromThatCopyInTheFormatDrawnOnto) {
    // An opaque picture, as the backgrounds are: its copy takes the format drawn onto.
    SdlPtr<SDL_Surface> wide(SDL_CreateRGBSurfaceWithFormat(0, 4 * kSide, 2 * kSide, 24, SDL_PIXELFORMAT_RGB24));
    SDL_FillRect(wide.get(), nullptr, SDL_MapRGB(wide->format, 0x33, 0x66, 0x99));
    ASSERT_EQ(IMG_SavePNG(wide.get(), (dir_ / "wide.png").string().c_str()), 0);
    constexpr int kShownW = kSide, kShownH = kSide / 2;

    // Read for a window of another format than the one drawn onto here: left for its first draw.
    TextureCache other(renderer_.get(), dir_.string(), log_);
    other.adoptRead(TextureCache::readAll(dir_.string(), {{"wide", kShownW, kShownH}}, SDL_PIXELFORMAT_RGB888));
    EXPECT_EQ(other.readAheadCount(), 0u);

    auto read = TextureCache::readAll(dir_.string(), {{"wide", kShownW, kShownH}}, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(read.size(), 1u);
    ASSERT_TRUE(read[0].picture.surface);
    EXPECT_EQ(read[0].picture.surface->w, kShownW) << "read at the size it is drawn at, never whole";
    EXPECT_EQ(read[0].picture.surface->h, kShownH);
    fs::remove(dir_ / "wide.png");
    TextureCache cache(renderer_.get(), dir_.string(), log_);
    cache.setScreen(kSide, kSide, true);
    cache.adoptRead(std::move(read));
    const TextureCache::Sized drawn = cache.scaled("wide", kShownW, kShownH, true);
    EXPECT_NE(drawn.texture, nullptr);
    EXPECT_TRUE(drawn.exact);
    EXPECT_EQ(cache.residentCount(), 0u) << "no picture held at its own size";
    EXPECT_EQ(linesWith("missing asset"), 0);
}

TEST_F(EarlyPictures, ALargePictureFirstDrawnAtASizeIsReadStraightToItASmallOneWhole) {
    // Larger than the small art (a full-screen panel), and smaller (an icon), both opaque.
    struct Case {
        const char* name;
        int w, h;
        std::size_t heldWhole;  ///< pictures held at their own size after the draw
    } const cases[] = {{"panel", 640, 360, 0}, {"icon", 64, 36, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, c.w, c.h, 24, SDL_PIXELFORMAT_RGB24));
        SDL_FillRect(s.get(), nullptr, SDL_MapRGB(s->format, 0x99, 0x66, 0x33));
        const std::string path = (dir_ / (std::string(c.name) + ".png")).string();
        ASSERT_EQ(IMG_SavePNG(s.get(), path.c_str()), 0);
        TextureCache cache(renderer_.get(), dir_.string(), log_);
        cache.setScreen(kSide, kSide, true);
        const TextureCache::Sized drawn = cache.scaled(c.name, c.w / 4, c.h / 4, true);
        ASSERT_NE(drawn.texture, nullptr);
        EXPECT_TRUE(drawn.exact);
        int w = 0, h = 0;
        SDL_QueryTexture(drawn.texture, nullptr, nullptr, &w, &h);
        EXPECT_EQ(w, c.w / 4);
        EXPECT_EQ(h, c.h / 4);
        EXPECT_EQ(cache.residentCount(), c.heldWhole);
    }
    EXPECT_EQ(linesWith("missing asset"), 0);
}

TEST_F(EarlyPictures, APictureTheCacheHoldsAlreadyKeepsItsOwn) {
    TextureCache cache(renderer_.get(), dir_.string(), log_);
    ASSERT_NE(cache.get("a"), nullptr);
    // Read again early from a changed file: the cache's own picture stays, nothing is held twice.
    SdlPtr<SDL_Surface> other(SDL_CreateRGBSurfaceWithFormat(0, 2 * kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
    IMG_SavePNG(other.get(), (dir_ / "a.png").string().c_str());
    cache.adoptRead(TextureCache::readAll(dir_.string(), {{"a"}}));
    int w = 0;
    SDL_QueryTexture(cache.get("a"), nullptr, nullptr, &w, nullptr);
    EXPECT_EQ(w, kSide);
    EXPECT_EQ(cache.readAheadCount(), 0u);
}

}  // namespace
}  // namespace smile

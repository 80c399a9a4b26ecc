// The texture cache keeps pictures within a budget of bytes, freeing the least recently drawn
// first and never one drawn in the frame just ended; pictures read ahead and never drawn are
// freed after a while, however many frames pass meanwhile.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/sdl/ReadAhead.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/TextureCache.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

// Draws small pictures through a real TextureCache and checks which ones stay in memory, then
// tests ReadAhead, the store for decoded pictures waiting to be drawn, by itself. In the cache
// tests, frame() draws some pictures and ends the frame, and the order of these calls decides what
// counts as least recently drawn. The ReadAhead tests pass in their own points in time, so they
// need no waiting.
constexpr int kSide = 32;
// Four bytes per pixel: 32 * 32 * 4 = 4096 bytes for each picture.
constexpr std::size_t kPictureBytes = kSide * kSide * 4;
constexpr int kScreen = 64;

class PictureBudget : public ::testing::Test {
protected:
    // The test's name and the process id keep the directories of tests running at once apart.
    PictureBudget()
        : dir_(fs::temp_directory_path() / ("smile-budget-" + std::string(::testing::UnitTest::GetInstance()
                                                                               ->current_test_info()
                                                                               ->name()) +
                                            "-" + std::to_string(::getpid()))),
          screen_(SDL_CreateRGBSurfaceWithFormat(0, kScreen, kScreen, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(screen_.get())) {
        fs::create_directories(dir_);
        // All the same size, so budgets can be counted in whole pictures.
        for (const char* name : {"a", "b", "c", "d"}) {
            SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, kSide, kSide, 32, SDL_PIXELFORMAT_ARGB8888));
            SDL_FillRect(s.get(), nullptr, 0xff336699);
            IMG_SavePNG(s.get(), (dir_ / (std::string(name) + ".png")).string().c_str());
        }
        cache_.emplace(renderer_.get(), dir_.string(), log_);
    }
    ~PictureBudget() override {
        // The cache goes before the renderer, because destroying an SDL renderer also destroys its
        // textures and the cache would then free them again.
        cache_.reset();
        renderer_.reset();
        // With an error code, remove_all reports a failed removal instead of throwing, which a
        // destructor must not do.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    /// Draws `assets` in one frame: each at its own size, or stretched to `stretch` pixels.
    void frame(std::initializer_list<const char*> assets, int stretch = 0) {
        // A failed ASSERT leaves only this helper, so the frame is then not ended and the calling
        // test carries on.
        for (const char* a : assets) {
            if (stretch > 0)
                ASSERT_TRUE(cache_->scaled(a, stretch, stretch, false).texture) << a;
            else
                ASSERT_TRUE(cache_->get(a)) << a;
        }
        cache_->endFrame();
    }

    fs::path dir_;
    Log log_;
    SdlPtr<SDL_Surface> screen_;
    SdlPtr<SDL_Renderer> renderer_;
    // Optional so that it can be created after the picture files and destroyed before the
    // renderer.
    std::optional<TextureCache> cache_;
};

TEST_F(PictureBudget, FreesTheLeastRecentlyDrawnOnceOverBudgetAndReadsItAgainWhenDrawn) {
    // Two and a half pictures, 10240 bytes: two fit (8192), a third (12288) does not.
    cache_->setBudget(2 * kPictureBytes + kPictureBytes / 2);
    frame({"a"});
    frame({"b"});
    frame({"c"});
    EXPECT_EQ(cache_->residentCount(), 2u);
    EXPECT_LE(cache_->bytes(), 2 * kPictureBytes + kPictureBytes / 2);
    frame({"b"});  // b is now more recent than c
    frame({"a"});  // a comes back from its file; c goes
    EXPECT_EQ(cache_->residentCount(), 2u);
    // With the files gone, a picture can only come from memory, which tells a held one from one
    // read again.
    fs::remove(dir_ / "b.png");
    fs::remove(dir_ / "c.png");
    frame({"b"});  // still held: no file needed
    EXPECT_EQ(cache_->residentCount(), 2u);
    EXPECT_EQ(cache_->get("c"), nullptr) << "c was freed, so its missing file shows";
}

TEST_F(PictureBudget, WhatOneFrameDrawsIsKeptWhateverItTakes) {
    // One byte is less than any picture takes, so only the rule about the frame just ended can
    // keep something.
    cache_->setBudget(1);
    frame({"a", "b", "c", "d"});
    EXPECT_EQ(cache_->residentCount(), 4u);
    // a, b and c were not drawn in this frame and go; d stays although it alone exceeds the
    // budget.
    frame({"d"});
    EXPECT_EQ(cache_->residentCount(), 1u);
    EXPECT_EQ(cache_->bytes(), kPictureBytes);
}

TEST_F(PictureBudget, StretchedCopiesCountAndGoOldestFirst) {
    constexpr int kStretched = 48;
    constexpr std::size_t kCopyBytes = kStretched * kStretched * 4;
    // A copy takes 48 * 48 * 4 = 9216 bytes, so the budget is 2 * 9216 + 4096 = 22528.
    cache_->setBudget(2 * kCopyBytes + kPictureBytes);
    frame({"a"}, kStretched);
    frame({"b"}, kStretched);
    // Each picture's full-size texture goes once only its copy is drawn.
    for (std::uint64_t f = 0; f <= TextureCache::kKeepSourceFrames; ++f) frame({"a", "b"}, kStretched);
    EXPECT_EQ(cache_->residentCount(), 0u);
    EXPECT_EQ(cache_->scaledCount(), 2u);
    EXPECT_EQ(cache_->bytes(), 2 * kCopyBytes);
    // Makes b's copy newer than a's, so that the next step has one clear oldest.
    frame({"b"}, kStretched);
    // The two copies (18432) plus c's texture and copy (13312) make 31744 bytes. Freeing a's copy
    // brings that to 22528, exactly the budget, so nothing else has to go.
    frame({"c"}, kStretched);  // c's texture and copy: a's copy, the oldest, makes room
    EXPECT_EQ(cache_->bytes(), 2 * kCopyBytes + kPictureBytes);
    EXPECT_EQ(cache_->scaledCount(), 2u);
    EXPECT_EQ(cache_->loadedCount(), 2u) << "a, with neither texture nor copy, is forgotten";
}

TEST(ReadAhead, APictureNotTakenIsFreedAfterAWhileNotAfterFrames) {
    using Clock = ReadAhead::Clock;
    const Clock::time_point read = Clock::now();
    ReadAhead held;
    held.put("kept", DecodedPicture{}, read);
    held.put("taken", DecodedPicture{}, read);
    DecodedPicture out;
    // Taking hands the picture over and removes it, so a second take finds nothing.
    EXPECT_TRUE(held.take("taken", out));
    EXPECT_FALSE(held.take("taken", out)) << "taken once";
    // Each call passes the same moment, one millisecond after reading: the number of calls must
    // not matter, only the time.
    for (int frame = 0; frame < 1000; ++frame) held.expire(read + std::chrono::milliseconds(1));
    EXPECT_TRUE(held.contains("kept")) << "a thousand quick frames are not a while";
    held.expire(read + ReadAhead::kKeep + std::chrono::milliseconds(1));
    EXPECT_FALSE(held.contains("kept"));
    EXPECT_EQ(held.size(), 0u);
}

TEST(ReadAhead, AHeldPictureWaitsUntilReleasedThenExpiresAsOneReadThen) {
    using Clock = ReadAhead::Clock;
    ReadAhead ahead;
    ahead.hold("loading@8x8", "loading", DecodedPicture{}, ReadAhead::Hold::Screen);
    ahead.hold("face_cry@9x9", "face_cry", DecodedPicture{}, ReadAhead::Hold::Scene);
    // Far beyond the keeping time, so only the hold can explain that the picture is still there.
    const Clock::time_point later = Clock::now() + 10 * ReadAhead::kKeep;
    ahead.expire(later);
    EXPECT_TRUE(ahead.contains("loading@8x8")) << "held, however long";
    EXPECT_TRUE(ahead.holdsFor("loading"));
    // Release restarts the clock at the given time. Were the age still counted from the hold, the
    // next expire would drop the picture.
    ahead.release(ReadAhead::Hold::Screen, later);
    ahead.expire(later + std::chrono::milliseconds(1));
    EXPECT_TRUE(ahead.contains("loading@8x8")) << "released just now";
    ahead.expire(later + ReadAhead::kKeep + std::chrono::milliseconds(1));
    EXPECT_FALSE(ahead.contains("loading@8x8"));
    EXPECT_FALSE(ahead.holdsFor("loading"));
    EXPECT_TRUE(ahead.contains("face_cry@9x9")) << "held for another group";
}

TEST(ReadAhead, ReleasedPicturesNotHeldAgainGoAtOnceWhenAnotherSetReplacesThem) {
    // A page turned: the last page's backdrops go, the one both pages lead to stays.
    ReadAhead ahead;
    ahead.hold("bg_level1@8x8=", "bg_level1", DecodedPicture{}, ReadAhead::Hold::Ahead);
    ahead.hold("bg_level2@8x8=", "bg_level2", DecodedPicture{}, ReadAhead::Hold::Ahead);
    ahead.hold("loading@8x8", "loading", DecodedPicture{}, ReadAhead::Hold::Screen);
    // Releasing drops nothing yet; it returns the group's keys for dropUnheld() to go through.
    const std::vector<std::string> released = ahead.release(ReadAhead::Hold::Ahead);
    EXPECT_EQ(released.size(), 2u) << "only the group's";
    // Has to come between release and dropUnheld(): afterwards this picture would be gone and
    // would need reading again.
    EXPECT_TRUE(ahead.holdAgain("bg_level2@8x8=", ReadAhead::Hold::Ahead));
    ahead.dropUnheld(released);
    EXPECT_FALSE(ahead.contains("bg_level1@8x8="));
    EXPECT_FALSE(ahead.holdsFor("bg_level1"));
    EXPECT_TRUE(ahead.contains("bg_level2@8x8=")) << "held again for the new page";
    EXPECT_TRUE(ahead.contains("loading@8x8"));
}

}  // namespace
}  // namespace smile

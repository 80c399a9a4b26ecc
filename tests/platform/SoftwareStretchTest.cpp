// Pictures drawn by the software renderer at a size other than their own come from a copy
// stretched once to that size: they must look as SDL's own stretch makes them, at every size,
// and blend and tint as the picture itself would. Pictures without alpha are copied, not
// blended, unless a tint makes them see-through.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "platform/api/DrawList.hpp"
#include "platform/engine/PictureWarmer.hpp"
#include "platform/engine/Log.hpp"
#include "platform/api/Registry.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/SceneDef.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/TextureCache.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

// Side in pixels of the pictures addArt writes. The colour ramps below multiply a coordinate by up
// to 16, so the last column gives 15 * 16 = 240 and still fits a byte; a larger side would spill
// one channel into the next.
constexpr int kArtSide = 16;
// Out of 255, so a colour laid over another at this alpha keeps 127 parts of what lies below and
// adds 128 of its own: hence the 127 and 128 the blend tests expect.
constexpr Uint8 kHalfAlpha = 128;
// SDL's blitters round a little differently from one path to another.
constexpr int kTolerance = 4;

struct Rgb {
    int r, g, b;
};

// Copies four bytes whatever the surface's format, so the surface must be 32 bits a pixel and the
// point inside it. Rows are found by pitch, not width, since SDL may pad them. Alpha is dropped:
// only the colour shown is compared.
Rgb pixelAt(const SDL_Surface* s, int x, int y) {
    Uint32 p = 0;
    std::memcpy(&p, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel, sizeof p);
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return {r, g, b};
}

::testing::AssertionResult near(Rgb p, Rgb want, int tolerance = kTolerance) {
    // Each channel is judged by itself, so a pixel may be off by the tolerance in all three at
    // once. A tolerance of 0 asks for an exact match.
    if (std::abs(p.r - want.r) <= tolerance && std::abs(p.g - want.g) <= tolerance && std::abs(p.b - want.b) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << ") is not (" << want.r
                                         << "," << want.g << "," << want.b << ")";
}

// Entries differ only in asset and rectangle, so a change between two lists can come only from
// those or from the number and order of entries.
DrawEntry picture(const std::string& asset, Rect r) { return {DrawKind::Picture, "pic", r, {}, asset, {}}; }

// Each test writes its own PNG files with addArt, draws them through an OffscreenRenderer that
// reads the same directory, then checks the pixels or the texture cache's counts. A test may
// delete or rename its files midway, to prove that a later draw did without them.
class SoftwareStretch : public ::testing::Test {
protected:
    // The test's name and the process id together keep tests run side by side in several processes
    // out of each other's files.
    SoftwareStretch()
        : dir_(fs::temp_directory_path() / ("smile-stretch-" + std::string(::testing::UnitTest::GetInstance()
                                                                                ->current_test_info()
                                                                                ->name()) +
                                            "-" + std::to_string(::getpid()))) {
        fs::create_directories(dir_);
    }
    // The error_code overload reports a failed removal instead of throwing, and a throw from a
    // destructor would end the whole test program.
    ~SoftwareStretch() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    /// A picture whose every pixel is `paint(x, y)` as ARGB; without an alpha channel when
    /// `opaque` (as the game's full-screen art is).
    template <class Paint>
    void addArt(const std::string& name, Paint paint, bool opaque = false) {
        // SDL2's RGB888 also takes four bytes a pixel, the top one unused, so the loop below can
        // write either format; the alpha that `paint` returns counts only for ARGB8888.
        SdlPtr<SDL_Surface> s(SDL_CreateRGBSurfaceWithFormat(0, kArtSide, kArtSide, 32,
                                                             opaque ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888));
        // A fatal assertion leaves only this function: the calling test is marked failed but runs
        // on, with the picture absent.
        ASSERT_TRUE(s);
        for (int y = 0; y < kArtSide; ++y)
            for (int x = 0; x < kArtSide; ++x) {
                const Uint32 p = paint(x, y);
                std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + 4 * x, &p, sizeof p);
            }
        ASSERT_EQ(IMG_SavePNG(s.get(), file(name).c_str()), 0) << IMG_GetError();
    }
    std::string file(const std::string& name) const { return (dir_ / (name + ".png")).string(); }

    // Without a scene only the draw list is shown. Tests that compare this frame with a later one
    // from another renderer copy the surface first.
    const SDL_Surface* frame(const DrawList& draws, int w, int h, const Scene* scene = nullptr) {
        renderer_.render(scene, draws, w, h);
        return renderer_.pixels();
    }

private:
    fs::path dir_;
    Log log_;

protected:
    // Must stay declared after dir_ and log_: members are built in order of declaration and this
    // initialiser uses both. Destruction runs the other way, so the renderer goes before the log
    // it was given.
    OffscreenRenderer renderer_{log_, dir_.string()};
};

constexpr Uint32 kOpaqueRed = 0xffff0000, kOpaqueBlue = 0xff0000ff;

TEST_F(SoftwareStretch, PictureKeepsItsHalvesAtEverySizeItIsDrawnAt) {
    addArt("halves", [](int x, int) { return x < kArtSide / 2 ? kOpaqueRed : kOpaqueBlue; });
    // 40x20 comes back after 100x50, so a copy made earlier must still be right when its size
    // returns; 7x3 is smaller than the 16-pixel picture and tests shrinking.
    for (auto [w, h] : {std::pair{40, 20}, std::pair{100, 50}, std::pair{40, 20}, std::pair{7, 3}}) {
        const SDL_Surface* s = frame({picture("halves", {0, 0, float(w), float(h)})}, w, h);
        ASSERT_NE(s, nullptr);
        // The outermost columns are sampled because a linear stretch mixes red and blue near the
        // middle seam, while the edges stay pure.
        EXPECT_TRUE(near(pixelAt(s, 0, h / 2), {255, 0, 0})) << w << "x" << h;
        EXPECT_TRUE(near(pixelAt(s, w - 1, h / 2), {0, 0, 255})) << w << "x" << h;
    }
}

TEST_F(SoftwareStretch, ResizingEveryFrameKeepsOnlyTheCopiesStillDrawn) {
    addArt("halves", [](int x, int) { return x < kArtSide / 2 ? kOpaqueRed : kOpaqueBlue; });
    addArt("red", [](int, int) { return kOpaqueRed; });
    // The background passes through 50 sizes, 40x20 up to 89x69, while the icon stays 8x8. If no
    // copy were dropped, the cache would end with 51.
    constexpr int kFrames = 50;
    for (int i = 0; i < kFrames; ++i) {
        const float w = 40 + i, h = 20 + i;  // a window edge dragged one pixel a frame
        ASSERT_NE(frame({picture("halves", {0, 0, w, h}), picture("red", {0, 0, 8, 8})}, int(w), int(h)), nullptr);
    }
    const TextureCache& cache = renderer_.renderer()->textures();
    // The background's last few sizes and the icon's one size, not one copy per frame.
    EXPECT_EQ(cache.scaledCount(), TextureCache::kCopiesPerPicture + 1);
    // Counts pictures, not their copies: two names were drawn, at however many sizes.
    EXPECT_EQ(cache.loadedCount(), 2u);
}

TEST_F(SoftwareStretch, PictureDrawnAtMoreSizesThanItKeepsIsStretchedOnceForEach) {
    addArt("rock", [](int, int) { return kOpaqueRed; });
    // Five rocks of one picture, each its own size, drawn frame after frame.
    DrawList rocks;
    // Sizes 5 to 9 pixels at x = 0, 10, ... 40, so none overlap and the last ends at 49, inside
    // the 60-pixel frame. The test means something only while five is more than kCopiesPerPicture.
    for (int i = 0; i < 5; ++i) rocks.push_back(picture("rock", {float(10 * i), 0, float(5 + i), float(5 + i)}));
    // Runs one frame more than kKeepSourceFrames, long enough for the full-size picture to be
    // dropped. From then on, a resident picture would mean that some copy had been lost and its
    // source read again.
    for (std::uint64_t f = 0; f <= TextureCache::kKeepSourceFrames; ++f) ASSERT_NE(frame(rocks, 60, 20), nullptr);
    const TextureCache& cache = renderer_.renderer()->textures();
    for (int f = 0; f < 3; ++f) {
        ASSERT_NE(frame(rocks, 60, 20), nullptr);
        EXPECT_EQ(cache.scaledCount(), rocks.size()) << "frame " << f;
        EXPECT_EQ(cache.residentCount(), 0u) << "no copy was stretched again, frame " << f;
    }
}

TEST_F(SoftwareStretch, PictureShownOnlyStretchedKeepsOnlyItsCopyAndIsReadAgainForANewSize) {
    addArt("halves", [](int x, int) { return x < kArtSide / 2 ? kOpaqueRed : kOpaqueBlue; });
    auto drawAt = [this](int w, int h) { return frame({picture("halves", {0, 0, float(w), float(h)})}, w, h); };
    // The same size is drawn throughout, so after the first frame nothing asks for the full-size
    // picture and it can age out.
    for (std::uint64_t f = 0; f <= TextureCache::kKeepSourceFrames + 1; ++f) ASSERT_NE(drawAt(40, 20), nullptr);
    const TextureCache& cache = renderer_.renderer()->textures();
    EXPECT_EQ(cache.residentCount(), 0u) << "the full-size picture is gone once only its copy is drawn";
    EXPECT_EQ(cache.scaledCount(), 1u);
    const SDL_Surface* s = drawAt(40, 20);
    EXPECT_TRUE(near(pixelAt(s, 0, 10), {255, 0, 0}));
    EXPECT_TRUE(near(pixelAt(s, 39, 10), {0, 0, 255}));

    // The file must still be on disk here: the one copy left is 40x20, and 30x30 has to be
    // stretched from the picture itself, which is why it becomes resident again.
    s = drawAt(30, 30);  // a new size needs the picture itself again
    EXPECT_EQ(cache.residentCount(), 1u);
    EXPECT_TRUE(near(pixelAt(s, 0, 15), {255, 0, 0}));
    EXPECT_TRUE(near(pixelAt(s, 29, 15), {0, 0, 255}));
}

TEST_F(SoftwareStretch, PictureWarmedOnAnotherThreadIsDrawnFromWhatThatThreadRead) {
    addArt("red", [](int, int) { return kOpaqueRed; });
    // Of the three names, "red" loads, "no_such_picture" is kept as a failure, and "../red" is
    // refused because it is a path and not a plain name. That makes the two entries expected
    // below.
    std::thread loading([this] { renderer_.pictures()->warm({"red", "no_such_picture", "../red"}); });
    // Joined before the counts are read, so the loading thread has finished with the cache.
    loading.join();
    const TextureCache& cache = renderer_.renderer()->textures();
    EXPECT_EQ(cache.readAheadCount(), 2u) << "plain names are read, failures included, for the draw to report";
    fs::remove(file("red"));  // from here only the warmed copy can show it
    const SDL_Surface* s = frame({picture("red", {0, 0, 8, 8})}, 8, 8);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(pixelAt(s, 4, 4), {255, 0, 0}, 0));
    // Drawing "red" took its entry out of the read-ahead store; the one left is the failed name,
    // which nothing has drawn.
    EXPECT_EQ(cache.readAheadCount(), 1u);
    EXPECT_EQ(cache.loadedCount(), 1u);

    // The file is gone by now, so an attempt to read it would fail and leave a second entry, as
    // "no_such_picture" did.
    renderer_.pictures()->warm({"red"});
    EXPECT_EQ(cache.readAheadCount(), 1u) << "a picture already held is not read again";
}

TEST_F(SoftwareStretch, FullScreenPictureHeldAheadIsDrawnStretchedFromWhatWasHeld) {
    addArt("halves", [](int x, int) { return x < kArtSide / 2 ? kOpaqueRed : kOpaqueBlue; }, true);
    constexpr int kW = 40, kH = 20;
    ASSERT_NE(frame({}, kW, kH), nullptr);  // the screen's size is known from a frame drawn
    std::thread holding([this] { renderer_.pictures()->holdFullScreen({"halves", "no_such_picture"}); });
    holding.join();
    const TextureCache& cache = renderer_.renderer()->textures();
    EXPECT_EQ(cache.readAheadCount(), 2u);
    fs::remove(file("halves"));  // from here only what was held can show it
    // The rectangle is exactly the 40x20 screen for which the picture was held. Had the copy been
    // made for some other size, the draw would need the file, which no longer exists.
    const SDL_Surface* s = frame({picture("halves", {0, 0, kW, kH})}, kW, kH);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(pixelAt(s, 0, kH / 2), {255, 0, 0}, 0));
    EXPECT_TRUE(near(pixelAt(s, kW - 1, kH / 2), {0, 0, 255}, 0));
    EXPECT_EQ(cache.readAheadCount(), 1u) << "taken at its first draw";
    EXPECT_EQ(cache.residentCount(), 0u) << "drawn from the held copy, not read at its own size";
}

TEST_F(SoftwareStretch, SpritePicturesOfNoKnownSizeAreHeldForTheSceneOnlyWhenSmall) {
    addArt("ring", [](int, int) { return kOpaqueRed; });
    // A full-screen panel named in a sprite field of an object with no sprite of its own.
    SdlPtr<SDL_Surface> panel(SDL_CreateRGBSurfaceWithFormat(0, 600, 400, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(panel);
    ASSERT_EQ(IMG_SavePNG(panel.get(), file("panel").c_str()), 0);
    ASSERT_NE(frame({}, 40, 40), nullptr);
    Camera camera;
    camera.orthographicSize = 2;
    // A size of {0, 0} stands for an object that gives none, so the choice rests on the picture's
    // own size: the 16x16 ring is kept and the 600x400 panel is not.
    std::thread holding([&] { renderer_.pictures()->holdSprites(camera, {{"ring", {0, 0}, {}}, {"panel", {0, 0}, {}}}); });
    holding.join();
    EXPECT_EQ(renderer_.renderer()->textures().readAheadCount(), 1u) << "the ring, not the panel";
}

TEST_F(SoftwareStretch, StretchedPictureStillBlendsOverWhatLiesBelow) {
    addArt("red", [](int, int) { return kOpaqueRed; });
    // The cast comes first because 128 << 24 does not fit a signed int. The result is 0x8000ff00,
    // which over red gives 255 * 127 / 255 = 127 red and 128 green.
    addArt("veil", [](int, int) { return Uint32{kHalfAlpha} << 24 | 0x0000ff00; });  // half-transparent green
    const SDL_Surface* s = frame({picture("red", {0, 0, 30, 30}), picture("veil", {0, 0, 30, 30})}, 30, 30);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(pixelAt(s, 15, 15), {127, 128, 0}));
}

TEST_F(SoftwareStretch, LooksAsSdlsOwnStretchOfThePicture) {
    // A picture with something in every pixel: a colour ramp with a transparent corner.
    addArt("ramp", [](int x, int y) {
        // Clears the ten pixels nearest the top left corner, where x + y is 0 to 3. Their colour
        // bits are still set, so a stretch that mishandles alpha at the border would show there.
        const Uint32 a = x + y < 4 ? 0 : 255;
        // For example, x = 3, y = 2 gives alpha 255, red 48, green 32 and blue 40: 0xff302028.
        // Since `a` is a Uint32, shifting 255 into the top byte is well defined.
        return a << 24 | Uint32(x * 16) << 16 | Uint32(y * 16) << 8 | Uint32((x + y) * 8);
    });
    // Neither side is a multiple of 16 (37 / 16 = 2.3125, 23 / 16 = 1.4375), so the samples fall
    // between source pixels and any difference in filtering has a chance to show.
    constexpr int kW = 37, kH = 23;
    const SDL_Surface* ours = frame({picture("ramp", {0, 0, float(kW), float(kH)})}, kW, kH);
    ASSERT_NE(ours, nullptr);

    // SDL's own: the same picture stretched by a software renderer on every draw.
    SdlPtr<SDL_Surface> target(SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888));
    ASSERT_TRUE(target);
    // Draws straight into `target`, which is declared first and therefore outlives it. The texture
    // below comes later still and is freed first, as SDL needs: destroying a renderer also
    // destroys its textures.
    SdlPtr<SDL_Renderer> sdl(SDL_CreateSoftwareRenderer(target.get()));
    ASSERT_TRUE(sdl);
    SdlPtr<SDL_Surface> art(IMG_Load(file("ramp").c_str()));
    ASSERT_TRUE(art);
    SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(sdl.get(), art.get()));
    ASSERT_TRUE(texture);
    // Blending and linear filtering are set by hand because a texture's scale mode otherwise
    // follows an SDL hint, and the comparison needs both fixed.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    // Opaque black is what must lie under the transparent corner for the two pictures to agree,
    // since the frame above was drawn with no scene.
    SDL_SetRenderDrawColor(sdl.get(), 0, 0, 0, 255);
    SDL_RenderClear(sdl.get());
    const SDL_FRect whole{0, 0, float(kW), float(kH)};
    SDL_RenderCopyF(sdl.get(), texture.get(), nullptr, &whole);
    // SDL may queue drawing commands; presenting makes it carry them out, so the target's pixels
    // can be read afterwards.
    SDL_RenderPresent(sdl.get());

    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const Rgb want = pixelAt(target.get(), x, y);
            // Fatal, so a wrong stretch stops at its first bad pixel instead of reporting up to 37
            // * 23 = 851 of them.
            ASSERT_TRUE(near(pixelAt(ours, x, y), want)) << "at " << x << "," << y;
        }
}

TEST_F(SoftwareStretch, OpaquePictureCoversWhatLiesBelowUntinted) {
    addArt("red", [](int, int) { return kOpaqueRed; });
    addArt("wall", [](int, int) { return kOpaqueBlue; }, true);
    // The wall covers 5 to 25 on both axes: (15, 15) lies on it and must be pure blue, (2, 2) lies
    // outside and must still be red.
    const SDL_Surface* s = frame({picture("red", {0, 0, 30, 30}), picture("wall", {5, 5, 20, 20})}, 30, 30);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(pixelAt(s, 15, 15), {0, 0, 255}, 0));
    EXPECT_TRUE(near(pixelAt(s, 2, 2), {255, 0, 0}, 0));
}

TEST_F(SoftwareStretch, ASceneAtRestIsDrawnOnceAndAgainWhenASpriteMoves) {
    addArt("wall", [](int, int) { return kOpaqueBlue; }, true);
    EngineServices services;
    services.width = services.height = 100;
    SceneDef def;
    def.camera.position = {0, 0, -10};
    def.camera.orthographicSize = 5;
    ObjectDef& o = def.objects.emplace_back();
    o.name = "block";
    o.sprite = SpriteDef{"wall", {4, 4}, 0, true, {}};
    BehaviourRegistry registry;
    Scene scene("world", services);
    scene.build(def, registry);
    // The question has to follow the render, as the answer concerns the latest frame. Each call
    // therefore advances the test by one frame, and the order of the expectations below is part of
    // the test.
    auto drew = [&] {
        frame({}, 100, 100, &scene);
        return renderer_.renderer()->drewLastFrame();
    };
    EXPECT_TRUE(drew());
    EXPECT_FALSE(drew()) << "nothing moved";
    EXPECT_FALSE(drew());
    // Moves the live object; `def` was only the plan the scene was built from, and changing it now
    // would not be the same thing.
    scene.objects().front()->setPosition({1, 0, 0});
    EXPECT_TRUE(drew()) << "the block moved";
    EXPECT_FALSE(drew());
    const SDL_Surface* s = renderer_.pixels();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(near(pixelAt(s, 65, 50), {0, 0, 255}, 0)) << "the frame kept shows the block where it went";
}

TEST_F(SoftwareStretch, OpaquePictureTintedSeeThroughStillBlends) {
    addArt("wall", [](int, int) { return kOpaqueBlue; }, true);
    // 10 pixels a unit on a 100x100 screen; a half-transparent sprite over the red background.
    EngineServices services;
    services.width = services.height = 100;
    SceneDef def;
    def.camera.position = {0, 0, -10};
    def.camera.orthographicSize = 5;
    def.camera.background = {255, 0, 0, 255};
    ObjectDef& o = def.objects.emplace_back();
    o.name = "ghost";
    // The half alpha is in the tint alone, as the picture has no alpha channel. The sprite is 4
    // units, or 40 pixels, wide around the centre, so (50, 50) is well inside it.
    o.sprite = SpriteDef{"wall", {4, 4}, 0, true, {255, 255, 255, kHalfAlpha}};
    BehaviourRegistry registry;
    Scene scene("world", services);
    scene.build(def, registry);
    const SDL_Surface* s = frame({}, 100, 100, &scene);
    ASSERT_NE(s, nullptr);
    // Half blue over the red background. A plain copy, as used for an untinted opaque picture,
    // would give (0, 0, 255).
    EXPECT_TRUE(near(pixelAt(s, 50, 50), {127, 0, 128}));
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

TEST_F(SoftwareStretch, SpritesStretchedOnTheLoadingThreadLookAsStretchedAtTheirFirstDraw) {
    addArt("ramp", [](int x, int y) {
        const Uint32 a = x + y < 4 ? 0 : 255;
        return a << 24 | Uint32(x * 16) << 16 | Uint32(y * 16) << 8 | Uint32((x + y) * 8);
    });
    addArt("wall", [](int x, int y) { return 0xff000000 | Uint32(x * 15) << 16 | Uint32(y * 15); }, true);
    EngineServices services;
    services.width = services.height = 100;
    SceneDef def;
    def.camera.orthographicSize = 5;  // 10 pixels a unit on a 100x100 screen
    auto sprite = [&def](const char* name, const char* asset, Vec2 size, Vec3 at) {
        ObjectDef& o = def.objects.emplace_back();
        o.name = name;
        o.position = at;
        o.sprite = SpriteDef{asset, size, 0, true, {}};
    };
    // Sizes such as 33.7 x 21.1 pixels make rounding matter: the loading thread must arrive at the
    // same whole size as the draw, or its copy will not be found. Two sprites share "ramp" at
    // different sizes, so two files give three copies.
    sprite("a", "ramp", {3.37f, 2.11f}, {-2, 2, 0});
    sprite("b", "ramp", {5.5f, 5.5f}, {2, -2, 0});
    sprite("c", "wall", {4.23f, 1.7f}, {-2, -3, 0});
    BehaviourRegistry registry;
    Scene scene("world", services);
    scene.build(def, registry);
    const SDL_Surface* drawn = frame({}, 100, 100, &scene);
    ASSERT_NE(drawn, nullptr);
    // A copy in the same format, kept as the reference. SDL_ConvertSurface takes a non-const
    // source though it only reads it, hence the cast.
    SdlPtr<SDL_Surface> want(SDL_ConvertSurface(const_cast<SDL_Surface*>(drawn), drawn->format, 0));

    Log log;
    // dir_ is private to the fixture, so the directory is recovered from the path of a picture in
    // it. This renderer starts with an empty cache, so all it shows was read for it.
    OffscreenRenderer fresh(log, fs::path(file("ramp")).parent_path().string());
    fresh.render(nullptr, {}, 100, 100);  // the screen the loading thread stretches for
    std::vector<SpritePicture> sprites;
    for (const ObjectDef& o : def.objects) sprites.push_back({o.sprite->asset, o.sprite->size, o.sprite->tint});
    std::thread loading([&] { fresh.pictures()->warmSprites(def.camera, sprites); });
    loading.join();
    const TextureCache& cache = fresh.renderer()->textures();
    EXPECT_EQ(cache.readAheadCount(), 3u) << "one stretched picture per size";
    // With both files gone, a sprite whose copy was not made ahead could not be drawn, and the
    // comparison below would fail.
    fs::remove(file("ramp"));
    fs::remove(file("wall"));
    fresh.render(&scene, {}, 100, 100);
    const SDL_Surface* ahead = fresh.pixels();
    ASSERT_NE(ahead, nullptr);
    EXPECT_EQ(cache.readAheadCount(), 0u);
    EXPECT_EQ(cache.residentCount(), 0u) << "no picture at its own size was needed";
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_TRUE(near(pixelAt(ahead, x, y), pixelAt(want.get(), x, y), 0)) << x << "," << y;
}

// A level's backdrop, held while the page before it shows, is drawn at the level's first frame
// exactly as a fresh read draws it: held stretched where the screen is smaller than the
// picture, held as read (and stretched with the level's sprites) where it is larger.
TEST_F(SoftwareStretch, BackdropHeldAheadOfItsSceneIsDrawnAsAFreshReadDrawsIt) {
    addArt("backdrop", [](int x, int y) { return 0xff000000 | Uint32(x * 15) << 16 | Uint32(y * 15) << 8; }, true);
    addArt("ramp", [](int x, int y) { return (x + y < 4 ? 0u : 0xff000000u) | Uint32(x * 16) << 16 | Uint32(y * 16); });
    addArt("icon", [](int x, int y) { return 0xff000000 | Uint32(x * 16) << 8 | Uint32(255 - y * 16); });
    const DrawList hud{picture("icon", {1, 1, 4, 4})};  // named by a behaviour, drawn by the GUI
    SceneDef def;
    def.camera.orthographicSize = 5;
    // The list built here serves two ends: the scene is built from it, and the same assets, sizes
    // and tints are passed to the loading thread.
    auto sprite = [&def](const char* asset, Vec2 size, Vec3 at) {
        ObjectDef& o = def.objects.emplace_back();
        o.name = asset;
        o.position = at;
        o.sprite = SpriteDef{asset, size, 0, true, {}};
    };
    sprite("backdrop", {12, 12}, {0, 0, 0});  // a little over the whole screen
    sprite("ramp", {3.37f, 2.11f}, {-2, 2, 0});
    std::vector<SpritePicture> sprites;
    for (const ObjectDef& o : def.objects) sprites.push_back({o.sprite->asset, o.sprite->size, o.sprite->tint});
    BehaviourRegistry registry;
    // 12 pixels wide on a 10-pixel screen, under the picture's 16; 120 on a 100-pixel one, over.
    for (const int side : {10, 100}) {
        SCOPED_TRACE(side);
        EngineServices services;
        services.width = services.height = side;
        Scene scene("world", services);
        scene.build(def, registry);
        const SDL_Surface* drawn = frame(hud, side, side, &scene);
        ASSERT_NE(drawn, nullptr);
        SdlPtr<SDL_Surface> want(SDL_ConvertSurface(const_cast<SDL_Surface*>(drawn), drawn->format, 0));

        Log log;
        OffscreenRenderer fresh(log, fs::path(file("ramp")).parent_path().string());
        fresh.render(nullptr, {}, side, side);  // the screen shown while the backdrop is held
        const TextureCache& cache = fresh.renderer()->textures();
        // The second round repeats the same request and must leave the count at 2: what is already
        // held is not held twice.
        for (int call = 0; call < 2; ++call) {
            std::thread holding([&] { fresh.pictures()->holdBackdrops({{def.camera, sprites, {"icon"}}}); });
            holding.join();
            EXPECT_EQ(cache.readAheadCount(), 2u) << "the backdrop and the icon, not the ramp, once";
        }
        // Renamed and not deleted, because the next screen size needs both files again. The ramp
        // stays in place, as it is read only in the warming step below.
        const fs::path dir = fs::path(file("backdrop")).parent_path();
        // From here on only what was held can show them.
        fs::rename(file("backdrop"), dir / "kept.png");
        fs::rename(file("icon"), dir / "kept_icon.png");
        std::thread loading([&] { fresh.pictures()->warmSprites(def.camera, sprites); });
        loading.join();
        // The third entry is the icon, still waiting. The backdrop remains one entry even where it
        // was held as read: its stretched copy takes the place of the original.
        EXPECT_EQ(cache.readAheadCount(), 3u) << "the backdrop and the ramp, each stretched to its size";
        fresh.render(&scene, hud, side, side);
        const SDL_Surface* ahead = fresh.pixels();
        ASSERT_NE(ahead, nullptr);
        EXPECT_EQ(cache.readAheadCount(), 0u);
        EXPECT_EQ(cache.residentCount(), 1u) << "only the icon, stretched at its draw, at its own size";
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                ASSERT_TRUE(near(pixelAt(ahead, x, y), pixelAt(want.get(), x, y), 0)) << x << "," << y;
        // Put back for the next side, whose reference frame and holding thread read them from
        // disk.
        fs::rename(dir / "kept.png", file("backdrop"));
        fs::rename(dir / "kept_icon.png", file("icon"));
    }
}

}  // namespace
}  // namespace smile

namespace smile {
namespace {

// A frame that would look as the last one is not drawn again; whatever changed since (the GUI,
// the size, a sprite of the world) must still show exactly as a fresh renderer draws it.
TEST_F(SoftwareStretch, FrameLikeTheLastIsLeftAsDrawnAndAnyChangeIsDrawnInFull) {
    addArt("halves", [](int x, int) { return x < kArtSide / 2 ? kOpaqueRed : kOpaqueBlue; }, true);
    addArt("red", [](int, int) { return kOpaqueRed; });
    EngineServices services;
    services.width = services.height = 40;
    SceneDef def;
    def.camera.orthographicSize = 2;  // 10 pixels a unit on a 40x40 screen
    ObjectDef& o = def.objects.emplace_back();
    o.name = "ball";
    o.sprite = SpriteDef{"red", {1, 1}, 0, true, {}};
    BehaviourRegistry registry;
    Scene world("world", services);
    world.build(def, registry);
    Scene empty("menu", services);
    // Not the same as passing no scene: it has a camera and a background but no objects, and one
    // case below goes from the one to the other.
    empty.build(SceneDef{}, registry);

    const DrawList page{picture("halves", {0, 0, 40, 40}), picture("red", {5, 5, 10, 10})};
    const DrawList moved{picture("halves", {0, 0, 40, 40}), picture("red", {20, 5, 10, 10})};
    // One frame to draw. `ball` is where the world's only object is put beforehand, the origin
    // when left out.
    struct Step {
        const Scene* scene;
        const DrawList* draws;
        int w, h;
        Vec3 ball{};
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    // Only the last step of a case is compared; those before it set up what the renderer
    // remembers. The fixture's renderer also carries over from case to case, so a first step
    // follows the previous case's last frame.
    const Case cases[] = {
        {"the same page again", {{&empty, &page, 40, 40}, {&empty, &page, 40, 40}}},
        {"a picture moved", {{&empty, &page, 40, 40}, {&empty, &page, 40, 40}, {&empty, &moved, 40, 40}}},
        {"a new size", {{&empty, &page, 40, 40}, {&empty, &page, 30, 40}}},
        {"no scene, then a scene", {{nullptr, &page, 40, 40}, {&empty, &page, 40, 40}}},
        {"a sprite moved under the same page",
         {{&world, &page, 40, 40, {0, 0, 0}}, {&world, &page, 40, 40, {1, 1, 0}}}},
        {"the world gone", {{&world, &page, 40, 40}, {&empty, &page, 40, 40}}},
    };
    for (const Case& c : cases) {
        Log log;
        // New for each case, so it has no earlier frame to keep and must draw the last step in
        // full.
        OffscreenRenderer fresh(log, fs::path(file("red")).parent_path().string());
        const SDL_Surface* s = nullptr;
        for (const Step& step : c.steps) {
            // Set before every step, even when another scene is shown. The ball then stays where
            // the last step put it, so the fresh renderer below sees the same world.
            world.objects()[0]->setPosition(step.ball);
            s = frame(*step.draws, step.w, step.h, step.scene);
        }
        ASSERT_NE(s, nullptr) << c.what;
        const Step& last = c.steps.back();
        fresh.render(last.scene, *last.draws, last.w, last.h);
        const SDL_Surface* want = fresh.pixels();
        ASSERT_NE(want, nullptr) << c.what;
        ASSERT_EQ(s->w, want->w) << c.what;
        for (int y = 0; y < want->h; ++y)
            for (int x = 0; x < want->w; ++x)
                ASSERT_TRUE(near(pixelAt(s, x, y), pixelAt(want, x, y), 0)) << c.what << " at " << x << "," << y;
    }
}

}  // namespace
}  // namespace smile

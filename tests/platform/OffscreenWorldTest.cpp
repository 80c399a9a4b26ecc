// The world drawn by the off-screen software renderer: sprites over the camera's background,
// lines, particle bursts, placeholders for missing art.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OffscreenFixture.hpp"
#include "platform/api/Registry.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/SceneDef.hpp"

namespace smile {
namespace {

using namespace test;

// Renders small scenes through the software renderer and checks single pixels of the result. A
// test fills def with sprites or bare objects, build() turns def into a live Scene, and world()
// draws one frame of it to sample. Definitions must be complete before build(); later changes go
// to the live objects that object() finds, and show in the next frame. A world point (wx, wy)
// lands on pixel (100 + 10 * wx, 50 - 10 * wy), which is how the sampled coordinates are worked
// out.
struct WorldFixture : OffscreenFixture {
    WorldFixture() {
        services.width = kW;
        services.height = kH;
        def.camera.position = {0, 0, -10};
        def.camera.orthographicSize = 5;  // 200x100 screen: 10 px per unit, x from -10 to 10
        def.camera.background = {20, 30, 40, 255};
    }
    // Appends to def, so it has to run before build(). Callers adjust the returned definition
    // within the same statement, since a later emplace_back may move the stored objects.
    ObjectDef& sprite(const std::string& name, const std::string& asset, Vec3 at, int order = 0, Vec2 size = {2, 2}) {
        ObjectDef& o = def.objects.emplace_back();
        o.name = name;
        o.position = at;
        o.sprite = SpriteDef{asset, size, order, true, {}};
        return o;
    }
    // Replaces any scene built earlier. Where the start time matters, services.gameTime must be
    // set before this call, as the particle test does.
    Scene& build() {
        scene = std::make_unique<Scene>("world", services);
        scene->build(def, registry);
        return *scene;
    }
    // Throws on an unknown name, so a misspelt one fails the test at once and callers can use the
    // reference without a check.
    Object& object(const std::string& name) {
        for (const auto& o : scene->objects())
            if (o->name() == name) return *o;
        throw std::runtime_error("no object " + name);
    }
    const SDL_Surface* world() { return frame({}, kW, kH, scene.get()); }

    static constexpr int kW = 200, kH = 100;
    EngineServices services;
    BehaviourRegistry registry;
    SceneDef def;
    std::unique_ptr<Scene> scene;
};

TEST_F(WorldFixture, SpritesSitAtTheirWorldPositionOverTheCameraBackground) {
    art.add("red", kRed);
    sprite("high", "red", {0, 3, 0});       // screen centre (100, 20)
    sprite("right", "red", {8, 0, 0}, 0, {1, 4});  // 10x40 px around (180, 50)
    build();
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 100, 20), kRed));
    // The upper sprite covers y 10 to 30, which leaves the screen centre bare.
    EXPECT_TRUE(isColour(pixelAt(s, 100, 50), def.camera.background));
    // The sprite spans x 175 to 185 and y 30 to 70: this point is two pixels inside its top edge,
    // the next one two pixels past its right edge.
    EXPECT_TRUE(isColour(pixelAt(s, 180, 32), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 187, 50), def.camera.background));
}

TEST_F(WorldFixture, OrderThenCreationDecidesWhatIsOnTop) {
    art.add("red", kRed);
    art.add("green", kGreen);
    art.add("blue", kBlue);
    art.add("yellow", kYellow);
    // Both sprites of a pair share one spot, so its centre pixel shows only the winner. Here the
    // higher order is created first, so creation order alone would give the wrong colour.
    sprite("redFront", "red", {-5, 0, 0}, 1);
    sprite("greenBack", "green", {-5, 0, 0}, 0);  // created later, lower order: below
    sprite("blueFirst", "blue", {5, 0, 0}, 3);
    sprite("yellowLater", "yellow", {5, 0, 0}, 3);  // same order, created later: on top
    build();
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 50, 50), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 150, 50), kYellow));
}

TEST_F(WorldFixture, HiddenSpritesAreNotDrawnAndTintsApply) {
    art.add("white", {255, 255, 255, 255});
    sprite("hidden", "white", {-5, 0, 0}).sprite->visible = false;
    // A tint multiplies the art's channels, so white art comes out as exactly the tint.
    sprite("tinted", "white", {5, 0, 0}).sprite->tint = {255, 0, 0, 255};
    build();
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 50, 50), def.camera.background));
    EXPECT_TRUE(isColour(pixelAt(s, 150, 50), kRed));
    // Changes the live renderer, not def; the next frame shows it without another build().
    object("hidden").spriteRenderer()->visible = true;
    EXPECT_TRUE(isColour(pixelAt(world(), 50, 50), {255, 255, 255, 255}));
}

TEST_F(WorldFixture, ATurnedSpriteIsDrawnTurnedAboutItsCentre) {
    art.add("red", kRed);
    sprite("bar", "red", {0, 0, 0}, 0, {8, 1});  // 80x10 px, lying along x
    build();
    // (100, 50) is the centre; (130, 50) lies on the bar only while it lies along x, (100, 80)
    // only once it has turned a quarter.
    EXPECT_TRUE(isColour(pixelAt(world(), 130, 50), kRed));
    EXPECT_TRUE(isColour(pixelAt(world(), 100, 80), def.camera.background));
    // Radians: a quarter turn, after which the bar covers about x 95 to 105 and y 10 to 90.
    object("bar").spriteRenderer()->angle = 1.5707964f;
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 100, 50), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 100, 80), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 130, 50), def.camera.background));
    // A turn of an eighth, counter-clockwise: up and to the right on the screen.
    object("bar").spriteRenderer()->angle = 0.7853982f;
    s = world();
    // A quarter turn looks the same either way round, so only this step fixes the direction. The
    // point is 21 px right and 21 px up, about 30 px along a half-length of 40; its mirror image
    // below must stay bare.
    EXPECT_TRUE(isColour(pixelAt(s, 121, 29), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 121, 71), def.camera.background));
}

TEST_F(WorldFixture, MissingSpriteArtIsAPlaceholderLoggedOnce) {
    sprite("ghost", "face_missing", {0, 0, 0});
    build();
    // Three frames ask for the same missing art, yet the log may hold only one line for it.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(isPlaceholder(pixelAt(world(), 100, 50)));
    // Must be an ASSERT: the next line reads element 0, which an empty log does not have.
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("face_missing.png"), std::string::npos);
}

TEST_F(WorldFixture, LinesAreTaperedQuadsBetweenWorldPoints) {
    ObjectDef& o = def.objects.emplace_back();
    o.name = "aim";
    build();
    // Lines are not part of the definition here: the renderer is added to the live object, so
    // build() has to come first.
    LineRenderer& line = object("aim").addLineRenderer();
    line.setPosition(0, {-8, 0, 0});  // screen (20, 50)
    line.setPosition(1, {8, 0, 0});   // screen (180, 50)
    line.startWidth = 2;              // 20 px wide at the left end
    line.endWidth = 0.2f;             // 2 px at the right end
    line.color = kGreen;
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 100, 50), kGreen));
    // At x 25 the line is 5/160 of the way along, so its width is 2 - 1.8 * 0.031 = 1.94 units, or
    // 19 px, and reaches up to about y 40. At x 175 it is under 3 px wide and stays far below y
    // 42.
    EXPECT_TRUE(isColour(pixelAt(s, 25, 42), kGreen)) << "wide near the start";
    EXPECT_TRUE(isColour(pixelAt(s, 175, 42), def.camera.background)) << "narrow near the end";
    line.enabled = false;
    EXPECT_TRUE(isColour(pixelAt(world(), 100, 50), def.camera.background));
}

TEST_F(WorldFixture, ALinesColourRunsThroughItsStopsAndItsMarkIsABarAcross) {
    ObjectDef& o = def.objects.emplace_back();
    o.name = "aim";
    build();
    LineRenderer& line = object("aim").addLineRenderer();
    line.setPosition(0, {-8, 0, 0});  // screen (20, 50)
    line.setPosition(1, {8, 0, 0});   // screen (180, 50)
    line.startWidth = line.endWidth = 1;  // 10 px
    line.color = kGreen;
    // Stops are fractions of the line's length: 0.25 is screen x 20 + 0.25 * 160 = 60, and 0.75 is
    // x 140. While stops are set, they replace the line's own colour.
    line.stops[0] = {0.25f, kBlue};
    line.stops[1] = {0.75f, kRed};
    line.stopCount = 2;
    line.markAt = 0.5f;  // screen x 100
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 30, 50), kBlue)) << "before the first stop: its colour";
    EXPECT_TRUE(isColour(pixelAt(s, 170, 50), kRed)) << "after the last stop: its colour";
    // x 80 is 0.375 along, between the two stops. Only a mix is required, not an exact shade.
    const auto between = pixelAt(s, 80, 50);
    EXPECT_FALSE(isColour(between, kBlue) || isColour(between, kRed) || isColour(between, kGreen)) << "a blend";
    // The line covers y 45 to 55, so y 42 can only be coloured by the mark.
    EXPECT_TRUE(isColour(pixelAt(s, 100, 42), line.markColor)) << "the mark reaches past the line's edge";
    EXPECT_TRUE(isColour(pixelAt(s, 110, 42), def.camera.background)) << "and is short along it";
    // A negative position takes the mark away, and a stopCount of zero makes the renderer ignore
    // the entries still in stops.
    line.markAt = -1;
    line.stopCount = 0;
    EXPECT_TRUE(isColour(pixelAt(world(), 100, 50), kGreen)) << "no stops: the line's one colour";
}

TEST_F(WorldFixture, DegenerateLinesDrawNothing) {
    ObjectDef& o = def.objects.emplace_back();
    o.name = "aim";
    build();
    LineRenderer& line = object("aim").addLineRenderer();
    line.color = kGreen;
    struct Case {
        Vec3 a, b;
        float w0, w1;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In order: no length, no width, negative width, a coordinate that is not a number, and ends
    // so far out that a squared length (1e60) would overflow a float.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 0}, 1, 1},
                          {{-5, 0, 0}, {5, 0, 0}, 0, 0},
                          {{-5, 0, 0}, {5, 0, 0}, -1, -1},
                          {{nan, 0, 0}, {5, 0, 0}, 1, 1},
                          {{1e30f, 0, 0}, {2e30f, 0, 0}, 1, 1}};
    for (const Case& c : cases) {
        line.setPosition(0, c.a);
        line.setPosition(1, c.b);
        line.startWidth = c.w0;
        line.endWidth = c.w1;
        const SDL_Surface* s = world();
        // Samples every fifth pixel both ways, 800 points. A line one unit wide is 10 px thick, so
        // one drawn across the screen could not slip between the samples.
        for (int y = 0; y < kH; y += 5)
            for (int x = 0; x < kW; x += 5) ASSERT_TRUE(isColour(pixelAt(s, x, y), def.camera.background));
    }
}

TEST_F(WorldFixture, ParticleBurstsSpreadFadeAndEndWithTheirLifetime) {
    ObjectDef& o = def.objects.emplace_back();
    o.name = "hit";
    o.position = {0, 0, 0};
    ParticleEmitter e;
    e.count = 16;
    e.speed = 6;
    e.lifetime = 1;
    e.size = 0.6f;
    e.color = {255, 255, 255, 255};
    o.particles = e;
    // Set before build(), because the burst's age counts from here: 10.3 below means 0.3 seconds
    // old. Counted from zero, it would already be over.
    services.gameTime = 10;
    build();

    services.gameTime = 10.3;
    const SDL_Surface* s = world();
    const Ink ink = inkIn(s, 0, 0, kW, kH);
    EXPECT_GT(ink.count, 16) << "particles are out";
    EXPECT_EQ(inkIn(s, 95, 45, 105, 55).count, 0) << "and have left the centre";
    // Ink on both halves shows that the burst spreads, rather than moving off as one clump.
    const int left = inkIn(s, 0, 0, 100, kH).count, right = inkIn(s, 100, 0, kW, kH).count;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);

    // Copied because the next frame may be drawn into the same surface. Reading kW * kH values in
    // one run relies on rows of exactly 800 bytes, with no padding between them.
    std::vector<Uint32> first(static_cast<const Uint32*>(s->pixels), static_cast<const Uint32*>(s->pixels) + kW * kH);
    const SDL_Surface* again = world();
    EXPECT_TRUE(std::equal(first.begin(), first.end(), static_cast<const Uint32*>(again->pixels)))
        << "the same game time draws the same burst";

    services.gameTime = 10.95;
    EXPECT_LT(inkIn(world(), 0, 0, kW, kH).count, ink.count / 4) << "faded and shrunk near the end";
    // The age is now 1.5 seconds, past the lifetime of 1, so not a single pixel may be left.
    services.gameTime = 11.5;
    EXPECT_EQ(inkIn(world(), 0, 0, kW, kH).count, 0);
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(WorldFixture, ABrokenCameraStillClearsAndDrawsTheGui) {
    art.add("red", kRed);
    sprite("s", "red", {0, 0, 0});
    // A view of no height gives no scale from units to pixels, so the sprite at the centre cannot
    // be placed and must not show.
    def.camera.orthographicSize = 0;
    build();
    // The GUI picture is placed in screen pixels and does not depend on the camera; (5, 5) is its
    // middle.
    const SDL_Surface* s = frame({picture("red", {0, 0, 10, 10})}, kW, kH, scene.get());
    EXPECT_TRUE(isColour(pixelAt(s, 100, 50), def.camera.background));
    EXPECT_TRUE(isColour(pixelAt(s, 5, 5), kRed));
}

}  // namespace
}  // namespace smile

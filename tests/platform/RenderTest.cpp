// The SDL side of the platform: world-to-screen mapping, particle bursts, event input, and
// frames drawn by the off-screen software renderer (pictures, buttons, labels, world sprites,
// lines, particles, placeholders for missing art), read back as pixels and as PNG files.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/Registry.hpp"
#include "platform/Scene.hpp"
#include "platform/SceneDef.hpp"
#include "platform/sdl/AssetDir.hpp"
#include "platform/sdl/EventInput.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"
#include "platform/sdl/ParticleBurst.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/ViewTransform.hpp"
#include "platform/sdl/Window.hpp"

namespace smile {
namespace {

namespace fs = std::filesystem;

// Each pair of these colours differs by the full 255 in at least one channel, so near() with its
// default tolerance of 8 cannot take one for another.
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kYellow{255, 255, 0, 255};
constexpr Color kBlack{0, 0, 0, 255};

// Channels are ints and alpha is dropped, so near() can subtract them and inkIn() can sum them, up
// to 765, without going back to a byte.
struct Rgb {
    int r, g, b;
};

// The pitch is a row's length in bytes, padding included, so the row is found with byte arithmetic
// and the column is then scaled by the format's pixel size. There is no bounds check: the caller
// keeps x and y inside the surface.
Rgb pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 p = 0;
    std::memcpy(&p, row + x * s->format->BytesPerPixel, sizeof p);
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return {r, g, b};
}

// Each channel is compared on its own, which leaves room for rounding in blending and scaling.
// Against kRed, (250, 5, 0) passes with differences of 5, while (246, 0, 0) fails with 9.
bool near(Rgb p, Color c, int tolerance = 8) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
}

::testing::AssertionResult isColour(Rgb p, Color c) {
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print the pixel found and
    // the colour wanted when a check fails.
    if (near(p, c)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << ") is not ("
                                         << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// Strong red and blue with little green. None of the palette colours above passes, since each
// lacks red or blue, so real art in these tests is not mistaken for a placeholder; the loose
// limits leave the exact shade open.
bool isPlaceholder(Rgb p) { return p.r > 120 && p.g < 60 && p.b > 120; }

// Bright pixels inside a rectangle, for text: count and mean x.
struct Ink {
    int count = 0;
    // Stays 0 when no bright pixel is found, which looks like ink at the left edge, so look at
    // count before trusting it.
    double meanX = 0;
};

// The rectangle is half-open, x0 up to but not including x1, and is cut to the surface first, so a
// rectangle that hangs over an edge does not make pixelAt() read outside the pixels.
Ink inkIn(const SDL_Surface* s, int x0, int y0, int x1, int y1) {
    Ink ink;
    double sumX = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, s->h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, s->w); ++x) {
            const Rgb p = pixelAt(s, x, y);
            // Bright means a channel average above 150, a sum above 450. White (765) and yellow
            // (510) count; pure red, green or blue (255) and the world tests' background (90) do
            // not.
            if (p.r + p.g + p.b > 3 * 150) {
                ++ink.count;
                sumX += x;
            }
        }
    // With no ink the division would be 0 by 0, so the mean keeps its default.
    if (ink.count) ink.meanX = sumX / ink.count;
    return ink;
}

// A folder of solid-colour PNGs, one per test, removed afterwards.
class ArtFolder {
public:
    // The folder name joins suite, test and process id, so two tests, or two runs at the same
    // time, do not write into each other's art. It needs a running test, because
    // current_test_info() is null outside one.
    ArtFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("smile-render-" + std::string(info->test_suite_name()) + "-" +
                                             info->name() + "-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    // The error_code overload reports a failed removal through ec instead of throwing, since an
    // exception leaving a destructor would end the whole test program.
    ~ArtFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    // The function returns void because the ASSERT macros leave it with a plain return. A failed
    // assertion therefore ends add() alone, and the calling test runs on with its failure
    // recorded.
    void add(const std::string& name, Color c, int w = 16, int h = 16) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        // SDL_FillRect writes the mapped value without blending, so a half-transparent colour
        // reaches the PNG with its alpha intact; the blending test depends on that.
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        ASSERT_EQ(IMG_SavePNG(s, file(name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    // Builds the path without touching the disk, so tests also use it to name the file that a
    // missing picture should be logged under.
    std::string file(const std::string& name) const { return (path_ / (name + ".png")).string(); }
    std::string dir() const { return path_.string(); }
    fs::path path() const { return path_; }

private:
    fs::path path_;
};

// The braces fill a DrawEntry in order: kind, name, rectangle, text, asset, label style. Pictures
// and buttons leave text and style empty, while label() leaves the asset empty.
DrawEntry picture(const std::string& asset, Rect r) { return {DrawKind::Picture, "pic", r, {}, asset, {}}; }
DrawEntry button(const std::string& asset, Rect r) { return {DrawKind::Button, "btn", r, {}, asset, {}}; }
DrawEntry label(const std::string& text, Rect r, Color c = {255, 255, 255, 255}, TextAlign align = TextAlign::Center,
                const std::string& font = "DejaVuSans-Bold") {
    LabelStyle style;
    style.field = "font";
    style.font = font;
    style.size = 0.6f;
    style.color = c;
    style.align = align;
    return {DrawKind::Label, "font", r, text, {}, style};
}

// Counts lines, not occurrences within a line, so a message repeated in each frame shows up as a
// number above 1.
int linesContaining(const LogCapture& log, const std::string& needle) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
                                          [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

// ---- names and folders ------------------------------------------------------------------

TEST(AssetDir, EnvironmentOverridesTheBuildFolder) {
    const char* old = std::getenv("SMILESHOT_ASSETS");
    // The value is copied before setenv() runs, because changing the environment may invalidate
    // the pointer getenv() returned. Afterwards old serves just to tell whether the variable was
    // set.
    const std::string saved = old ? old : "";
    setenv("SMILESHOT_ASSETS", "/some/art", 1);
    EXPECT_EQ(assetDir(), "/some/art");
    // An empty value counts as unset.
    setenv("SMILESHOT_ASSETS", "", 1);
    // The real folder depends on the build, so the test asks just that there is one and that it is
    // not left over from the previous value.
    EXPECT_NE(assetDir(), "");
    EXPECT_NE(assetDir(), "/some/art");
    // The environment belongs to the whole process, so it is put back for later tests. Testing old
    // keeps unset apart from set but empty, which are both "" in saved.
    if (old) setenv("SMILESHOT_ASSETS", saved.c_str(), 1);
    else unsetenv("SMILESHOT_ASSETS");
}

TEST(AssetDir, DataFolderIsFoundBesideTheProgramOrGiven) {
    const char* old = std::getenv("SMILESHOT_DATA");
    const std::string saved = old ? old : "";
    // This test runs from the build folder, which holds assets/ and scenes/ beside it.
    unsetenv("SMILESHOT_DATA");
    EXPECT_TRUE(std::filesystem::is_regular_file(scenesDir() + "/Main_Menu.json")) << scenesDir();
    // Both functions must settle on the same data folder, with scenes/ directly below it.
    EXPECT_EQ(std::filesystem::path(scenesDir()).parent_path(), std::filesystem::path(dataDir()));
    setenv("SMILESHOT_DATA", "/some/data", 1);
    EXPECT_EQ(dataDir(), "/some/data");
    EXPECT_EQ(scenesDir(), "/some/data/scenes");
    // SMILESHOT_ASSETS outranks the data folder, so assetDir() follows SMILESHOT_DATA just when
    // the former is unset.
    if (!std::getenv("SMILESHOT_ASSETS")) {
        EXPECT_EQ(assetDir(), "/some/data/assets");
    }
    EXPECT_EQ(fontDir(), "/usr/share/fonts/truetype/dejavu") << "no fonts/ in the data folder: the system's";
    if (old) setenv("SMILESHOT_DATA", saved.c_str(), 1);
    else unsetenv("SMILESHOT_DATA");
}

// The accepted names hold letters, digits, underscores and hyphens. Dots, slashes, backslashes and
// spaces are refused, so a name cannot climb out of the art folder; "name.png" fails too, as names
// are given without their extension.
TEST(AssetDir, OnlyPlainNamesBecomePaths) {
    struct Case {
        const char* name;
        bool plain;
    };
    const Case cases[] = {{"btn_level001", true}, {"face2_vangry", true}, {"Ball-Player", true},
                          {"", false},            {"../secret", false},   {"a/b", false},
                          {"..", false},          {"/etc/passwd", false}, {"name.png", false},
                          {"back\\slash", false}, {"sp ace", false}};
    for (const Case& c : cases) EXPECT_EQ(isPlainAssetName(c.name), c.plain) << c.name;
    // All 1000 characters are allowed ones, so it is the length alone that gets this name refused.
    EXPECT_FALSE(isPlainAssetName(std::string(1000, 'a')));
}

// ---- world to screen --------------------------------------------------------------------

TEST(ViewTransform, MapsWorldUnitsToPixelsWithYUp) {
    Camera cam;
    cam.position = {1, 2, -10};
    cam.orthographicSize = 5;
    // An orthographic size of 5 is half the visible height, so 500 pixels cover 10 units. The
    // camera at (1, 2) sits at the screen's centre, (500, 250).
    const ViewTransform view(cam, 1000, 500);  // 50 pixels per unit
    ASSERT_TRUE(view.valid());
    EXPECT_FLOAT_EQ(view.pixelsPerUnit(), 50);
    struct Case {
        Vec3 world;
        float x, y;
    };
    // In the last case the point is 1 unit right of and 1 above the camera: x = 500 + 50 = 550 and
    // y = 250 - 50 = 200. Its z of 99 changes nothing.
    const Case cases[] = {{{1, 2, 0}, 500, 250},  {{1, 7, 0}, 500, 0},     {{1, -3, 0}, 500, 500},
                          {{11, 2, 0}, 1000, 250}, {{-9, 2, 0}, 0, 250},   {{2, 3, 99}, 550, 200}};
    for (const Case& c : cases) {
        const Vec2 p = view.toScreen(c.world);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.world.x << "," << c.world.y;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.world.x << "," << c.world.y;
    }
}

TEST(ViewTransform, MinHalfWidthWidensNarrowScreens) {
    Camera cam;
    cam.position = {0, 0, -10};
    cam.orthographicSize = 5;
    cam.minHalfWidth = 10;
    // Height alone would give 1000 / 10 = 100 pixels per unit and a half width of just 2.5 units.
    // The 10 unit minimum wins: 500 / 20 = 25, which puts x = 10 at 250 + 250 = 500, the right
    // edge.
    const ViewTransform view(cam, 500, 1000);  // half width must stay 10 units: 25 px per unit
    ASSERT_TRUE(view.valid());
    EXPECT_FLOAT_EQ(view.toScreen({10, 0, 0}).x, 500);
}

TEST(ViewTransform, DegenerateSizesAndCamerasNeverDivideByZero) {
    Camera cam;
    // A zero or negative screen size still has to give a valid view, unlike a bad camera size
    // below. The first pair names its type and the other braces take it over.
    for (auto [w, h] : {std::pair{1, 1}, {0, 0}, {-4, 7}, {7680, 4320}}) {
        const ViewTransform view(cam, w, h);
        EXPECT_TRUE(view.valid()) << w << "x" << h;
        // The camera's own position has an offset of 0, so an infinite scale would turn it into 0
        // times infinity, a NaN, and be noticed here.
        const Vec2 p = view.toScreen(cam.position);
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << w << "x" << h;
    }
    // NaN has its own case because it compares false with everything, so a test such as size <= 0
    // would let it through.
    for (float size : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        cam.orthographicSize = size;
        EXPECT_FALSE(ViewTransform(cam, 100, 100).valid()) << size;
    }
}

// ---- particle bursts --------------------------------------------------------------------

ParticleEmitter burstOf(std::uint32_t seed, int count = 12) {
    ParticleEmitter e;
    e.count = count;
    e.speed = 4;
    // The ages used in the tests below are picked against this half second: 0.2 and 0.25 fall in
    // mid-life, 0.49 just before the end, and 0.5 is already outside.
    e.lifetime = 0.5f;
    e.size = 0.25f;
    e.seed = seed;
    return e;
}

TEST(ParticleBurst, SameSeedSameBurstOtherSeedOtherBurst) {
    const ParticleEmitter a = burstOf(7), b = burstOf(7), c = burstOf(8);
    const ParticleBurst pa(a), pb(b), pc(c);
    int differing = 0;
    for (int i = 0; i < pa.count(); ++i) {
        const Particle x = pa.at(i, 0.2), y = pb.at(i, 0.2), z = pc.at(i, 0.2);
        // Exact equality is intended: the same seed and age must give the very same numbers, not
        // merely close ones.
        EXPECT_EQ(x.offset.x, y.offset.x);
        EXPECT_EQ(x.offset.y, y.offset.y);
        if (x.offset.x != z.offset.x || x.offset.y != z.offset.y) ++differing;
    }
    // Another seed may place a few particles alike by chance, so more than half must differ: at
    // least 7 of 12.
    EXPECT_GT(differing, pa.count() / 2);
}

TEST(ParticleBurst, FliesOutAtItsSpeedThenShrinksAndFades) {
    const ParticleEmitter e = burstOf(3);
    const ParticleBurst burst(e);
    // At so small an age, distance over time is close to the launch speed, even if a particle
    // slows down later. With a speed of 4 the particles must be 0.002 to 0.004 units out, that is
    // 2 to 4 units per second.
    const double early = 0.001;
    // atan2() returns angles from -pi to pi, so 10 and -10 lie outside its range and the first
    // particle replaces both.
    float minAngle = 10, maxAngle = -10;
    for (int i = 0; i < burst.count(); ++i) {
        const Particle start = burst.at(i, 0);
        EXPECT_FLOAT_EQ(start.offset.x, 0);
        EXPECT_FLOAT_EQ(start.size, e.size);
        EXPECT_FLOAT_EQ(start.opacity, 1);
        const Particle p = burst.at(i, early);
        const float speed = std::hypot(p.offset.x, p.offset.y) / static_cast<float>(early);
        EXPECT_GE(speed, 0.5f * e.speed);
        EXPECT_LE(speed, 1.0f * e.speed);
        const float angle = std::atan2(p.offset.y, p.offset.x);
        minAngle = std::min(minAngle, angle);
        maxAngle = std::max(maxAngle, angle);
        // Farther out later, smaller and fainter near the end.
        const Particle mid = burst.at(i, 0.25), late = burst.at(i, 0.49);
        EXPECT_GT(std::hypot(late.offset.x, late.offset.y), std::hypot(mid.offset.x, mid.offset.y));
        // At age 0.49 of 0.5 just 2 percent of the life is left, so a fade in step with age gives
        // 0.02, well under the 0.05 allowed.
        EXPECT_LT(late.size, 0.05f * e.size);
        EXPECT_LT(late.opacity, 0.05f);
    }
    // A full circle is about 6.28 radians. Twelve evenly spaced particles would span roughly 5.76,
    // so 4.5 leaves room for random gaps but rejects a burst that covers just half the circle.
    EXPECT_GT(maxAngle - minAngle, 4.5f) << "a burst spreads round the circle";
}

TEST(ParticleBurst, LivesOnlyWithinItsLifetime) {
    ParticleEmitter e = burstOf(1);
    const ParticleBurst burst(e);
    EXPECT_TRUE(burst.alive(0));
    EXPECT_TRUE(burst.alive(0.499));
    // The life is half-open: age 0 is in and age 0.5 is out. Negative and NaN ages count as not
    // alive.
    EXPECT_FALSE(burst.alive(0.5));
    EXPECT_FALSE(burst.alive(-0.01));
    EXPECT_FALSE(burst.alive(std::numeric_limits<double>::quiet_NaN()));
    e.lifetime = 0;
    // With a lifetime of 0 the range from 0 up to 0 is empty, so not even age 0 is alive.
    EXPECT_FALSE(ParticleBurst(e).alive(0));
    EXPECT_EQ(ParticleBurst(burstOf(1, -3)).count(), 0);
    // The count is clamped at both ends: -3 becomes 0, and a billion becomes kMaxParticles, so a
    // wild number in the data cannot ask for unbounded work.
    EXPECT_EQ(ParticleBurst(burstOf(1, 1 << 30)).count(), ParticleBurst::kMaxParticles);
}

// ---- event input ------------------------------------------------------------------------

SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // The default 0 stands for an ordinary mouse. SDL_TOUCH_MOUSEID instead marks the mouse events
    // that SDL makes up from a touch.
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window from 0 to 1, unlike mouse events, which
// are in window coordinates.
SDL_Event finger(Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event key(Uint32 type, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    return e;
}

TEST(EventInput, PressAndReleaseMayFallInOneFrame) {
    EventInput in;
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 12, 22));
    // Both edges must survive a click shorter than a frame, though the button ends up not held. If
    // the release cancelled the press, fast clicks would be lost. The pointer keeps the position
    // of the last event, (12, 22).
    EXPECT_TRUE(in.state().primaryPressed);
    EXPECT_TRUE(in.state().primaryReleased);
    EXPECT_FALSE(in.state().primaryHeld);
    EXPECT_FLOAT_EQ(in.state().pointerX, 12);
    EXPECT_FLOAT_EQ(in.state().pointerY, 22);
    in.beginFrame();
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
}

TEST(EventInput, HoldLastsAcrossFramesUntilTheRelease) {
    EventInput in;
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 5, 5));
    // A new frame clears the pressed and released flags but not held, so the drag below still sees
    // the button down without seeing a second press.
    in.beginFrame();
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 40;
    move.motion.y = 30;
    in.handle(move);
    EXPECT_TRUE(in.state().primaryHeld);
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FLOAT_EQ(in.state().pointerX, 40);
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 40, 30));
    EXPECT_TRUE(in.state().primaryReleased);
    EXPECT_FALSE(in.state().primaryHeld);
}

TEST(EventInput, OneTouchCountsOnceThoughFingerAndMouseEventsBothArrive) {
    EventInput in;
    // Frame 1: the finger goes down; SDL also sends its emulated mouse press.
    in.beginFrame();
    in.handle(finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 50, SDL_TOUCH_MOUSEID));
    EXPECT_TRUE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
    // Frame 2: the finger lifts, with its emulated release.
    in.beginFrame();
    in.handle(finger(SDL_FINGERUP, 0.5f, 0.5f));
    // The flags are yes or no, so a touch read twice would not show in frame 1. It would show
    // here, where the finger has lifted but the emulated mouse release has not come yet.
    EXPECT_FALSE(in.state().primaryReleased) << "finger events alone are not read";
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 50, SDL_TOUCH_MOUSEID));
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_TRUE(in.state().primaryReleased);
    // Frame 3: nothing left over.
    in.beginFrame();
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
    EXPECT_FALSE(in.state().primaryHeld);
}

TEST(EventInput, OnlyTheLeftButtonIsPrimaryAndAStrayReleaseIsIgnored) {
    EventInput in;
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT));
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 1, 1, 0, SDL_BUTTON_RIGHT));
    EXPECT_FALSE(in.state().primaryPressed);
    EXPECT_FALSE(in.state().primaryReleased);
    // A release whose press went to another window is not a release here.
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 1, 1));
    EXPECT_FALSE(in.state().primaryReleased);
}

TEST(EventInput, PointerIsScaledToOutputPixels) {
    EventInput in;
    // Each axis has its own factor: x becomes 100 * 2 = 200 and y becomes 100 * 1.5 = 150.
    in.setPointerScale(2, 1.5f);
    in.beginFrame();
    in.handle(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 100));
    EXPECT_FLOAT_EQ(in.state().pointerX, 200);
    EXPECT_FLOAT_EQ(in.state().pointerY, 150);
    // Zero and NaN are unusable factors. Each axis then goes back to 1, not to its earlier factor,
    // so the next event reads (100, 100).
    in.setPointerScale(0, std::numeric_limits<float>::quiet_NaN());
    in.handle(mouseButton(SDL_MOUSEBUTTONUP, 100, 100));
    EXPECT_FLOAT_EQ(in.state().pointerX, 100);
    EXPECT_FLOAT_EQ(in.state().pointerY, 100);
}

TEST(EventInput, KeysAreHeldByLowerCaseNameUntilUpOrFocusLoss) {
    EventInput in;
    in.beginFrame();
    in.handle(key(SDL_KEYDOWN, SDLK_ESCAPE));
    in.handle(key(SDL_KEYDOWN, SDLK_a));
    EXPECT_TRUE(in.state().keyHeld("escape"));
    EXPECT_TRUE(in.state().keyHeld("a"));
    in.beginFrame();
    EXPECT_TRUE(in.state().keyHeld("escape")) << "held keys outlive the frame";
    in.handle(key(SDL_KEYUP, SDLK_a));
    EXPECT_FALSE(in.state().keyHeld("a"));
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    // Once the focus is gone, the key-up goes to another window. Escape is still held at this
    // point and would stay held for good if losing the focus did not empty the set.
    in.handle(focus);
    EXPECT_TRUE(in.state().keysHeld.empty());
}

// ---- off-screen frames: the GUI draw list -----------------------------------------------

struct OffscreenFixture : ::testing::Test {
    // The sink is in place before the renderer exists, so messages from its construction are
    // captured too.
    OffscreenFixture() { log.setSink(capture.sink()); }

    OffscreenRenderer& renderer() {
        // Made on first use and then kept for the whole test, so the texture and text caches last
        // from frame to frame, which the caching tests below measure.
        if (!offscreen) offscreen = std::make_unique<OffscreenRenderer>(log, art.dir());
        return *offscreen;
    }
    // The surface belongs to the renderer and the next frame draws over it or replaces it, so read
    // or copy what is needed before calling this again.
    const SDL_Surface* frame(const DrawList& draws, int w, int h, const Scene* scene = nullptr) {
        renderer().render(scene, draws, w, h);
        return renderer().pixels();
    }

    // Members are destroyed in reverse order, so the renderer goes first, while the log it was
    // given and the art folder still exist.
    ArtFolder art;
    Log log;
    LogCapture capture;
    std::unique_ptr<OffscreenRenderer> offscreen;
};

TEST_F(OffscreenFixture, PictureButtonAndLabelLandWhereTheirRectanglesLie) {
    art.add("panel", kRed);
    art.add("btn_ok", kGreen);
    const DrawList draws = {picture("panel", {0, 0, 100, 100}), button("btn_ok", {100, 0, 60, 60}),
                            label("300", {100, 60, 100, 60})};
    const SDL_Surface* s = frame(draws, 200, 120);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->w, 200);
    ASSERT_EQ(s->h, 120);
    EXPECT_TRUE(isColour(pixelAt(s, 50, 50), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 130, 30), kGreen));
    EXPECT_TRUE(isColour(pixelAt(s, 50, 110), kBlack)) << "no scene: black background";
    EXPECT_GT(inkIn(s, 100, 60, 200, 120).count, 50) << "the label's text";
    // No entry covers x from 160 to 200 in the upper half, so ink there would mean that the label
    // or the button spilled out of its rectangle.
    EXPECT_EQ(inkIn(s, 160, 0, 200, 60).count, 0);
    // The message after << is evaluated just when the check fails, that is when lines is not
    // empty, so front() is not called on an empty list.
    EXPECT_TRUE(capture.lines.empty()) << capture.lines.front();
}

TEST_F(OffscreenFixture, LaterEntriesDrawOverEarlierOnes) {
    art.add("under", kRed);
    art.add("over", kBlue);
    // The rectangles share the square from 20 to 40. Pixel (10, 10) lies in the first alone, and
    // (30, 30) in both, where the later one must win.
    const SDL_Surface* s = frame({picture("under", {0, 0, 40, 40}), picture("over", {20, 20, 40, 40})}, 64, 64);
    EXPECT_TRUE(isColour(pixelAt(s, 10, 10), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 30, 30), kBlue));
}

TEST_F(OffscreenFixture, PicturesAreAlphaBlended) {
    art.add("base", kBlue);
    art.add("glass", {255, 0, 0, 128});
    const SDL_Surface* s = frame({picture("base", {0, 0, 32, 32}), picture("glass", {0, 0, 32, 32})}, 32, 32);
    const Rgb p = pixelAt(s, 16, 16);
    // Red at alpha 128 over blue gives red 255 * 128 / 255 = 128 and leaves blue 255 * 127 / 255 =
    // 127.
    EXPECT_NEAR(p.r, 128, 10);
    EXPECT_NEAR(p.b, 127, 10);
}

TEST_F(OffscreenFixture, EverySizeFromOnePixelUpRendersAndSaves) {
    art.add("full", kRed);
    struct Case {
        int w, h, expectW, expectH;
    };
    // Each side is raised to at least 1 on its own, so -5 by 10 becomes 1 by 10 and not 1 by 1.
    const Case cases[] = {{1, 1, 1, 1}, {2, 3, 2, 3}, {64, 48, 64, 48}, {0, 0, 1, 1}, {-5, 10, 1, 10},
                          {7680, 4320, 7680, 4320}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const Rect all{0, 0, float(c.w), float(c.h)};
        DrawList draws = {picture("full", all)};
        // Text is drawn at least one pixel high, so on tiny frames it would cover the probe.
        if (c.w >= 64) draws.push_back(label("12", {0, float(c.h) / 2, float(c.w), float(c.h) / 2}));
        const SDL_Surface* s = frame(draws, c.w, c.h);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, c.expectW);
        EXPECT_EQ(s->h, c.expectH);
        // With a zero or negative side the picture's rectangle has no area, so the one-pixel
        // minimum frame is not expected to be red.
        if (c.w > 0 && c.h > 0) {
            EXPECT_TRUE(isColour(pixelAt(s, 0, 0), kRed));
        }
        // Frames up to 64 by 48, 3072 pixels, also go through a file. The largest, about 33
        // million pixels, is drawn but not encoded.
        if (c.w * c.h > 0 && c.w * c.h <= 64 * 48) {
            const std::string png = (art.path() / "shot.png").string();
            const Status saved = renderer().savePng(png);
            ASSERT_TRUE(saved.ok()) << saved.error().message;
            // Loading the file again checks what reached the disk, not just that savePng()
            // reported success.
            SDL_Surface* back = IMG_Load(png.c_str());
            ASSERT_NE(back, nullptr) << IMG_GetError();
            EXPECT_EQ(back->w, c.expectW);
            EXPECT_EQ(back->h, c.expectH);
            EXPECT_TRUE(isColour(pixelAt(back, 0, 0), kRed));
            SDL_FreeSurface(back);
        }
    }
}

TEST_F(OffscreenFixture, SavingBeforeAnyFrameOrIntoAMissingFolderIsAnError) {
    const Status early = renderer().savePng((art.path() / "early.png").string());
    ASSERT_FALSE(early.ok());
    EXPECT_NE(early.error().message.find("early.png"), std::string::npos);
    // An empty draw list still makes a frame, so the next save has pixels to write and can fail
    // just because of the folder.
    frame({}, 8, 8);
    const std::string bad = (art.path() / "no" / "such" / "dir" / "x.png").string();
    const Status late = renderer().savePng(bad);
    ASSERT_FALSE(late.ok());
    EXPECT_NE(late.error().message.find(bad), std::string::npos);
}

TEST_F(OffscreenFixture, MissingPictureDrawsAPlaceholderAndIsLoggedOnce) {
    const DrawList draws = {picture("no_such_picture", {0, 0, 32, 32}), button("btn_gone", {32, 0, 32, 32})};
    for (int i = 0; i < 5; ++i) {
        const SDL_Surface* s = frame(draws, 64, 32);
        EXPECT_TRUE(isPlaceholder(pixelAt(s, 16, 16)));
        EXPECT_TRUE(isPlaceholder(pixelAt(s, 48, 16)));
    }
    // Two names are missing in five frames, yet two lines are logged, not ten: a failed load is
    // remembered like a successful one.
    EXPECT_EQ(capture.lines.size(), 2u);
    EXPECT_EQ(linesContaining(capture, art.file("no_such_picture")), 1);
    EXPECT_EQ(linesContaining(capture, art.file("btn_gone")), 1);
}

TEST_F(OffscreenFixture, NamesReachingOutsideTheArtFolderAreNeverOpened) {
    art.add("secret", kGreen);
    // The path leaves the art folder and comes straight back to secret.png, which exists. A
    // placeholder therefore shows that the name was refused, not that the file was missing.
    const std::string sneaky = "../" + art.path().filename().string() + "/secret";
    for (int i = 0; i < 3; ++i) {
        const SDL_Surface* s = frame({picture(sneaky, {0, 0, 16, 16})}, 16, 16);
        EXPECT_TRUE(isPlaceholder(pixelAt(s, 8, 8)));
    }
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find(sneaky), std::string::npos);
}

TEST_F(OffscreenFixture, LoadedArtStaysCachedAcrossFramesAndSizes) {
    art.add("bg", kBlue);
    frame({picture("bg", {0, 0, 20, 20})}, 20, 20);
    // With the file gone, blue in the next frame can come just from the cache. That frame also has
    // another size, so the cache must outlive a change of the drawing surface.
    fs::remove(art.file("bg"));
    const SDL_Surface* s = frame({picture("bg", {0, 0, 50, 30})}, 50, 30);
    EXPECT_TRUE(isColour(pixelAt(s, 25, 15), kBlue));
    EXPECT_TRUE(capture.lines.empty());
    EXPECT_EQ(renderer().renderer()->textures().loadedCount(), 1u);
}

TEST_F(OffscreenFixture, EmptyAssetAndOffScreenEntriesDrawNothing) {
    art.add("far", kRed);
    const DrawList draws = {picture("", {0, 0, 16, 16}), picture("far", {1e9f, 1e9f, 16, 16}),
                            picture("far", {-100, -100, 50, 50}),
                            picture("far", {std::numeric_limits<float>::quiet_NaN(), 0, 8, 8})};
    const SDL_Surface* s = frame(draws, 16, 16);
    EXPECT_EQ(inkIn(s, 0, 0, 16, 16).count, 0);
    // inkIn() does not count pure red, whose sum of 255 is under its limit of 450, so each pixel
    // is compared with black to show that the red art was not drawn.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ASSERT_TRUE(isColour(pixelAt(s, x, y), kBlack)) << x << "," << y;
    // An empty asset name means nothing to draw. It is not treated as missing art, so it gives
    // neither a placeholder nor a log line.
    EXPECT_TRUE(capture.lines.empty());
}

// ---- labels ------------------------------------------------------------------------------

TEST_F(OffscreenFixture, LabelsFollowTheirAlignment) {
    const Rect r{0, 0, 300, 60};
    const auto meanX = [&](TextAlign a) {
        const SDL_Surface* s = frame({label("42", r, {255, 255, 255, 255}, a)}, 300, 60);
        const Ink ink = inkIn(s, 0, 0, 300, 60);
        EXPECT_GT(ink.count, 0);
        return ink.meanX;
    };
    const double left = meanX(TextAlign::Left), centre = meanX(TextAlign::Center), right = meanX(TextAlign::Right);
    // The limits are quarters of the 300 pixel width: left-aligned text must average in the first
    // quarter, right-aligned text in the last.
    EXPECT_LT(left, 75);
    EXPECT_NEAR(centre, 150, 20);
    EXPECT_GT(right, 225);
}

TEST_F(OffscreenFixture, LabelsAreVerticallyCentredAndTakeTheirStyleColour) {
    const SDL_Surface* s = frame({label("88", {0, 40, 120, 40}, {255, 40, 40, 255})}, 120, 120);
    EXPECT_EQ(inkIn(s, 0, 0, 120, 38).count, 0);
    EXPECT_EQ(inkIn(s, 0, 84, 120, 120).count, 0);
    int reddish = 0;
    for (int y = 40; y < 80; ++y)
        for (int x = 0; x < 120; ++x) {
            const Rgb p = pixelAt(s, x, y);
            // Solid text here is (255, 40, 40), a sum of 335 that inkIn() would not count, so
            // pixels are matched by colour. The limits are loose because smoothed edges mix with
            // the black behind.
            if (p.r > 200 && p.g < 90 && p.b < 90) ++reddish;
        }
    EXPECT_GT(reddish, 30);
}

TEST_F(OffscreenFixture, LabelShadowKeepsLightTextReadableOnLightPictures) {
    art.add("white", {255, 255, 255, 255});
    const SDL_Surface* s =
        frame({picture("white", {0, 0, 120, 60}), label("8", {0, 0, 120, 60}, {255, 255, 255, 255})}, 120, 60);
    // Picture and text are both white, so a pixel with red under 160 can come just from the shadow
    // between them.
    int dark = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 120; ++x)
            if (pixelAt(s, x, y).r < 160) ++dark;
    EXPECT_GT(dark, 10);
}

TEST_F(OffscreenFixture, ALabelIsRenderedAgainOnlyWhenItsTextChanges) {
    const auto texts = [&] { return renderer().renderer()->texts().rendersDone(); };
    const DrawList two = {label("300", {0, 0, 100, 40}, {255, 255, 255, 255}),
                          label("300", {2, 0, 100, 40}, {255, 200, 0, 255})};  // the number's two layers
    for (int i = 0; i < 10; ++i) frame(two, 100, 40);
    // Twenty labels were drawn for one rendering. The two layers differ in colour and position but
    // share their text, so neither of those may be part of what makes a cached label distinct.
    EXPECT_EQ(texts(), 1u);
    frame({label("400", {0, 0, 100, 40})}, 100, 40);
    EXPECT_EQ(texts(), 2u);
    frame(two, 100, 40);
    EXPECT_EQ(texts(), 2u) << "a text shown a moment ago is still cached";
}

TEST_F(OffscreenFixture, UnusedLabelsAreEvicted) {
    for (int i = 0; i < 20; ++i) frame({label(std::to_string(i), {0, 0, 60, 20})}, 60, 20);
    const TextCache& texts = renderer().renderer()->texts();
    // The first label was last drawn 19 frames ago, so this holds as long as kKeepFrames spans at
    // least that many.
    EXPECT_EQ(texts.labelCount(), 20u);
    // The loop draws kKeepFrames + 2 frames, so even the newest number, drawn just before it, has
    // gone unused for longer than the limit. Label "x" is drawn in each of them and is the one
    // that remains.
    for (std::uint64_t i = 0; i <= TextCache::kKeepFrames + 1; ++i) frame({label("x", {0, 0, 60, 20})}, 60, 20);
    EXPECT_EQ(texts.labelCount(), 1u);
}

TEST_F(OffscreenFixture, MissingFontFallsBackAndIsLoggedOnce) {
    for (int i = 0; i < 4; ++i) {
        const SDL_Surface* s = frame({label("77", {0, 0, 100, 50}, {255, 255, 255, 255}, TextAlign::Center,
                                            "NoSuchFont")},
                                     100, 50);
        // The fallback must put real text on the screen, not just avoid an error.
        EXPECT_GT(inkIn(s, 0, 0, 100, 50).count, 20);
    }
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("NoSuchFont.ttf"), std::string::npos);
}

TEST_F(OffscreenFixture, ExtremeLabelSizesNeitherCrashNorLog) {
    struct Case {
        Rect r;
        float size;
    };
    const Case cases[] = {{{0, 0, 1, 0.01f}, 0.5f}, {{0, 0, 1, 1}, 0.5f}, {{0, 0, 50, 50}, 0},
                          {{0, 0, 50, 50}, -1},     {{0, 0, 50, 5000}, 0.5f}, {{0, 0, 50, 50}, 1e30f}};
    for (const Case& c : cases) {
        DrawEntry d = label("123", c.r);
        d.label.size = c.size;
        // A frame must come out, but what the label looks like at such sizes is left open, so no
        // pixels are checked.
        EXPECT_NE(frame({d}, 50, 50), nullptr);
    }
    EXPECT_TRUE(capture.lines.empty());
}

// ---- off-screen frames: the world -------------------------------------------------------

struct WorldFixture : OffscreenFixture {
    WorldFixture() {
        // The scene is told the same size that world() renders at, so both agree on the screen.
        services.width = kW;
        services.height = kH;
        def.camera.position = {0, 0, -10};
        def.camera.orthographicSize = 5;  // 200x100 screen: 10 px per unit, x from -10 to 10
        // Each channel is at least 20 away from black, beyond near()'s tolerance of 8, so a frame
        // cleared to the camera's colour is told apart from the black one drawn without a scene.
        def.camera.background = {20, 30, 40, 255};
    }
    // Adds a definition, not a live object. Callers adjust the returned reference in the same
    // statement, before another object is added and before build() reads the definitions.
    ObjectDef& sprite(const std::string& name, const std::string& asset, Vec3 at, int order = 0, Vec2 size = {2, 2}) {
        ObjectDef& o = def.objects.emplace_back();
        o.name = name;
        o.position = at;
        o.sprite = SpriteDef{asset, size, order, true, {}};
        return o;
    }
    // Turns the definitions into live objects. Later changes to def do not belong here: tests
    // reach the built objects through object(), or move services.gameTime, which the scene keeps
    // following.
    Scene& build() {
        scene = std::make_unique<Scene>("world", services);
        scene->build(def, registry);
        return *scene;
    }
    Object& object(const std::string& name) {
        for (const auto& o : scene->objects())
            if (o->name() == name) return *o;
        // A misspelt name fails the test with a message instead of handing back a null pointer to
        // be used.
        throw std::runtime_error("no object " + name);
    }
    const SDL_Surface* world() { return frame({}, kW, kH, scene.get()); }

    static constexpr int kW = 200, kH = 100;
    EngineServices services;
    BehaviourRegistry registry;
    SceneDef def;
    // Declared after services, so it is destroyed before them; the scene still looks at services
    // after it is built.
    std::unique_ptr<Scene> scene;
};

TEST_F(WorldFixture, SpritesSitAtTheirWorldPositionOverTheCameraBackground) {
    art.add("red", kRed);
    sprite("high", "red", {0, 3, 0});       // screen centre (100, 20)
    sprite("right", "red", {8, 0, 0}, 0, {1, 4});  // 10x40 px around (180, 50)
    build();
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 100, 20), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 100, 50), def.camera.background));
    // The sprite covers x 175 to 185 and y 30 to 70. With width and height swapped, (180, 32)
    // would show the background and (187, 50) would be red, so the two checks settle both sides.
    EXPECT_TRUE(isColour(pixelAt(s, 180, 32), kRed));
    EXPECT_TRUE(isColour(pixelAt(s, 187, 50), def.camera.background));
}

TEST_F(WorldFixture, OrderThenCreationDecidesWhatIsOnTop) {
    art.add("red", kRed);
    art.add("green", kGreen);
    art.add("blue", kBlue);
    art.add("yellow", kYellow);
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
    // The tint multiplies the art's colour, and white art makes the product the tint itself.
    sprite("tinted", "white", {5, 0, 0}).sprite->tint = {255, 0, 0, 255};
    build();
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 50, 50), def.camera.background));
    EXPECT_TRUE(isColour(pixelAt(s, 150, 50), kRed));
    // This changes the live object, and the next frame shows it without building the scene again.
    object("hidden").spriteRenderer()->visible = true;
    EXPECT_TRUE(isColour(pixelAt(world(), 50, 50), {255, 255, 255, 255}));
}

TEST_F(WorldFixture, MissingSpriteArtIsAPlaceholderLoggedOnce) {
    sprite("ghost", "face_missing", {0, 0, 0});
    build();
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(isPlaceholder(pixelAt(world(), 100, 50)));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_NE(capture.lines[0].find("face_missing.png"), std::string::npos);
}

TEST_F(WorldFixture, LinesAreTaperedQuadsBetweenWorldPoints) {
    ObjectDef& o = def.objects.emplace_back();
    o.name = "aim";
    build();
    LineRenderer& line = object("aim").addLineRenderer();
    line.setPosition(0, {-8, 0, 0});  // screen (20, 50)
    line.setPosition(1, {8, 0, 0});   // screen (180, 50)
    line.startWidth = 2;              // 20 px wide at the left end
    line.endWidth = 0.2f;             // 2 px at the right end
    line.color = kGreen;
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 100, 50), kGreen));
    // Pixel x = 25 is 5 / 160 along the line, where the width is about 19.4 px, or 9.7 each side;
    // y = 42 is 8 away from the middle, so inside. At x = 175 the half width is about 1.3 px and
    // the same distance is outside.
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
    line.stops[0] = {0.25f, kBlue};
    line.stops[1] = {0.75f, kRed};
    line.stopCount = 2;
    line.markAt = 0.5f;  // screen x 100
    const SDL_Surface* s = world();
    EXPECT_TRUE(isColour(pixelAt(s, 30, 50), kBlue)) << "before the first stop: its colour";
    EXPECT_TRUE(isColour(pixelAt(s, 170, 50), kRed)) << "after the last stop: its colour";
    // Positions are fractions of the line's 160 px. Pixel 80 is at 60 / 160 = 0.375, a quarter of
    // the way from the blue stop at 0.25 to the red one at 0.75, so it matches neither, nor the
    // line's own green.
    const auto between = pixelAt(s, 80, 50);
    EXPECT_FALSE(isColour(between, kBlue) || isColour(between, kRed) || isColour(between, kGreen)) << "a blend";
    // The line is 10 px wide and covers y 45 to 55, so y = 42 is 3 px beyond its edge and can be
    // coloured just by the mark.
    EXPECT_TRUE(isColour(pixelAt(s, 100, 42), line.markColor)) << "the mark reaches past the line's edge";
    EXPECT_TRUE(isColour(pixelAt(s, 110, 42), def.camera.background)) << "and is short along it";
    // A negative position turns the mark off, and a count of 0 makes the line ignore its stops,
    // though both entries are still filled in.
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
    // In order: no length, no width, negative widths, an end that is not a number, and ends far
    // beyond what screen coordinates can hold.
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
        // Sampling each fifth pixel is enough: the first four cases lie on y = 50, which is on the
        // grid, so a line drawn there would be hit.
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
    // Set before build(), because the burst's age is counted from the moment its object is made.
    // The later times of 10.3, 10.95 and 11.5 are therefore ages 0.3, 0.95 and 1.5.
    services.gameTime = 10;
    build();

    services.gameTime = 10.3;
    const SDL_Surface* s = world();
    const Ink ink = inkIn(s, 0, 0, kW, kH);
    EXPECT_GT(ink.count, 16) << "particles are out";
    // Launch speeds run from half the emitter's speed up, so at 3 units per second the slowest
    // gets about 0.9 units, or 9 px, away in 0.3 s before any slowing.
    EXPECT_EQ(inkIn(s, 95, 45, 105, 55).count, 0) << "and have left the centre";
    const int left = inkIn(s, 0, 0, 100, kH).count, right = inkIn(s, 100, 0, kW, kH).count;
    EXPECT_GT(left, 0);
    EXPECT_GT(right, 0);

    // The next frame reuses the renderer's surface, so the pixels are copied first. Taking kW * kH
    // values in one run relies on 32-bit rows without padding.
    std::vector<Uint32> first(static_cast<const Uint32*>(s->pixels), static_cast<const Uint32*>(s->pixels) + kW * kH);
    const SDL_Surface* again = world();
    EXPECT_TRUE(std::equal(first.begin(), first.end(), static_cast<const Uint32*>(again->pixels)))
        << "the same game time draws the same burst";

    services.gameTime = 10.95;
    // At age 0.95 of 1 the particles are both small and faint, so few of their pixels still pass
    // inkIn()'s brightness limit.
    EXPECT_LT(inkIn(world(), 0, 0, kW, kH).count, ink.count / 4) << "faded and shrunk near the end";
    services.gameTime = 11.5;
    EXPECT_EQ(inkIn(world(), 0, 0, kW, kH).count, 0);
    EXPECT_TRUE(capture.lines.empty());
}

TEST_F(WorldFixture, ABrokenCameraStillClearsAndDrawsTheGui) {
    art.add("red", kRed);
    sprite("s", "red", {0, 0, 0});
    // A size of 0 gives no valid view, so the sprite, which would cover the centre pixel, cannot
    // be placed and is left out. The draw list is in screen pixels and needs no camera.
    def.camera.orthographicSize = 0;
    build();
    const SDL_Surface* s = frame({picture("red", {0, 0, 10, 10})}, kW, kH, scene.get());
    EXPECT_TRUE(isColour(pixelAt(s, 100, 50), def.camera.background));
    EXPECT_TRUE(isColour(pixelAt(s, 5, 5), kRed));
}

// ---- the window ---------------------------------------------------------------------------

// SDL's "offscreen" video driver needs no display; the software renderer hint keeps the test
// off the GL stack and exercises the window's software fallback.
struct WindowFixture : ::testing::Test {
    // SDL reads these hints when video starts and when a renderer is made, so they must be set
    // before open().
    WindowFixture() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        log.setSink(capture.sink());
    }
    // Hints last for the whole process, so they are cleared to keep them from steering tests that
    // run later.
    ~WindowFixture() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    }
    // Gives null when no window can be opened, for example without the offscreen driver, so that a
    // test can skip itself instead of failing.
    std::unique_ptr<Window> open(int w, int h) {
        auto r = Window::open("Smile Shot test", w, h, false, log);
        if (!r.ok()) return nullptr;
        return std::move(r.value());
    }
    Log log;
    LogCapture capture;
};

TEST_F(WindowFixture, OpensAtItsSizeDrawsAndReadsInput) {
    auto window = open(320, 200);
    if (!window) GTEST_SKIP() << "no offscreen video driver here";
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(window->height(), 200);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_TRUE(window->software()) << "the software renderer was asked for by name";
    window->present(nullptr, {label("1", {0, 0, 100, 50})});

    SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 30, 40);
    SDL_Event up = mouseButton(SDL_MOUSEBUTTONUP, 30, 40);
    // The events go through SDL's own queue, which copies them, so pollEvents() meets them the way
    // it meets real input.
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    InputState in;
    window->pollEvents(in);
    EXPECT_TRUE(in.primaryPressed);
    EXPECT_TRUE(in.primaryReleased);
    EXPECT_FLOAT_EQ(in.pointerX, 30);
    // Nothing is queued now, but polling still starts a new frame, so the press from the last call
    // must be gone.
    window->pollEvents(in);
    EXPECT_FALSE(in.primaryPressed);
    EXPECT_FALSE(window->quitRequested());

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    window->pollEvents(in);
    EXPECT_TRUE(window->quitRequested());
}

TEST_F(WindowFixture, FullscreenAndBackReturnsToTheWindowedSize) {
    auto window = open(320, 200);
    if (!window) GTEST_SKIP() << "no offscreen video driver here";
    InputState in;
    window->setFullscreen(true);
    // The window is polled after each switch, before its state and size are read, so that the
    // events the switch causes have been taken in.
    window->pollEvents(in);
    EXPECT_TRUE(window->fullscreen());
    window->present(nullptr, {});
    window->setFullscreen(false);
    window->pollEvents(in);
    EXPECT_FALSE(window->fullscreen());
    EXPECT_EQ(window->width(), 320);
    EXPECT_EQ(window->height(), 200);
}

TEST_F(WindowFixture, ZeroSizedRequestStillGivesAtLeastOnePixel) {
    auto window = open(0, 0);
    if (!window) GTEST_SKIP() << "no offscreen video driver here";
    // The exact size is left to the video driver. What matters is that it is not zero, so that the
    // present() below has something to draw on.
    EXPECT_GE(window->width(), 1);
    EXPECT_GE(window->height(), 1);
    window->present(nullptr, {});
}

}  // namespace
}  // namespace smile

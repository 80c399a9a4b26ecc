/*
 * Lets a test write pictures into a folder of its own, list what to draw in one-line entries, and
 * judge the result by single pixels or by the amount of bright ink. OffscreenFixture joins the
 * parts: frame() makes the renderer over the art folder on first use, draws the list and returns
 * the pixels, while log lines gather in `capture` for the test to count. Art has to be added
 * before the frame that names it. One renderer serves the whole test, so its caches carry over
 * from frame to frame.
 */
#pragma once
// Off-screen frames for the renderer tests: a folder of solid-colour art, draw entries, a
// fixture that renders a draw list (and a scene) with the software renderer, and pixel probes.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/api/DrawList.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"

namespace smile::test {

namespace fs = std::filesystem;

inline constexpr Color kRed{255, 0, 0, 255};
inline constexpr Color kGreen{0, 255, 0, 255};
inline constexpr Color kBlue{0, 0, 255, 255};
inline constexpr Color kYellow{255, 255, 0, 255};
inline constexpr Color kBlack{0, 0, 0, 255};

struct Rgb {
    int r, g, b;
};

// Rows are stepped by `pitch`, which counts bytes and may exceed the width's worth of pixels.
// Coordinates are not checked, and four bytes are copied whatever the pixel size, so they must all
// lie inside the surface. memcpy avoids an unaligned read.
inline Rgb pixelAt(const SDL_Surface* s, int x, int y) {
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    Uint32 p = 0;
    std::memcpy(&p, row + x * s->format->BytesPerPixel, sizeof p);
    Uint8 r, g, b;
    SDL_GetRGB(p, s->format, &r, &g, &b);
    return {r, g, b};
}

// Each channel may be off by the tolerance, ends included: 128 accepts 120 to 136. Alpha is not
// compared.
inline bool near(Rgb p, Color c, int tolerance = 8) {
    return std::abs(p.r - c.r) <= tolerance && std::abs(p.g - c.g) <= tolerance && std::abs(p.b - c.b) <= tolerance;
}

inline ::testing::AssertionResult isColour(Rgb p, Color c) {
    if (near(p, c)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << p.r << "," << p.g << "," << p.b << ") is not ("
                                         << int(c.r) << "," << int(c.g) << "," << int(c.b) << ")";
}

// Strong red and blue with little green; none of the five named colours above passes, so test art
// in them cannot be taken for a placeholder.
inline bool isPlaceholder(Rgb p) { return p.r > 120 && p.g < 60 && p.b > 120; }

// Bright pixels inside a rectangle, for text: count and mean x.
struct Ink {
    int count = 0;
    double meanX = 0;
};

// The right and bottom edges are excluded, and the rectangle is clipped to the surface, so a probe
// may reach past the frame.
inline Ink inkIn(const SDL_Surface* s, int x0, int y0, int x1, int y1) {
    Ink ink;
    double sumX = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, s->h); ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, s->w); ++x) {
            const Rgb p = pixelAt(s, x, y);
            // The channels must add up to more than 450: white has 765 and counts, pure red has
            // 255 and does not.
            if (p.r + p.g + p.b > 3 * 150) {
                ++ink.count;
                sumX += x;
            }
        }
    // Without ink the mean stays 0, which avoids a division by zero; check `count` before relying
    // on it.
    if (ink.count) ink.meanX = sumX / ink.count;
    return ink;
}

// A folder of solid-colour PNGs, one per test, removed afterwards.
class ArtFolder {
public:
    // Suite, test name and process id keep tests that run side by side out of each other's
    // folders. GoogleTest has a current test only while one runs, so this cannot be a global
    // object.
    ArtFolder() {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = fs::temp_directory_path() / ("smile-render-" + std::string(info->test_suite_name()) + "-" +
                                             info->name() + "-" + std::to_string(::getpid()));
        fs::create_directories(path_);
    }
    ~ArtFolder() {
        // With an error code remove_all reports failure instead of throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    void add(const std::string& name, Color c, int w = 16, int h = 16) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a));
        ASSERT_EQ(IMG_SavePNG(s, file(name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    /// A picture without an alpha channel, which the renderer copies rather than blends.
    void addOpaque(const std::string& name, Color c, int w = 16, int h = 16) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(s, nullptr);
        SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, c.r, c.g, c.b));
        ASSERT_EQ(IMG_SavePNG(s, file(name).c_str()), 0) << IMG_GetError();
        SDL_FreeSurface(s);
    }
    std::string file(const std::string& name) const { return (path_ / (name + ".png")).string(); }
    std::string dir() const { return path_.string(); }
    fs::path path() const { return path_; }

private:
    fs::path path_;
};

inline DrawEntry picture(const std::string& asset, Rect r) { return {DrawKind::Picture, "pic", r, {}, asset, {}}; }
inline DrawEntry button(const std::string& asset, Rect r) { return {DrawKind::Button, "btn", r, {}, asset, {}}; }
inline DrawEntry label(const std::string& text, Rect r, Color c = {255, 255, 255, 255}, TextAlign align = TextAlign::Center,
                const std::string& font = "DejaVuSans-Bold") {
    LabelStyle style;
    style.field = "font";
    style.font = font;
    style.size = 0.6f;
    style.color = c;
    style.align = align;
    return {DrawKind::Label, "font", r, text, {}, style};
}

inline int linesContaining(const LogCapture& log, const std::string& needle) {
    return static_cast<int>(std::count_if(log.lines.begin(), log.lines.end(),
                                          [&](const std::string& l) { return l.find(needle) != std::string::npos; }));
}

struct OffscreenFixture : ::testing::Test {
    // The sink is set before any renderer exists, so messages from making one are captured too.
    OffscreenFixture() { log.setSink(capture.sink()); }

    OffscreenRenderer& renderer() {
        if (!offscreen) offscreen = std::make_unique<OffscreenRenderer>(log, art.dir());
        return *offscreen;
    }
    // The surface stays the renderer's: callers do not free it, and should take their readings
    // before drawing the next frame.
    const SDL_Surface* frame(const DrawList& draws, int w, int h, const Scene* scene = nullptr) {
        renderer().render(scene, draws, w, h);
        return renderer().pixels();
    }

    // Members are destroyed in reverse order: the renderer goes first, while the log it was given
    // still exists, and the art folder last.
    ArtFolder art;
    Log log;
    LogCapture capture;
    std::unique_ptr<OffscreenRenderer> offscreen;
};

}  // namespace smile::test

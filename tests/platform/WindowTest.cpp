// The window on SDL's off-screen video driver: size, drawing, input, fullscreen.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "../support/MouseEvents.hpp"
#include "OffscreenFixture.hpp"
#include "platform/sdl/Window.hpp"

namespace smile {
namespace {

using namespace test;

// SDL's "offscreen" video driver needs no display; the software renderer hint keeps the test
// off the GL stack and exercises the window's software fallback.
struct WindowFixture : ::testing::Test {
    // The hints have to be in place before a test opens its window, because SDL consults them when
    // it picks the video driver and creates the renderer.
    WindowFixture() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
        log.setSink(capture.sink());
    }
    // SDL hints belong to the whole process, so they are cleared here to keep them from reaching
    // tests that run later.
    ~WindowFixture() override {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr);
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
    }
    // Gives null when the window cannot be opened, so each test checks the result and skips on a
    // machine without the driver. The window is handed the fixture's log; as a local of the test
    // body it is destroyed before that log.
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

    SDL_Event down = mouseButton(0, SDL_MOUSEBUTTONDOWN, 30, 40);
    SDL_Event up = mouseButton(0, SDL_MOUSEBUTTONUP, 30, 40);
    // Both events are queued before a single poll, so a click that starts and ends between two
    // polls must still report its press and its release.
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    InputState in;
    window->pollEvents(in);
    EXPECT_TRUE(in.primaryPressed);
    EXPECT_TRUE(in.primaryReleased);
    EXPECT_FLOAT_EQ(in.pointerX, 30);
    // The same InputState is polled again with no new button event: the press must last for one
    // poll only.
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
    // The state is read after a poll, so that window events queued by the switch have been handled
    // first.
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
    // The exact size is left open; the window only has to be at least 1 by 1 and accept a present.
    EXPECT_GE(window->width(), 1);
    EXPECT_GE(window->height(), 1);
    window->present(nullptr, {});
}

}  // namespace
}  // namespace smile

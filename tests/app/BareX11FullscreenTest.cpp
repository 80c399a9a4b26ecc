// Fullscreen on an X server with no window manager (a kiosk, a bare Xvfb): the window loop the
// player runs, on its own Xvfb, must lay out and take taps at the size the window really has.

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../support/XServer.hpp"
#include "FaultSupport.hpp"
#include "app/WindowGame.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/api/Store.hpp"
#include "platform/sdl/BareX11.hpp"
#include "platform/sdl/Window.hpp"

namespace smile {
namespace {

constexpr int kScreenW = 1280, kScreenH = 720;
// Smaller than the screen both ways, so a window that never went fullscreen cannot pass for one
// that did.
constexpr int kWindowW = 1024, kWindowH = 576;
constexpr const char* kFullscreenKey = "fullscreen";
constexpr int kSettleSteps = 10;

/// An Xvfb of its own, with no window manager.
class BareXServer : public test::XServer {
public:
    BareXServer() : XServer(kScreenW, kScreenH) {}
};

// Asks the X server rather than SDL or the game; a failed query gives 0x0, which matches no size
// expected here.
std::pair<int, int> serverSize(SDL_Window* window) { return x11WindowSize(window).value_or(std::make_pair(0, 0)); }

// Finds the game's window through its window events, peeking so that they stay queued for the
// game's own loop. Gives null when no event names a live window.
SDL_Window* queuedWindow() {
    SDL_Event events[64];
    const int n = SDL_PeepEvents(events, 64, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
    for (int i = 0; i < n; ++i)
        if (SDL_Window* w = SDL_GetWindowFromID(events[i].window.windowID)) return w;
    return nullptr;
}

// Goes from windowed to fullscreen and back through the setting, comparing the server's size with
// the game's after each change.
TEST(BareX11Fullscreen, TheFrameIsLaidOutAtTheSizeTheWindowReallyHas) {
    BareXServer server;
    if (!server.ready()) GTEST_SKIP() << "no Xvfb to run a bare X server";
    ::setenv("SDL_VIDEODRIVER", "x11", 1);
    ::setenv("SDL_RENDER_DRIVER", "software", 1);
    // Declared before the game, as the server is, so both outlive it even when a failed ASSERT
    // returns early.
    fault::TempDir dir;
    WindowOptions options;
    options.saveDir = dir.path();
    options.width = kWindowW;
    options.height = kWindowH;
    auto game = std::make_unique<WindowGame>();
    Status s = game->open(options);
    ASSERT_TRUE(s.ok()) << s.error().message;
    // Taken before the first step, while the events from opening the window are still queued.
    SDL_Window* window = queuedWindow();
    ASSERT_NE(window, nullptr);
    for (int i = 0; i < kSettleSteps; ++i) ASSERT_TRUE(game->step());
    EXPECT_EQ(serverSize(window), std::make_pair(kWindowW, kWindowH));

    game->settings().set(kFullscreenKey, 1);
    for (int i = 0; i < kSettleSteps; ++i) ASSERT_TRUE(game->step());
    ASSERT_TRUE(game->window().fullscreen());
    const auto [w, h] = serverSize(window);
    EXPECT_EQ(game->window().width(), w);
    EXPECT_EQ(game->window().height(), h);
    // The window and the engine each keep a size, so both are checked: either could stay at
    // 1024x576 while the other follows.
    EXPECT_EQ(game->engine().width(), w) << "the layout follows the window the server shows";
    EXPECT_EQ(game->engine().height(), h);
    // The checks above would also hold if everything had stayed 1024 wide; this one demands 1280.
    EXPECT_EQ(w, kScreenW) << "and that window fills the display";

    game->settings().set(kFullscreenKey, 0);
    for (int i = 0; i < kSettleSteps; ++i) ASSERT_TRUE(game->step());
    // Leaving fullscreen must bring back the size from the options, on the server and in the
    // layout.
    EXPECT_EQ(serverSize(window), std::make_pair(kWindowW, kWindowH));
    EXPECT_EQ(game->engine().width(), kWindowW);
    EXPECT_EQ(game->engine().height(), kWindowH);
    game.reset();
}

}  // namespace
}  // namespace smile

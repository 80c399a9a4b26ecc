// The real window loop under faults: the WindowGame the player runs, on SDL's dummy video
// driver with the software renderer, fed window and pointer events that a desktop sends rarely
// or never sends at all. Nothing may crash, divide by zero or spin, and the GUI must be laid out
// for the size the window really has.

#include <SDL2/SDL.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../support/MouseEvents.hpp"
#include "FaultSupport.hpp"
#include "app/WindowGame.hpp"
#include "platform/engine/Engine.hpp"
#include "platform/api/Object.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/api/Store.hpp"
#include "platform/sdl/Window.hpp"
#include "playfield/DragBall.hpp"

namespace smile {
namespace {

using fault::TempDir;

constexpr int kStartWidth = 1280, kStartHeight = 720;
constexpr int k8KWidth = 7680, k8KHeight = 4320;
constexpr const char* kMenuScene = "Main_Menu";
constexpr const char* kMenuBackground = "menu";
constexpr const char* kLevelScene = "level00";
constexpr const char* kPlayerName = "player";
constexpr const char* kWallLeft = "wallLeft";
constexpr const char* kWallRight = "wallRight";
constexpr const char* kWallTop = "wallTop";
constexpr const char* kWallBottom = "wallBottom";
constexpr const char* kFullscreenKey = "fullscreen";
// The GUI divides some sizes as integers, so a layout scaled to another size may be off by
// under a pixel.
constexpr float kLayoutTolerance = 1.0f;
constexpr int kQueuePeekMax = 64;
// A minimised loop waits each iteration; a spinning one would run far faster than this.
constexpr auto kLeastMinimisedStep = std::chrono::milliseconds(8);
constexpr int kMinimisedSteps = 10;
// A shown window without vsync is held to about 60 frames a second.
constexpr auto kLeastShownStep = std::chrono::milliseconds(12);
constexpr int kPacedSteps = 20;
constexpr int kSettleSteps = 20;
constexpr Sint32 kFar = 100000;
constexpr Sint32 kMost = std::numeric_limits<Sint32>::max();
constexpr Sint32 kLeast = std::numeric_limits<Sint32>::min();
// A colour no frame of the menu draws at the window's centre.
constexpr Uint8 kMarkR = 1, kMarkG = 2, kMarkB = 3;

/// The window game opened headless on a scratch save folder.
class WindowFaultTest : public ::testing::Test {
protected:
    void open(std::optional<std::string> scene = std::nullopt) {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // plays into nothing, whether or not the machine has sound
        WindowOptions options;
        options.scene = std::move(scene);
        options.saveDir = dir_.path();
        options.width = kStartWidth;
        options.height = kStartHeight;
        game_ = std::make_unique<WindowGame>();
        Status s = game_->open(options);
        ASSERT_TRUE(s.ok()) << s.error().message;
        game_->log().setSink(log_.sink());
        ASSERT_TRUE(game_->window().software());
        sdlWindow_ = queuedWindow();
        ASSERT_NE(sdlWindow_, nullptr) << "no window event names the game's window";
        windowId_ = SDL_GetWindowID(sdlWindow_);
        step();
    }

    void TearDown() override { game_.reset(); }

    /// The window the game opened, found through the events its creation queued (SDL has no
    /// list of windows, and the game's Window keeps its own to itself).
    static SDL_Window* queuedWindow() {
        SDL_Event events[kQueuePeekMax];
        const int n = SDL_PeepEvents(events, kQueuePeekMax, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < n; ++i)
            if (SDL_Window* w = SDL_GetWindowFromID(events[i].window.windowID)) return w;
        return nullptr;
    }

    void step() { ASSERT_TRUE(game_->step()) << "the game ended"; }
    void steps(int n) {
        for (int i = 0; i < n; ++i) ASSERT_NO_FATAL_FAILURE(step());
    }

    void pushWindowEvent(Uint8 event, Sint32 data1 = 0, Sint32 data2 = 0, std::optional<Uint32> id = std::nullopt) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id.value_or(windowId_);
        e.window.event = event;
        e.window.data1 = data1;
        e.window.data2 = data2;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushMotion(Sint32 x, Sint32 y) {
        SDL_Event e = test::mouseMotion(windowId_, x, y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void pushButton(Uint32 type, Sint32 x, Sint32 y) {
        SDL_Event e = test::mouseButton(windowId_, type, x, y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    /// The window surface the software renderer draws into, at its centre.
    Uint32 centrePixel() {
        SDL_Surface* s = SDL_GetWindowSurface(sdlWindow_);
        if (!s || SDL_LockSurface(s) != 0) return 0;
        const auto* row = static_cast<const Uint8*>(s->pixels) + (s->h / 2) * s->pitch;
        Uint32 pixel = 0;
        SDL_memcpy(&pixel, row + (s->w / 2) * s->format->BytesPerPixel, s->format->BytesPerPixel);
        SDL_UnlockSurface(s);
        return pixel;
    }
    Uint32 markWindow() {
        SDL_Surface* s = SDL_GetWindowSurface(sdlWindow_);
        if (!s) return 0;
        const Uint32 mark = SDL_MapRGB(s->format, kMarkR, kMarkG, kMarkB);
        SDL_FillRect(s, nullptr, mark);
        return mark;
    }

    const DrawEntry* drawn(const std::string& name) const {
        for (const auto& d : game_->engine().drawList())
            if (d.name == name) return &d;
        return nullptr;
    }
    Object* object(const std::string& name) const {
        for (const auto& o : game_->engine().scene()->objects())
            if (o->name() == name) return o.get();
        return nullptr;
    }

    /// The window, the engine and the last GUI pass all at `w` x `h`, and the menu's layout the
    /// `reference` one scaled to that size.
    void expectMenuAt(int w, int h, const DrawList& reference) {
        EXPECT_EQ(game_->window().width(), w);
        EXPECT_EQ(game_->window().height(), h);
        EXPECT_EQ(game_->engine().width(), w);
        EXPECT_EQ(game_->engine().height(), h);
        const DrawEntry* background = drawn(kMenuBackground);
        ASSERT_NE(background, nullptr);
        EXPECT_EQ(background->rect.x, 0);
        EXPECT_EQ(background->rect.y, 0);
        EXPECT_EQ(background->rect.w, static_cast<float>(w));
        EXPECT_EQ(background->rect.h, static_cast<float>(h));

        const DrawList& draws = game_->engine().drawList();
        ASSERT_EQ(draws.size(), reference.size());
        const float sx = static_cast<float>(w) / kStartWidth, sy = static_cast<float>(h) / kStartHeight;
        for (std::size_t i = 0; i < draws.size(); ++i) {
            SCOPED_TRACE(draws[i].name);
            EXPECT_EQ(draws[i].name, reference[i].name);
            EXPECT_NEAR(draws[i].rect.x, reference[i].rect.x * sx, kLayoutTolerance);
            EXPECT_NEAR(draws[i].rect.y, reference[i].rect.y * sy, kLayoutTolerance);
            EXPECT_NEAR(draws[i].rect.w, reference[i].rect.w * sx, kLayoutTolerance);
            EXPECT_NEAR(draws[i].rect.h, reference[i].rect.h * sy, kLayoutTolerance);
        }
    }

    TempDir dir_;
    LogCapture log_;
    std::unique_ptr<WindowGame> game_;
    SDL_Window* sdlWindow_ = nullptr;
    Uint32 windowId_ = 0;
};

// ---- sizes ----------------------------------------------------------------------------------

enum class Resize {
    Window,       ///< SDL_SetWindowSize: the window really changes (SDL refuses sizes below 1)
    SizeChanged,  ///< a SIZE_CHANGED event with the given data, the window unchanged
    Resized,      ///< a RESIZED event with the given data, the window unchanged
};

struct SizeCase {
    const char* what;
    Resize how;
    int w, h;
    int expectW, expectH;
};

// In order: each row starts from the size the one above left.
constexpr SizeCase kSizes[] = {
    {"down to one pixel", Resize::Window, 1, 1, 1, 1},
    {"zero asked of SDL keeps the last size", Resize::Window, 0, 0, 1, 1},
    {"an event saying 0x0 at one pixel", Resize::SizeChanged, 0, 0, 1, 1},
    {"straight up to 8K", Resize::Window, k8KWidth, k8KHeight, k8KWidth, k8KHeight},
    {"an 8K strip one pixel high", Resize::Window, k8KWidth, 1, k8KWidth, 1},
    {"an 8K column one pixel wide", Resize::Window, 1, k8KHeight, 1, k8KHeight},
    {"odd and tiny", Resize::Window, 3, 2, 3, 2},
    {"back to the start", Resize::Window, kStartWidth, kStartHeight, kStartWidth, kStartHeight},
    {"an event saying 0x0 is not believed", Resize::SizeChanged, 0, 0, kStartWidth, kStartHeight},
    {"nor a resize saying 8K", Resize::Resized, k8KWidth, k8KHeight, kStartWidth, kStartHeight},
    {"nor a negative size", Resize::SizeChanged, -1, -1, kStartWidth, kStartHeight},
    {"nor the largest size there is", Resize::Resized, kMost, kMost, kStartWidth, kStartHeight},
    {"portrait", Resize::Window, kStartHeight, kStartWidth, kStartHeight, kStartWidth},
};

TEST_F(WindowFaultTest, TheMenuIsLaidOutForEverySizeTheWindowTakes) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(game_->engine().scene()->name(), kMenuScene);
    const DrawList reference = game_->engine().drawList();
    ASSERT_NO_FATAL_FAILURE(expectMenuAt(kStartWidth, kStartHeight, reference));

    for (const SizeCase& c : kSizes) {
        SCOPED_TRACE(c.what);
        switch (c.how) {
            case Resize::Window:
                SDL_SetWindowSize(sdlWindow_, c.w, c.h);
                break;
            case Resize::SizeChanged:
                pushWindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, c.w, c.h);
                break;
            case Resize::Resized:
                pushWindowEvent(SDL_WINDOWEVENT_RESIZED, c.w, c.h);
                break;
        }
        // The very next frame is laid out and drawn at the new size.
        ASSERT_NO_FATAL_FAILURE(step());
        expectMenuAt(c.expectW, c.expectH, reference);
    }
    // No size leaves a picture, a font or a texture the renderer could not make.
    EXPECT_EQ(log_.lines, std::vector<std::string>{});
}

TEST_F(WindowFaultTest, FullscreenFromTheSettingsTakesTheDesktopAndGivesTheWindowBack) {
    ASSERT_NO_FATAL_FAILURE(open());
    const DrawList reference = game_->engine().drawList();
    SDL_DisplayMode desktop{};
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();

    game_->settings().set(kFullscreenKey, 1);
    ASSERT_NO_FATAL_FAILURE(steps(2));
    EXPECT_TRUE(game_->window().fullscreen());
    expectMenuAt(desktop.w, desktop.h, reference);

    game_->settings().set(kFullscreenKey, 0);
    ASSERT_NO_FATAL_FAILURE(steps(2));
    EXPECT_FALSE(game_->window().fullscreen());
    expectMenuAt(kStartWidth, kStartHeight, reference);
}

TEST_F(WindowFaultTest, SettingsFileOfAnEarlierVersionIsCarriedIntoTheStoreOnce) {
    const std::string ini = dir_.file("settings.ini");
    test::writeBytes(ini, "fullscreen=1\n");
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(game_->window().fullscreen());
    EXPECT_FALSE(std::filesystem::exists(ini));
    EXPECT_EQ(test::readBytes(ini + ".imported"), "fullscreen=1\n") << "the old file is kept, renamed";

    // The next start finds the setting in the store alone.
    game_.reset();
    ASSERT_NO_FATAL_FAILURE(open());
    EXPECT_TRUE(game_->window().fullscreen());
    EXPECT_EQ(game_->settings().get(kFullscreenKey), 1);
}

// ---- pictures --------------------------------------------------------------------------------

// The first frame's pictures are read on a thread of their own while the display starts. A
// picture cut short there is drawn as a placeholder and said once, and the message SDL kept for
// that thread goes with it (a sanitizer build reports it as a leak otherwise).
TEST_F(WindowFaultTest, APictureCutShortAmongTheFirstFramesIsAPlaceholderSaidOnce) {
    const std::string shipped = SMILE_ASSET_DIR;
    const std::string art = dir_.file("assets");
    std::filesystem::copy(shipped, art, std::filesystem::copy_options::recursive);
    const std::string cut = art + "/menu_bg.png";
    const std::string whole = test::readBytes(cut);
    test::writeBytes(cut, whole.substr(0, whole.size() / 2));

    ::setenv("SMILESHOT_ASSETS", art.c_str(), 1);
    open();
    ::unsetenv("SMILESHOT_ASSETS");
    ASSERT_NE(game_, nullptr);
    ASSERT_NO_FATAL_FAILURE(steps(kSettleSteps));
    EXPECT_EQ(game_->engine().scene()->name(), kMenuScene);
    EXPECT_NE(drawn(kMenuBackground), nullptr) << "the menu is drawn over the placeholder";
    std::size_t said = 0;
    for (const std::string& line : log_.lines) said += line.rfind("missing asset " + cut + " (", 0) == 0;
    EXPECT_EQ(said, 1u) << ::testing::PrintToString(log_.lines);
}

// ---- minimise -------------------------------------------------------------------------------

struct HideCase {
    const char* what;
    std::vector<Uint8> hide;  ///< window events that take the window away, in order
    Uint8 show;               ///< the event that brings it back
};

const HideCase kHides[] = {
    {"minimised, restored", {SDL_WINDOWEVENT_MINIMIZED}, SDL_WINDOWEVENT_RESTORED},
    {"minimised, maximised", {SDL_WINDOWEVENT_MINIMIZED}, SDL_WINDOWEVENT_MAXIMIZED},
    {"minimised to 0x0, shown", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_SIZE_CHANGED}, SDL_WINDOWEVENT_SHOWN},
    {"minimised twice, restored once",
     {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED},
     SDL_WINDOWEVENT_RESTORED},
    // SDL does not present to a hidden window, so nothing else holds its loop back.
    {"hidden, shown", {SDL_WINDOWEVENT_HIDDEN}, SDL_WINDOWEVENT_SHOWN},
};

TEST_F(WindowFaultTest, AHiddenWindowIsNotDrawnAndTheLoopWaitsUntilItIsBack) {
    for (const HideCase& c : kHides) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open());
        const DrawList reference = game_->engine().drawList();
        for (Uint8 event : c.hide) pushWindowEvent(event);
        ASSERT_NO_FATAL_FAILURE(step());
        ASSERT_TRUE(game_->window().minimised());

        const Uint32 mark = markWindow();
        const std::uint64_t framesBefore = game_->engine().frameCount();
        const auto started = std::chrono::steady_clock::now();
        ASSERT_NO_FATAL_FAILURE(steps(kMinimisedSteps));
        const auto took = std::chrono::steady_clock::now() - started;
        EXPECT_EQ(centrePixel(), mark) << "drawn while minimised";
        EXPECT_GE(took, kMinimisedSteps * kLeastMinimisedStep) << "the minimised loop spins";
        // The game itself goes on, at sizes it can divide by.
        EXPECT_EQ(game_->engine().frameCount(), framesBefore + kMinimisedSteps);
        EXPECT_GE(game_->engine().width(), 1);
        EXPECT_GE(game_->engine().height(), 1);

        pushWindowEvent(c.show);
        ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_FALSE(game_->window().minimised());
        EXPECT_NE(centrePixel(), mark) << "not drawn once back";
        expectMenuAt(kStartWidth, kStartHeight, reference);
        game_.reset();
    }
}

TEST_F(WindowFaultTest, AShownWindowOnTheSoftwareRendererIsHeldToAboutSixtyFrames) {
    // The software renderer claims vsync but waits for nothing when it presents.
    ASSERT_NO_FATAL_FAILURE(open());
    const auto started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(steps(kPacedSteps));
    EXPECT_GE(std::chrono::steady_clock::now() - started, kPacedSteps * kLeastShownStep) << "the loop spins";
}

// ---- pointer --------------------------------------------------------------------------------

/// A pointer position: on the player ball, or pixels given outright.
struct Spot {
    bool onBall = false;
    Sint32 x = 0, y = 0;
};
constexpr Spot kOnBall{true};
constexpr Spot at(Sint32 x, Sint32 y) { return {false, x, y}; }

struct DragCase {
    const char* what;
    Spot press, move, release;
    bool minimiseMidDrag = false;
};

const DragCase kDrags[] = {
    {"from the ball out past the top left", kOnBall, at(-kFar, -kFar), at(-kFar, -kFar)},
    {"from the ball to the largest coordinates, let go at the least", kOnBall, at(kMost, kMost),
     at(kLeast, kLeast)},
    {"from the ball out right, let go far below", kOnBall, at(kFar, 0), at(0, kFar)},
    {"pressed outside, let go on the ball", at(-1, -1), at(kLeast, kMost), kOnBall},
    {"pressed and let go outside", at(kLeast, kLeast), at(kMost, kLeast), at(kMost, kMost)},
    {"from the ball, minimised, let go outside", kOnBall, at(-kFar, kFar), at(kFar, -kFar), true},
};

TEST_F(WindowFaultTest, DragsThatLeaveTheWindowSpendOneShotAndKeepTheBallInPlay) {
    for (const DragCase& c : kDrags) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(open(kLevelScene));
        ASSERT_EQ(game_->engine().scene()->name(), kLevelScene);
        Object* player = object(kPlayerName);
        ASSERT_NE(player, nullptr);
        const Vec2 ball = game_->engine().scene()->worldToScreen(player->position());
        auto where = [&](Spot s) {
            return s.onBall ? std::pair<Sint32, Sint32>{static_cast<Sint32>(ball.x), static_cast<Sint32>(ball.y)}
                            : std::pair<Sint32, Sint32>{s.x, s.y};
        };
        const std::int32_t shots = DragBall::chance;
        ASSERT_GT(shots, 0);

        const auto [pressX, pressY] = where(c.press);
        pushMotion(pressX, pressY);
        pushButton(SDL_MOUSEBUTTONDOWN, pressX, pressY);
        ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_TRUE(game_->input().primaryHeld);

        const auto [moveX, moveY] = where(c.move);
        pushMotion(moveX, moveY);
        ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_EQ(game_->input().pointerX, static_cast<float>(moveX));
        EXPECT_EQ(game_->input().pointerY, static_cast<float>(moveY));

        if (c.minimiseMidDrag) pushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
        const auto [releaseX, releaseY] = where(c.release);
        pushMotion(releaseX, releaseY);
        pushButton(SDL_MOUSEBUTTONUP, releaseX, releaseY);
        ASSERT_NO_FATAL_FAILURE(step());
        EXPECT_TRUE(game_->input().primaryReleased);
        EXPECT_EQ(game_->input().pointerX, static_cast<float>(releaseX));
        EXPECT_EQ(game_->input().pointerY, static_cast<float>(releaseY));
        if (c.minimiseMidDrag) pushWindowEvent(SDL_WINDOWEVENT_RESTORED);

        ASSERT_NO_FATAL_FAILURE(steps(kSettleSteps));
        EXPECT_EQ(DragBall::chance, shots - 1);
        const Vec3 p = player->position();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y)) << p.x << ", " << p.y;
        const Object* left = object(kWallLeft);
        const Object* right = object(kWallRight);
        const Object* top = object(kWallTop);
        const Object* bottom = object(kWallBottom);
        ASSERT_TRUE(left && right && top && bottom);
        EXPECT_GT(p.x, left->position().x);
        EXPECT_LT(p.x, right->position().x);
        EXPECT_GT(p.y, bottom->position().y);
        EXPECT_LT(p.y, top->position().y);
        game_.reset();
    }
}

// ---- quitting -------------------------------------------------------------------------------

TEST_F(WindowFaultTest, TheLoopEndsOnAQuitOrItsOwnWindowClosingAndOnNothingElse) {
    ASSERT_NO_FATAL_FAILURE(open());
    pushWindowEvent(SDL_WINDOWEVENT_CLOSE, 0, 0, windowId_ + 1);
    ASSERT_NO_FATAL_FAILURE(step());

    pushWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_FALSE(game_->step());
    const std::uint64_t frames = game_->engine().frameCount();
    EXPECT_FALSE(game_->step());
    EXPECT_EQ(game_->engine().frameCount(), frames) << "a finished game ran another frame";

    game_.reset();
    ASSERT_NO_FATAL_FAILURE(open());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    EXPECT_FALSE(game_->step());
    EXPECT_TRUE(game_->finished());
}

// ---- opening ------------------------------------------------------------------------------

struct OpenCase {
    const char* what;
    const char* videoDriver;
    const char* scene;
    int exitStatus;
    const char* messageStart;
};

const OpenCase kOpens[] = {
    {"a scene outside the catalogue", "dummy", "nowhere", WindowGame::kExitBadScene, "unknown scene 'nowhere'"},
    {"no video to open a window on", "no-such-video", nullptr, WindowGame::kExitNoWindow,
     "cannot start SDL video"},
    // Last: it takes the display out of this process's environment.
    {"no display, and the video driver left to SDL", nullptr, nullptr, WindowGame::kExitNoWindow,
     "no display: run the game from a desktop session, or use --headless"},
};

TEST(WindowGameOpen, FailsWithTheReasonAndTheExitStatusThatReportsIt) {
    for (const OpenCase& c : kOpens) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        if (c.videoDriver) {
            ::setenv("SDL_VIDEODRIVER", c.videoDriver, 1);
        } else {
            ::unsetenv("SDL_VIDEODRIVER");
            ::unsetenv("DISPLAY");
            ::unsetenv("WAYLAND_DISPLAY");
        }
        ::setenv("SDL_RENDER_DRIVER", "software", 1);
        WindowOptions options;
        if (c.scene) options.scene = c.scene;
        options.saveDir = dir.path();
        WindowGame game;
        Status s = game.open(options);
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.error().message.rfind(c.messageStart, 0), 0u) << s.error().message;
        EXPECT_EQ(game.exitStatus(), c.exitStatus);
    }
}

}  // namespace
}  // namespace smile

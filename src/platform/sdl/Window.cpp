#include "platform/sdl/Window.hpp"

#include "platform/api/Clipboard.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <future>
#include <optional>
#include <string_view>
#include <utility>

#include "platform/engine/ProcessMemory.hpp"
#include "platform/sdl/AssetDir.hpp"
#include "platform/sdl/BareX11.hpp"
#include "platform/sdl/GlProbe.hpp"
#include "platform/sdl/QuietLibraries.hpp"
#include "platform/sdl/SdlRenderer.hpp"
#include "platform/sdl/StopSignals.hpp"

namespace smile {

namespace {

// Frames are held to the display's refresh rate, this one when the display does not say.
constexpr int kDefaultRefreshHz = 60;
// A present that returns within this share of a frame did not wait for the display.
constexpr double kUnwaitedShare = 0.75;
constexpr Uint32 kMinimisedWaitMs = 16;
constexpr Uint32 kMillisecondsPerSecond = 1000;
constexpr double kMicrosecondsPerSecond = 1e6;
// Frames in a row that may be shown before their time because a new scene is ready.
constexpr int kMostEarlyFrames = 2;
constexpr const char* kSoftwareDriver = "software";
constexpr int kFramesBeforeGivingBack = 4;
constexpr unsigned kGlRenderer = 0x1F01;  // GL_RENDERER, without pulling in the GL headers
// Words in an OpenGL renderer string that mean it rasterises on the processor.
constexpr std::array<std::string_view, 5> kSoftwareRasterisers{"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                               "lavapipe"};

}  // namespace

bool isSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return std::any_of(kSoftwareRasterisers.begin(), kSoftwareRasterisers.end(),
                       [&lower](std::string_view word) { return lower.find(word) != std::string::npos; });
}

namespace {

/// The OpenGL renderer string behind an SDL renderer, empty for renderers not drawn with OpenGL.
std::string glRendererOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || SDL_strncasecmp(info.name, "opengl", 6) != 0)
        return {};
    using GetString = const unsigned char* (*)(unsigned);
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

// What an X11 window's pixels usually are; a copy read early in another format than the window
// turns out to have is read again at its first draw.
constexpr Uint32 kUsualWindowFormat = SDL_PIXELFORMAT_RGB888;

// Video drivers that draw into memory: a window on them is never seen.
constexpr const char* kUnseenVideoDrivers[] = {"offscreen", "dummy"};

/// The user (SDL_VIDEODRIVER) or the program (the hint of that name) chose the video driver.
bool videoDriverAsked() {
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    return asked && *asked;
}

/// With no display SDL falls back to a driver that shows nothing, and the game would run unseen
/// for ever; such a driver is only right when the user chose it.
bool unseenFallback() {
    if (videoDriverAsked()) return false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    for (const char* unseen : kUnseenVideoDrivers)
        if (SDL_strcasecmp(driver, unseen) == 0) return true;
    return false;
}

}  // namespace

Result<std::unique_ptr<Window>> Window::open(const std::string& title, int width, int height, bool fullscreen,
                                             Log& log, std::function<std::vector<DrawnPicture>()> firstPictures) {
    // One touch comes as emulated mouse events, which are what EventInput reads; a mouse must
    // not in turn pretend to be a finger.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL honours a render driver named in SDL_RENDER_DRIVER whatever flags are asked for, so a
    // user's "software" must take the software path from the start.
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool driverNamed = named && *named;
    const bool softwareNamed = driverNamed && SDL_strcasecmp(named, kSoftwareDriver) == 0;
    std::optional<glProbe::Probe> probe;
    if (!driverNamed) probe.emplace();
    // Starting the display (the connection, input methods, keyboard maps) keeps this thread
    // busy for tens of milliseconds with the other processors idle: the first frame's pictures
    // are read meanwhile.
    std::future<std::vector<TextureCache::ReadPicture>> early;
#if !defined(__EMSCRIPTEN__)  // a page has no thread to read them on
    settleSdlCpuFeatures();
    // Only a software renderer draws pictures from copies at their drawn size; that is known
    // now where the user named it or no graphics device can draw, and only for the window's
    // own size (a desktop-filling window's is not known yet).
    const std::optional<std::string>* known = probe ? probe->answerIfKnown() : nullptr;
    const bool software = softwareNamed || (known && *known && isSoftwareRasteriser(**known));
    const bool sized = software && !fullscreen;
    if (firstPictures)
        early = std::async(std::launch::async, [firstPictures = std::move(firstPictures), folder = assetDir(), sized] {
            std::vector<DrawnPicture> pictures = firstPictures();
            if (!sized)
                for (DrawnPicture& p : pictures) p.width = p.height = 0;
            auto read = TextureCache::readAll(folder, pictures, kUsualWindowFormat);
            SDL_TLSCleanup();  // a broken picture's message is kept per thread, freed only for SDL's own
            return read;
        });
#else
    (void)firstPictures;
#endif
    quietWaylandWithoutRuntimeDir();
    stopSignals::install();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (!videoDriverAsked()) return Error{kNoDisplay};
        return Error{std::string("cannot start SDL video: ") + SDL_GetError()};
    }
    if (unseenFallback()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return Error{kNoDisplay};
    }

    // While the window is open, copy and paste go through the desktop's clipboard.
    Clipboard::read = [] {
        char* text = SDL_GetClipboardText();
        std::string copy = text ? text : "";
        SDL_free(text);
        return copy;
    };
    Clipboard::write = [](const std::string& text) { SDL_SetClipboardText(text.c_str()); };

    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SdlPtr<SDL_Window> window(SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                               std::max(width, 1), std::max(height, 1), flags));
    if (!window) {
        Error e{std::string("cannot open the window: ") + SDL_GetError()};
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return e;
    }

    SdlPtr<SDL_Renderer> renderer;
    // OpenGL on a processor rasteriser (no GPU, or none it may use) costs a core or more to
    // draw what SDL's own software renderer draws for a few percent, and several times the
    // memory. A driver the user named is kept.
    const std::optional<std::string> gl = probe ? probe->answer() : std::nullopt;
    const bool glOnProcessor = gl && isSoftwareRasteriser(*gl);
    if (glOnProcessor) log.write("OpenGL draws on the processor (" + *gl + "); drawing with the software renderer");
    if (!softwareNamed && !glOnProcessor) {
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
        if (!renderer) log.write(std::string("no accelerated renderer (") + SDL_GetError() + "); drawing in software");
    }
    // Without the probe, the renderer's own context tells, at the cost of the driver's memory.
    if (renderer && !driverNamed && !gl) {
        const std::string own = glRendererOf(renderer.get());
        if (isSoftwareRasteriser(own)) {
            log.write("OpenGL draws on the processor (" + own + "); drawing with the software renderer");
            renderer.reset();
        }
    }
    if (!renderer) {
        // Otherwise SDL builds the software renderer's window surface on top of the GL stack.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_PRESENTVSYNC));
    }
    if (!renderer) {
        Error e{std::string("cannot make a renderer for the window: ") + SDL_GetError()};
        window.reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return e;
    }
    // Without controllers the game still plays by keyboard and pointer.
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        log.write(std::string("no game controllers: ") + SDL_GetError());
    auto opened = std::unique_ptr<Window>(new Window(log, std::move(window), std::move(renderer)));
    opened->windowedWidth_ = std::max(width, 1);
    opened->windowedHeight_ = std::max(height, 1);
    if (early.valid()) opened->draw_->textures().adoptRead(early.get());
    return opened;
}

Window::Window(Log& log, SdlPtr<SDL_Window> window, SdlPtr<SDL_Renderer> renderer)
    : log_(log), window_(std::move(window)), renderer_(std::move(renderer)) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
        software_ = (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    }
    updateFramePeriod();
    draw_ = std::make_unique<SdlRenderer>(renderer_.get(), log_, assetDir());
    minimised_ = (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_MINIMIZED) != 0;
    fitBareX11Window(window_.get());
    updateSize();
    lastPresent_ = SDL_GetPerformanceCounter();
}

Window::~Window() {
    // Textures first, then the renderer that owns them, then the window, then SDL video.
    draw_.reset();
    renderer_.reset();
    window_.reset();
    Clipboard::read = nullptr;
    Clipboard::write = nullptr;
    input_.closePads();
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Window::quitRequested() const { return quit_ || stopSignals::received(); }

void Window::pollEvents(InputState& in) {
    input_.beginFrame();
    SDL_Event e;
    // A storm of input can keep the queue from ever running dry.
    while (!stopSignals::received() && SDL_PollEvent(&e)) {
        handleWindowEvent(e);
        input_.handle(e);
    }
    in = input_.state();
}

void Window::handleWindowEvent(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            quit_ = true;
            break;
        case SDL_RENDER_DEVICE_RESET:
            // The renderer's textures are gone; they are loaded again when next drawn.
            draw_->dropTextures();
            forgetShownFrame();
            break;
        case SDL_WINDOWEVENT:
            if (e.window.windowID != SDL_GetWindowID(window_.get())) break;
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    quit_ = true;
                    break;
                // SDL skips presenting to a hidden window, so it waits as a minimised one does
                // or nothing holds the loop back.
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    minimised_ = true;
                    updateSize();
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                    minimised_ = false;
                    updateSize();
                    forgetShownFrame();
                    break;
                case SDL_WINDOWEVENT_RESIZED:
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    updateSize();
                    forgetShownFrame();
                    break;
                // What the display showed of the window is gone: the next frame is sent whole.
                case SDL_WINDOWEVENT_EXPOSED:
                    forgetShownFrame();
                    break;
                case SDL_WINDOWEVENT_DISPLAY_CHANGED:
                    updateSize();
                    updateFramePeriod();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
}

void Window::updateSize() {
    int outW = 0, outH = 0, winW = 0, winH = 0;
    if (SDL_GetRendererOutputSize(renderer_.get(), &outW, &outH) != 0) outW = outH = 0;
    SDL_GetWindowSize(window_.get(), &winW, &winH);
    // A minimised window may report 0 x 0; every size the game divides by stays at least 1.
    width_ = std::max(outW, 1);
    height_ = std::max(outH, 1);
    if (winW > 0 && winH > 0 && outW > 0 && outH > 0)
        input_.setPointerScale(static_cast<float>(outW) / static_cast<float>(winW),
                               static_cast<float>(outH) / static_cast<float>(winH));
}

void Window::present(const Scene* scene, const DrawList& draws, const NextSceneWait& nextScene) {
    if (minimised_) {
        SDL_Delay(kMinimisedWaitMs);
        return;
    }
    draw_->render(scene, draws, width_, height_);
    show();
    if (scene != shownScene_) {
        shownScene_ = scene;
        framesShown_ = 0;
    }
    // The load and the first frames of a scene are over (the last scene gone, its pictures
    // freed): what they freed goes back.
    if (++framesShown_ == kFramesBeforeGivingBack) giveBackFreedMemory();
    pace(nextScene);
}

void Window::forgetShownFrame() { draw_->redrawNext(); }

void Window::show() {
    // A frame the software renderer left as it was is on the display already.
    if (presentedOnce_ && !draw_->drewLastFrame()) return;
    SDL_RenderPresent(renderer_.get());
    presentedOnce_ = true;
}

void Window::pace(const NextSceneWait& nextScene) {
    // A renderer's vsync is only a request: the software renderer claims it and waits for
    // nothing, and so do GL stacks without a display to wait for (Xvfb) or with vsync turned off
    // in the driver. A present that plainly did not wait is made up for here, so the loop never
    // spins; one that waited is left alone.
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    const double elapsed = static_cast<double>(SDL_GetPerformanceCounter() - lastPresent_) / frequency;
    if (elapsed < framePeriod_ * kUnwaitedShare) {
        const double rest = framePeriod_ - elapsed;
        // A scene that keeps asking for another never makes the loop spin: the early frames
        // run out.
        const bool early = nextScene && earlyFrames_ < kMostEarlyFrames &&
                           nextScene(std::chrono::microseconds(static_cast<long long>(rest * kMicrosecondsPerSecond)));
        earlyFrames_ = early ? earlyFrames_ + 1 : 0;
        if (!early) {
            // What the wait for a scene (none coming, or not in time) left of the frame.
            const double waited = static_cast<double>(SDL_GetPerformanceCounter() - lastPresent_) / frequency;
            if (waited < framePeriod_)
                SDL_Delay(static_cast<Uint32>((framePeriod_ - waited) * kMillisecondsPerSecond));
        }
    } else {
        earlyFrames_ = 0;
    }
    lastPresent_ = SDL_GetPerformanceCounter();
}

void Window::updateFramePeriod() {
    SDL_DisplayMode mode{};
    const int hz = SDL_GetWindowDisplayMode(window_.get(), &mode) == 0 && mode.refresh_rate > 0 ? mode.refresh_rate
                                                                                              : kDefaultRefreshHz;
    framePeriod_ = 1.0 / hz;
}

void Window::setFullscreen(bool on) {
    if (on == fullscreen()) return;
    if (on) SDL_GetWindowSize(window_.get(), &windowedWidth_, &windowedHeight_);
    if (SDL_SetWindowFullscreen(window_.get(), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log_.write(std::string("cannot switch fullscreen: ") + SDL_GetError());
        return;
    }
    // Without a window manager SDL leaves the window at the desktop's size; ask for the old one.
    if (!on && windowedWidth_ > 0 && windowedHeight_ > 0)
        SDL_SetWindowSize(window_.get(), windowedWidth_, windowedHeight_);
    // Nor does anything then give the window the display's size: it is given here, so the frame
    // is laid out, drawn and tapped at the size the window really has.
    fitBareX11Window(window_.get());
    updateSize();
    forgetShownFrame();
}

void Window::setLeastTextPixels(float pixels) { draw_->setLeastTextPixels(pixels); }

void Window::filesArrived() {
    draw_->dropTextures();
    draw_->textures().forgetMissing();
    forgetShownFrame();
}

PictureWarmer& Window::pictures() { return draw_->pictures(); }

bool Window::fullscreen() const {
    return (SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

}  // namespace smile

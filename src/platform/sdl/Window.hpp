#pragma once
// The game's desktop window: a resizable SDL window with a vsynced renderer, its input and its
// current output size.
//
// One Window at a time. Sizes are renderer output pixels (larger than the window's
// coordinates on high-DPI screens); pointer positions are given in the same pixels.

#include <SDL2/SDL.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/DrawList.hpp"
#include "platform/api/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/engine/PictureWarmer.hpp"
#include "platform/api/Result.hpp"
#include "platform/sdl/EventInput.hpp"
#include "platform/sdl/SdlPtr.hpp"

namespace smile {

class PictureWarmer;
class Scene;
class SdlRenderer;

/// An OpenGL renderer string (GL_RENDERER) of a rasteriser that runs on the processor, such as
/// Mesa's llvmpipe, softpipe or swrast.
bool isSoftwareRasteriser(std::string_view glRenderer);

class Window {
public:
    /// The whole error message of open() when there is no display to show a window on: SDL
    /// video could not start, or fell back to a driver that shows nothing, and the user named
    /// no driver (SDL_VIDEODRIVER, or the hint of that name).
    static constexpr const char* kNoDisplay = "no display";

    /// Opens the window (`fullscreen`: desktop fullscreen) with an accelerated renderer, or a
    /// software one when no accelerated renderer can be made or OpenGL rasterises on the
    /// processor; a driver named in SDL_RENDER_DRIVER is taken as named. Sizes below 1 count as 1.
    /// `firstPictures`, when given, names the pictures of the first frame to be shown; it is
    /// called and they are read on a thread of their own while the display starts up, those
    /// with a size straight to it where the renderer is sure to draw in software.
    static Result<std::unique_ptr<Window>> open(const std::string& title, int width, int height, bool fullscreen,
                                                Log& log,
                                                std::function<std::vector<DrawnPicture>()> firstPictures = {});
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    /// Reads every pending event into one frame of input: pointer position, the primary button's
    /// press and release this frame (both may come in one frame), what is held, and window
    /// changes (size, minimise, close).
    void pollEvents(InputState& in);
    /// Waits up to the time given for the next frame to show a new scene; true when it will.
    using NextSceneWait = std::function<bool(std::chrono::microseconds)>;
    /// Draws the frame at the current size and shows it, at most about as often as the display
    /// refreshes (60 times a second when it does not say), vsync or not. While minimised (or
    /// hidden) it draws nothing and waits a little instead, so the frame loop does not spin.
    /// `nextScene`, when given, cuts the wait short where a new scene is ready for the next
    /// frame (a level tapped comes up as soon as it is read), for a frame or two in a row.
    void present(const Scene* scene, const DrawList& draws, const NextSceneWait& nextScene = {});

    void setFullscreen(bool on);
    /// More of the game's files have arrived (a page's second download): pictures drawn as
    /// missing before are read again.
    void filesArrived();
    /// See SdlRenderer::setLeastTextPixels.
    void setLeastTextPixels(float pixels);
    bool fullscreen() const;
    /// Current output size in pixels, at least 1 each (also while minimised).
    int width() const { return width_; }
    int height() const { return height_; }
    /// Minimised or hidden, until restored, maximised or shown.
    bool minimised() const { return minimised_; }
    /// The window was closed, or the process was asked to stop (SIGTERM, SIGINT).
    bool quitRequested() const;
    /// Where scenes loaded in the background read their pictures ahead; lives as long as the
    /// window and may be used from a loading thread.
    PictureWarmer& pictures();
    /// The next frame is drawn and sent whole even when it would look as the last (a
    /// benchmark timing the drawing).
    void redrawNext() { forgetShownFrame(); }
    /// True when the renderer is the software fallback.
    bool software() const { return software_; }

private:
    Window(Log& log, SdlPtr<SDL_Window> window, SdlPtr<SDL_Renderer> renderer);
    void handleWindowEvent(const SDL_Event& e);
    void updateSize();
    /// Sends the drawn frame to the display.
    void show();
    /// The window's pixels, or the display's copy of them, may be lost: the next frame is
    /// drawn and sent whole.
    void forgetShownFrame();
    /// Waits out the rest of a frame when the present did not wait for the display.
    void pace(const NextSceneWait& nextScene);
    void updateFramePeriod();

    Log& log_;
    SdlPtr<SDL_Window> window_;
    SdlPtr<SDL_Renderer> renderer_;
    std::unique_ptr<SdlRenderer> draw_;
    EventInput input_;
    int width_ = 1, height_ = 1;
    int windowedWidth_ = 0, windowedHeight_ = 0;  ///< window size to return to from fullscreen
    bool minimised_ = false;
    bool quit_ = false;
    bool software_ = false;
    double framePeriod_ = 0;  ///< seconds a frame of the display lasts
    Uint64 lastPresent_ = 0;
    bool presentedOnce_ = false;
    int earlyFrames_ = 0;  ///< frames in a row shown before their time for a new scene
    const Scene* shownScene_ = nullptr;  ///< the scene of the last present
    int framesShown_ = 0;                ///< presents of shownScene_
};

}  // namespace smile

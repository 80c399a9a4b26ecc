#pragma once
// Software rendering into memory, for screenshots and benchmarks; needs no display or video
// driver.
//
// The SDL renderer and its texture and text caches live as long as this object, so repeated
// frames reload nothing; the frame buffer is remade only when the size changes.

#include <SDL2/SDL.h>

#include <memory>
#include <string>

#include "platform/engine/Log.hpp"
#include "platform/engine/Renderer.hpp"
#include "platform/api/Result.hpp"
#include "platform/sdl/SdlPtr.hpp"

namespace smile {

class PictureWarmer;
class SdlRenderer;

class OffscreenRenderer : public Renderer {
public:
    /// Sides above this many pixels are clamped to it (and logged once).
    static constexpr int kMaxSide = 16384;

    /// `assetFolder` defaults to assetDir(). A failure to set up is logged once; every later
    /// render() then draws nothing and savePng() reports the error.
    explicit OffscreenRenderer(Log& log, std::string assetFolder = {});
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    /// Sizes below 1 pixel count as 1.
    void render(const Scene* scene, const DrawList& draws, int width, int height) override;

    /// The last frame's pixels (SDL_PIXELFORMAT_ARGB8888), or nullptr before the first frame.
    /// Valid until the next render().
    const SDL_Surface* pixels();
    /// Writes the last frame as a PNG file.
    Status savePng(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    /// Null when setting up failed.
    const SdlRenderer* renderer() const { return draw_.get(); }
    /// See SdlRenderer::setLeastTextPixels.
    void setLeastTextPixels(float pixels);
    /// The next frame is drawn in full even when it would look as the last (a benchmark
    /// timing the drawing).
    void redrawNext();
    /// Where scenes loaded in the background read their pictures ahead (sets up first); null
    /// when setting up failed.
    PictureWarmer* pictures();

private:
    bool setUp();
    bool resize(int width, int height);

    Log& log_;
    std::string assetFolder_;
    SdlPtr<SDL_Surface> base_;      ///< what the software renderer was made for; never drawn into
    SdlPtr<SDL_Renderer> renderer_;
    std::unique_ptr<SdlRenderer> draw_;
    SdlPtr<SDL_Texture> frame_;     ///< the render target, width_ x height_
    SdlPtr<SDL_Surface> readBack_;  ///< the frame's pixels, copied out on demand
    int width_ = 0, height_ = 0;
    bool framed_ = false;           ///< a frame was drawn since the target was made
    bool readBackCurrent_ = false;
    bool setUpTried_ = false;
    bool oversizeLogged_ = false;
    std::string error_;
};

}  // namespace smile

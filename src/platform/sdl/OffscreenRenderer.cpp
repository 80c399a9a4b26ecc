/*
 * Draws frames in software into a target texture and copies their pixels out only when asked. The
 * first render() or pictures() call sets up the SDL renderer and the SdlRenderer that draws
 * through it; render() then fits the target to the clamped size and draws. pixels() reads the
 * target back into a surface that later calls reuse until another frame is drawn, and savePng()
 * encodes that surface. Two flags link these steps: framed_ says the target holds a frame,
 * readBackCurrent_ that the surface matches it.
 */
#include "platform/sdl/OffscreenRenderer.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <utility>

#include "platform/sdl/AssetDir.hpp"
#include "platform/sdl/PngFile.hpp"
#include "platform/sdl/SdlRenderer.hpp"

namespace smile {

namespace {

constexpr Uint32 kPixelFormat = SDL_PIXELFORMAT_ARGB8888;
constexpr int kBitsPerPixel = 32;

}  // namespace

OffscreenRenderer::OffscreenRenderer(Log& log, std::string assetFolder)
    : log_(log), assetFolder_(assetFolder.empty() ? assetDir() : std::move(assetFolder)) {}

OffscreenRenderer::~OffscreenRenderer() {
    // Textures belong to the renderer: free them before it goes.
    frame_.reset();
    draw_.reset();
    renderer_.reset();
}

void OffscreenRenderer::redrawNext() {
    if (draw_) draw_->redrawNext();
}

PictureWarmer* OffscreenRenderer::pictures() { return setUp() ? &draw_->pictures() : nullptr; }

bool OffscreenRenderer::setUp() {
    // One attempt only: after a failure renderer_ stays null, so later calls return false without
    // logging again.
    if (setUpTried_) return renderer_ != nullptr;
    setUpTried_ = true;
    // Without this SDL may reach for the GL stack even for software drawing, doubling start-up
    // time and memory.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The renderer draws into a target texture, which can be remade at any size while the
    // renderer, and with it every cached texture, stays. This tiny surface only anchors it.
    base_.reset(SDL_CreateRGBSurfaceWithFormat(0, 1, 1, kBitsPerPixel, kPixelFormat));
    if (base_) renderer_.reset(SDL_CreateSoftwareRenderer(base_.get()));
    if (!renderer_) {
        error_ = std::string("software renderer unavailable: ") + SDL_GetError();
        log_.write(error_);
        return false;
    }
    draw_ = std::make_unique<SdlRenderer>(renderer_.get(), log_, assetFolder_);
    return true;
}

bool OffscreenRenderer::resize(int width, int height) {
    if (frame_ && width == width_ && height == height_) return true;
    // Unbind the old target first, since the reset below destroys it.
    SDL_SetRenderTarget(renderer_.get(), nullptr);
    frame_.reset(SDL_CreateTexture(renderer_.get(), kPixelFormat, SDL_TEXTUREACCESS_TARGET, width, height));
    readBack_.reset();
    framed_ = false;
    // A new target holds nothing of the last frame, so the next one must be drawn in full even if
    // the scene is unchanged.
    if (draw_) draw_->redrawNext();
    if (!frame_) {
        error_ = "cannot make a " + std::to_string(width) + "x" + std::to_string(height) + " frame: " + SDL_GetError();
        log_.write(error_);
        // With frame_ null the early return above cannot match, so the next render() tries again.
        width_ = height_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void OffscreenRenderer::render(const Scene* scene, const DrawList& draws, int width, int height) {
    if (!setUp()) return;
    // A request for 20000x0 becomes 16384x1; only the side above the maximum causes a log line.
    const int w = std::clamp(width, 1, kMaxSide), h = std::clamp(height, 1, kMaxSide);
    if ((width > kMaxSide || height > kMaxSide) && !oversizeLogged_) {
        oversizeLogged_ = true;
        log_.write("frame size " + std::to_string(width) + "x" + std::to_string(height) + " clamped to " +
                   std::to_string(w) + "x" + std::to_string(h));
    }
    if (!resize(w, h)) return;
    SDL_SetRenderTarget(renderer_.get(), frame_.get());
    draw_->render(scene, draws, w, h);
    // The software renderer batches draw calls; flushing makes the target hold the frame.
    SDL_RenderFlush(renderer_.get());
    framed_ = true;
    readBackCurrent_ = false;
}

const SDL_Surface* OffscreenRenderer::pixels() {
    if (!framed_) return nullptr;
    if (readBackCurrent_) return readBack_.get();
    // Allocated once per target size, because resize() drops it; frames of the same size overwrite
    // it in place.
    if (!readBack_) readBack_.reset(SDL_CreateRGBSurfaceWithFormat(0, width_, height_, kBitsPerPixel, kPixelFormat));
    if (!readBack_) {
        error_ = std::string("cannot copy the frame out: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderTarget(renderer_.get(), frame_.get());
    if (SDL_RenderReadPixels(renderer_.get(), nullptr, kPixelFormat, readBack_->pixels, readBack_->pitch) != 0) {
        error_ = std::string("cannot copy the frame out: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after a successful copy, so a failed read is tried again on the next call.
    readBackCurrent_ = true;
    return readBack_.get();
}

Status OffscreenRenderer::savePng(const std::string& path) {
    const SDL_Surface* frame = pixels();
    if (!frame) return Error{"cannot write " + path + ": " + (error_.empty() ? "nothing rendered yet" : error_)};
    return writePngFile(*const_cast<SDL_Surface*>(frame), path);
}

void OffscreenRenderer::setLeastTextPixels(float pixels) {
    if (draw_) draw_->setLeastTextPixels(pixels);
}

}  // namespace smile

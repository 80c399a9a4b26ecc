#pragma once
// Draws a frame through an SDL_Renderer: the camera's background colour; the scene's sprites
// (by order, then creation order), lines and particle bursts under its camera; then the GUI
// draw list on top, in list order.
//
// Art comes from the asset folder by name. A picture that cannot be loaded is drawn as a
// translucent magenta placeholder and logged once. The renderer must outlive this object; the
// caller presents the frame.

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/engine/Renderer.hpp"
#include "platform/sdl/TextCache.hpp"
#include "platform/sdl/TextureCache.hpp"

namespace smile {

class Object;
class ViewTransform;

class SdlRenderer : public Renderer {
public:
    SdlRenderer(SDL_Renderer* renderer, Log& log, std::string assetFolder);

    /// Sizes below 1 pixel count as 1. Never throws; a failed draw call skips that item.
    void render(const Scene* scene, const DrawList& draws, int width, int height) override;
    /// Forgets every texture, for when SDL reports that the device lost them.
    void dropTextures();
    /// The least height text is drawn at, in pixels (a phone's screen keeps it readable whatever
    /// size the layout gives it); 0: none.
    void setLeastTextPixels(float pixels) {
        if (pixels != leastText_) redrawNext();
        leastText_ = pixels;
    }
    /// What is drawn onto may no longer hold the last frame: the next is drawn in full.
    void redrawNext() { last_.valid = false; }
    /// The last render() drew; false when it left the frame as the one before, which the
    /// software renderer does for a frame that would look the same (the same sprites where
    /// they were, no lines or particles, the same GUI, background and size).
    bool drewLastFrame() const { return drewLast_; }

    const TextureCache& textures() const { return textures_; }
    TextureCache& textures() { return textures_; }
    /// For scenes loaded in the background; safe to use from their loading thread.
    PictureWarmer& pictures() { return textures_; }
    const TextCache& texts() const { return texts_; }

private:
    float leastText_ = 0;
    struct SpriteDraw {
        const std::string* asset;
        SDL_FRect rect;
        Color tint;
        float angle = 0;  ///< radians, counter-clockwise on the screen
    };

    /// The scene's visible sprites, in drawing order and on screen, into sprites_.
    void placeSprites(const Scene& scene, const ViewTransform& view, SDL_FRect screen);
    /// Hands the frame's pictures to the texture cache, so new ones are decoded side by side.
    void prefetch(const DrawList& draws, SDL_FRect screen);
    void drawSprites();
    void drawLines(const Scene& scene, const ViewTransform& view, SDL_FRect screen);
    void drawParticles(const Scene& scene, const ViewTransform& view, SDL_FRect screen);
    void drawGui(const DrawList& draws, SDL_FRect screen);
    void drawEntry(const DrawEntry& d, SDL_FRect screen);
    void drawLabel(const DrawEntry& entry);
    /// The asset stretched over `rect`, or its placeholder.
    void drawImage(const std::string& asset, const SDL_FRect& rect, Color tint);
    /// How drawImage() asks for the picture drawn over `rect` with `tint`.
    TextureCache::Wanted drawnAs(const std::string& asset, const SDL_FRect& rect, Color tint) const;
    /// A picture turned about the centre of `rect` by `angle` radians, counter-clockwise.
    void drawTurnedImage(const std::string& asset, const SDL_FRect& rect, Color tint, float angle);
    void drawPlaceholder(const SDL_FRect& rect);
    /// Paints the background before the frame's first drawing, unless that drawing is `cover`,
    /// an opaque blit over every pixel of the screen (then the paint would only be written over).
    void clearUnlessCovered(const SDL_Rect* cover = nullptr);
    /// The frame would look exactly as the last one drawn: nothing of the world shows, and
    /// the background, size and GUI are the same.
    bool sameAsLast(const Scene* scene, const DrawList& draws, int width, int height, Color background) const;

    SDL_Renderer* renderer_;
    TextureCache textures_;
    TextCache texts_;
    std::vector<const Object*> order_;     ///< reused each frame to sort without allocating
    std::vector<SpriteDraw> sprites_;      ///< this frame's sprites, placed
    std::vector<TextureCache::Wanted> wanted_;  ///< this frame's pictures, at the sizes drawn
    bool software_ = false;  ///< SDL's software rasteriser: pictures are drawn from stretched copies
    SDL_FRect screen_{};     ///< the frame being drawn
    Color background_;       ///< the frame's background, painted at its first drawing
    bool clearPending_ = false;
    /// A sprite as drawn, kept past its frame.
    struct DrawnSprite {
        std::string asset;
        SDL_FRect rect;
        Color tint;
        float angle = 0;
    };
    /// The sprites placed now (sprites_) are those of the last frame, where they were.
    bool spritesAsLast() const;
    struct LastFrame {
        bool valid = false;  ///< drawn with no lines or particles of the world in it
        int width = 0, height = 0;
        Color background;
        DrawList draws;
        std::vector<DrawnSprite> sprites;
        std::uint64_t languageChanges = 0;  ///< pictures with words differ by language
    };
    LastFrame last_;
    bool drewLast_ = false;
};

}  // namespace smile

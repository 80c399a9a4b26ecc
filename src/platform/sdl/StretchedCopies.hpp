#pragma once
// Pictures stretched once to the size they are drawn at, for renderers that scale slowly on
// every draw: every size a picture is drawn at in the current frame, and at most kPerPicture
// sizes more of it from earlier frames. A window dragged to a new size every frame would
// otherwise keep a full-screen copy of the background per size.

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/sdl/PictureReader.hpp"
#include "platform/sdl/SdlPtr.hpp"

namespace smile {

class StretchedCopies {
public:
    static constexpr std::size_t kPerPicture = 2;

    struct Copy {
        SdlPtr<SDL_Texture> texture;
        SDL_Rect visible{};  ///< the part that can show anything, in the copy's pixels
        std::uint64_t lastUsed = 0;
        std::size_t bytes = 0;
    };

    /// The key of `asset` at width x height, `screenFormat` for a copy in the drawn-onto format.
    static std::string keyOf(const std::string& asset, int width, int height, bool screenFormat);

    /// The kept copy under `key`, marked used in `frame`; nullptr when there is none.
    const Copy* find(const std::string& key, std::uint64_t frame);
    /// Stretches `source` (whose part `visible` shows anything) to width x height in `format`,
    /// keeps it under `key` (a key of `asset`), dropping that picture's least recently used copy
    /// when it has kPerPicture already not drawn in `frame`; nullptr when the renderer cannot
    /// make it.
    const Copy* make(SDL_Renderer* renderer, const std::string& asset, const std::string& key, SDL_Texture* source,
                     const SDL_Rect& visible, int width, int height, Uint32 format, std::uint64_t frame);

    /// The same from the picture's pixels as read (any 32-bit format), without a texture of
    /// the picture at its own size; the pixels come out as SDL's stretch of that texture makes them.
    const Copy* makeFromPixels(SDL_Renderer* renderer, const std::string& asset, const std::string& key,
                               SDL_Surface& pixels, const SDL_Rect& visible, int width, int height, Uint32 format,
                               std::uint64_t frame);

    /// Keeps `stretched`, pixels already at their drawn size (and `visible` in them), as a copy.
    const Copy* adopt(SDL_Renderer* renderer, const std::string& asset, const std::string& key,
                      const SDL_Surface& stretched, const SDL_Rect& visible, std::uint64_t frame);

    /// `pixels` (any 32-bit format) stretched to width x height in `format` as SDL's renderer
    /// stretches a texture of them; null when it cannot. Touches no renderer: any thread.
    static SdlPtr<SDL_Surface> stretch(SDL_Surface& pixels, int width, int height, Uint32 format);
    /// A picture file read for one size it is drawn at.
    struct Read {
        /// width x height, `visible` where it can show; else (not `stretched`) the picture as
        /// decodePicture() reads it, or its error.
        DecodedPicture picture;
        bool stretched = false;
    };
    /// The picture at `path` as stretch() makes it of decodePicture()'s picture, in `format`
    /// when the picture has no alpha (ARGB8888 when it has). The game's own art is stretched
    /// row by row as it is decoded, so a full-screen picture never sits in memory at its own
    /// size; other files are read whole first. Not stretched when the picture has that size
    /// already or cannot be stretched. Touches no renderer: any thread.
    static Read read(const std::string& path, int width, int height, Uint32 format);

    /// Where `visible` (of a w x h picture) can show once stretched to width x height.
    static SDL_Rect boundsOf(const SDL_Rect& visible, int w, int h, int width, int height);

    /// The least recently used copy last used before `frame`; nullptr when every copy was used
    /// since. Its key goes to `key`.
    const Copy* oldestBefore(std::uint64_t frame, std::string& key) const;
    void erase(const std::string& key);
    /// Copies last used in frame `was` count as used in `now`.
    void touchUsedIn(std::uint64_t was, std::uint64_t now) {
        for (auto& [key, c] : copies_)
            if (c.lastUsed == was) c.lastUsed = now;
    }
    /// Some copy of `asset` is kept.
    bool holdsAny(const std::string& asset) const;
    void clear();

    std::size_t count() const { return copies_.size(); }
    std::size_t bytes() const { return bytes_; }

private:
    /// Keeps `copy` (width x height, `visible` the part that shows) under `key`, making room
    /// among `asset`'s copies first.
    const Copy* keep(const std::string& asset, const std::string& key, SdlPtr<SDL_Texture> copy,
                     const SDL_Rect& visible, int width, int height, std::uint64_t frame);

    std::unordered_map<std::string, Copy> copies_;  ///< by "asset@WxH", "asset@WxH=" in the drawn-onto format
    std::size_t bytes_ = 0;
};

}  // namespace smile

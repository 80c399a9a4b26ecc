#pragma once
// Textures of the asset folder by asset name, loaded on first use.
//
// A name that cannot be loaded (no such file, unreadable PNG, a name that is not a plain asset
// name) is logged once, on its first use, and from then on reported as missing without touching
// the disk again; the caller draws a placeholder. Textures not drawn for kKeepFrames frames are
// freed and reloaded when next needed, so a long session does not keep every page's art.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "platform/Log.hpp"
#include "platform/sdl/SdlPtr.hpp"

namespace smile {

class TextureCache {
public:
    /// About a minute at 60 frames per second.
    static constexpr std::uint64_t kKeepFrames = 3600;
    /// Stretched copies live only while drawn: a window dragged to a new size every frame would
    /// otherwise keep a full-screen copy of the background per size for a minute.
    static constexpr std::uint64_t kKeepScaledFrames = 2;

    /// `renderer` must outlive the cache.
    TextureCache(SDL_Renderer* renderer, std::string folder, Log& log);

    /// The asset's texture, alpha blended and linearly filtered; nullptr when it is missing.
    /// The pointer stays valid until the next endFrame() or clear().
    SDL_Texture* get(const std::string& asset);
    /// The asset's texture stretched once to `width` x `height` pixels, kept and freed like the
    /// asset's own (which it keeps in use) but freed after kKeepScaledFrames frames unused; the
    /// asset's own texture when no copy can be made,
    /// nullptr when the asset is missing. For renderers that scale slowly on every draw.
    SDL_Texture* scaled(const std::string& asset, int width, int height);
    /// The loaded asset has no alpha channel: drawn untinted it covers what lies below, so it
    /// may be copied rather than blended.
    bool opaque(const std::string& asset) const;
    /// Frees textures unused for kKeepFrames calls of endFrame().
    void endFrame();
    /// Frees every texture (the renderer lost them); missing names stay known as missing.
    void clear();

    std::size_t loadedCount() const { return textures_.size(); }
    std::size_t scaledCount() const { return scaled_.size(); }
    const std::string& folder() const { return folder_; }

private:
    struct Entry {
        SdlPtr<SDL_Texture> texture;
        std::uint64_t lastUsed = 0;
        bool opaque = false;
    };

    SDL_Texture* load(const std::string& asset);

    SDL_Renderer* renderer_;
    std::string folder_;
    Log& log_;
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_map<std::string, Entry> scaled_;  ///< by "asset@WxH"
    std::unordered_set<std::string> missing_;
    std::uint64_t frame_ = 0;
};

}  // namespace smile

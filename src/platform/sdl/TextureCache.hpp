#pragma once
// Textures of the asset folder by asset name, loaded on first use.
//
// A name that cannot be loaded (no such file, unreadable PNG, a name that is not a plain asset
// name) is logged once, on its first use, and from then on reported as missing without touching
// the disk again; the caller draws a placeholder.
//
// Memory is bounded by bytes: once the textures and their stretched copies pass the budget, the
// least recently drawn are freed at the end of a frame (never one drawn in that frame) and read
// again when next needed, so browsing every page keeps only what the last screens showed.
//
// A picture with words is drawn in the picture language (SpokenPictures): every name given is
// first turned into its language copy's name, and the copy is what is read, kept and drawn.
//
// Pictures may be read ahead of their first draw: prefetch() decodes a frame's new pictures on
// several threads at once, warm() decodes a loading scene's pictures on its loading thread. The
// textures are still made, and failures logged, on the drawing thread when each picture is
// first asked for.

#include <SDL2/SDL.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/engine/PictureWarmer.hpp"
#include "platform/sdl/PictureReader.hpp"
#include "platform/sdl/PixelDisposal.hpp"
#include "platform/sdl/ReadAhead.hpp"
#include "platform/sdl/SdlPtr.hpp"
#include "platform/sdl/SpokenPictures.hpp"
#include "platform/sdl/StretchedCopies.hpp"

namespace smile {

class TextureCache : public PictureWarmer {
public:
    /// Stretched copies kept of one picture at most.
    static constexpr std::size_t kCopiesPerPicture = StretchedCopies::kPerPicture;
    /// A picture drawn only through its stretched copies is freed this many frames after it
    /// last made one (its copies stay); memory then holds pictures at the size they are shown.
    static constexpr std::uint64_t kKeepSourceFrames = 2;
    /// Pictures drawn up to this many screens wide or high are kept stretched to their size.
    static constexpr float kMostStretched = 2;
    /// The budget until setBudget() says otherwise.
    static constexpr std::size_t kDefaultBudgetBytes = std::size_t{64} << 20;

    /// `renderer` must outlive the cache.
    TextureCache(SDL_Renderer* renderer, std::string folder, Log& log);

    /// The asset's texture, alpha blended and linearly filtered; nullptr when it is missing.
    /// The pointer stays valid until the next endFrame() or clear().
    SDL_Texture* get(const std::string& asset);
    /// A texture to draw at its own size, and the part of it that can show anything: pixels
    /// outside `visible` are fully transparent, so blending them changes nothing.
    struct Sized {
        SDL_Texture* texture = nullptr;  ///< nullptr when the asset is missing
        SDL_Rect visible{};              ///< in the texture's pixels; empty when nothing shows
        bool exact = false;              ///< the texture is `width` x `height`; else draw it stretched, whole
    };
    /// The asset's texture stretched once to `width` x `height` pixels (see StretchedCopies);
    /// the asset's own texture (not exact) when no copy can be made. A copy to be drawn
    /// `untinted` of a picture without alpha takes the format of what it is drawn onto, so
    /// drawing it is a straight copy.
    Sized scaled(const std::string& asset, int width, int height, bool untinted);
    /// A picture a frame draws: at width x height through scaled() (untinted or not), or at
    /// its own size through get() when width is 0.
    struct Wanted {
        const std::string* asset = nullptr;
        int width = 0, height = 0;
        bool untinted = false;
    };
    /// Decodes those of `wanted` that are neither loaded nor known to be missing, several at a
    /// time on helper threads, for the next get() or scaled() of each in this frame; a picture
    /// drawn only stretched is kept only as its copies, stretched on the helper that read it, so
    /// a page of new pictures never holds them all at their own size at once. Cheap when
    /// nothing is new.
    void prefetch(const std::vector<Wanted>& wanted);
    void warm(const std::vector<std::string>& assets) override;
    /// A picture read without a cache: as read under its asset name, or a copy of it at a
    /// size it is drawn at under that copy's key.
    struct ReadPicture {
        std::string key, asset;
        DecodedPicture picture;
    };
    /// Pictures of `folder` read on some other thread before this cache was made: kept as
    /// read ahead, as warm() and warmSprites() keep them. A copy in a format other than the
    /// one drawn onto now is left out (its first draw reads it again).
    void adoptRead(std::vector<ReadPicture> pictures);
    /// Reads the pictures `pictures` (plain names only, each once) from `folder`, several at a
    /// time, on any thread and without a cache, for adoptRead(): those with a size straight to
    /// it, as a software renderer's scaled() draws them untinted onto pixels of `screenFormat`.
    static std::vector<ReadPicture> readAll(const std::string& folder, const std::vector<DrawnPicture>& pictures,
                                            Uint32 screenFormat = SDL_PIXELFORMAT_ARGB8888);
    /// Once setScreen() said copies are stretched: held stretched to the screen's size, as the
    /// untinted full-screen draw takes them; otherwise held as read.
    void holdFullScreen(const std::vector<std::string>& assets) override;
    /// Once setScreen() said copies are stretched: each sprite's picture read and stretched to
    /// the size it is drawn at on the current screen, so its first draw only makes the texture.
    void warmSprites(const Camera& camera, const std::vector<SpritePicture>& sprites) override;
    /// A HUD icon's pixels (512x360 in the game's art).
    static constexpr long long kMostUnsizedHeld = 512 * 360;
    /// As warmSprites(), held; pictures of no known size are held as read, those of at most
    /// kMostUnsizedHeld pixels (the goal rings, not the full-screen panels).
    void holdSprites(const Camera& camera, const std::vector<SpritePicture>& sprites) override;
    /// Once setScreen() said copies are stretched: each backdrop (a sprite drawn untinted over
    /// the whole screen) held stretched to its shown size, or as read where that is smaller
    /// (a screen larger than the picture), and then stretched by warmSprites(); of the named
    /// pictures, those of at most kMostUnsizedHeld pixels, held as read.
    void holdBackdrops(const std::vector<SceneSprites>& scenes) override;
    void letGoOfBackdrops() override;
    /// The size of the screen drawn onto now, and whether draws take stretched copies
    /// (scaled()); warmSprites() reads them on its thread.
    void setScreen(int width, int height, bool stretched);
    /// The loaded asset has no alpha channel: drawn untinted it covers what lies below, so it
    /// may be copied rather than blended.
    bool opaque(const std::string& asset) const;
    /// Bytes of textures and copies kept past a frame's end at most (what one frame draws is
    /// kept whatever it takes).
    void setBudget(std::size_t bytes) { budget_ = bytes; }
    /// Frees what the budget has no room for, least recently drawn first, and pictures read
    /// ahead that were not asked for in time.
    void endFrame();
    /// endFrame() for a frame left as the last one was drawn: what that frame drew counts as
    /// drawn again.
    void endUndrawnFrame();
    /// Frees every texture (the renderer lost them); missing names stay known as missing.
    void clear();
    /// Names once missing, and language copies, are looked for again at their next draw (more
    /// files have arrived).
    void forgetMissing();

    /// Pictures known, with or without their full-size texture in memory.
    std::size_t loadedCount() const { return textures_.size(); }
    /// Pictures held at their own size, as a texture or as read.
    std::size_t residentCount() const;
    std::size_t scaledCount() const { return copies_.count(); }
    /// Pictures read ahead, not yet made into textures.
    std::size_t readAheadCount() const { return readAhead_.size(); }
    /// Bytes of the textures and copies held.
    std::size_t bytes() const { return textureBytes_ + copies_.bytes(); }
    const std::string& folder() const { return folder_; }

private:
    struct Entry {
        SdlPtr<SDL_Texture> texture;  ///< null until drawn at its own size, and once only its copies are
        SdlPtr<SDL_Surface> pixels;   ///< as read, while no texture is made: copies are stretched from it
        std::uint64_t lastUsed = 0;
        bool opaque = false;
        SDL_Rect visible{};  ///< the part with any alpha, in the picture's pixels
        std::uint64_t lastDirect = 0;  ///< drawn itself or stretched into a new copy
        bool copied = false;           ///< has made a stretched copy of itself
        std::size_t bytes = 0;         ///< of `texture` and `pixels`
    };

    SDL_Texture* getSpoken(const std::string& asset);
    Sized scaledSpoken(const std::string& asset, int width, int height, bool untinted);
    std::vector<SpritePicture> spokenSprites(const std::vector<SpritePicture>& sprites);
    SDL_Texture* load(const std::string& asset);
    /// Runs `read` on a thread of its own, so what SDL keeps per thread for a failed decode is
    /// freed with it whatever thread asked.
    static void onOwnThread(const std::function<void()>& read);
    /// warmSprites(), the pictures put as read ahead or held for `group`.
    void readSprites(const Camera& camera, const std::vector<SpritePicture>& sprites, ReadAhead::Hold group);
    /// `asset` read for the one size it is drawn at, width x height (`untinted` or not), in
    /// the formats scaled() makes that copy in: the copy's pixels under the key scaled() looks
    /// for, or (under the asset's own name) the picture as read when it is that size already,
    /// cannot be stretched or cannot be read. Any thread.
    std::pair<std::string, DecodedPicture> readForSize(const std::string& asset, int width, int height, bool untinted,
                                                       Uint32 screenFormat) const {
        return readForSize(folder_, asset, width, height, untinted, screenFormat);
    }
    static std::pair<std::string, DecodedPicture> readForSize(const std::string& folder, const std::string& asset,
                                                              int width, int height, bool untinted, Uint32 screenFormat);
    /// The picture read ahead, or else read now.
    DecodedPicture read(const std::string& asset);
    /// Keeps what was read of `asset` as its entry; nullptr (logged, known missing) when it
    /// could not be read.
    Entry* remember(const std::string& asset, DecodedPicture picture);
    /// Makes the entry's texture from its pixels; false (logged, known missing) when it cannot.
    bool makeTexture(const std::string& asset, Entry& e);
    void markMissing(const std::string& asset);
    /// Neither loaded, nor known missing, nor read ahead already (at any size). Call under mutex_.
    bool toReadAhead(const std::string& asset) const;
    static std::string pathIn(const std::string& folder, const std::string& asset);
    std::string pathOf(const std::string& asset) const;
    /// The pixel format of what the renderer draws onto now, as far as copies may take it.
    Uint32 drawnFormat() const;
    void dropTexture(Entry& e);
    /// Frees the least recently drawn texture or copy not drawn in this frame; false when
    /// there is none.
    bool evictOldest();
    /// Frees what was not drawn in this frame, least recently drawn first, until a new copy
    /// of `bytes` fits the budget: a page turned lets go of the last page's picture before
    /// its own is made, not after, so the two never sit in memory side by side.
    void makeRoom(std::size_t bytes);

    SDL_Renderer* renderer_;
    std::string folder_;
    mutable SpokenPictures spoken_;  ///< looks the folder through on first use, from any thread
    Log& log_;
    // Written on the drawing thread only, under mutex_ (warm() reads them on the loading thread).
    std::unordered_map<std::string, Entry> textures_;
    std::unordered_set<std::string> missing_;
    mutable std::mutex mutex_;
    StretchedCopies copies_;
    ReadAhead readAhead_;
    std::vector<std::string> toDecode_;  ///< prefetch's list, reused
    std::uint64_t frame_ = 0;
    std::size_t textureBytes_ = 0;
    std::size_t budget_ = kDefaultBudgetBytes;
    PixelDisposal disposal_;  ///< sources given up, freed off the drawing thread
    struct Screen {
        int width = 0, height = 0;
        bool stretched = false;
        Uint32 format = SDL_PIXELFORMAT_ARGB8888;  ///< what copies drawn untinted take
    };
    Screen screen_;  ///< under mutex_
};

}  // namespace smile

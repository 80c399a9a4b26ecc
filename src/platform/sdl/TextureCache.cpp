/*
 * Keeps pictures as textures within a byte budget, whole in textures_ and stretched to the drawn
 * size in copies_. Names are mapped by spoken_ first; then get() or scaled() looks for a finished
 * texture, takes pixels waiting in readAhead_, or reads the file. Reading ahead decodes and
 * stretches on other threads, while textures are made only by the drawing calls. Those threads
 * look at textures_, missing_ and screen_, so entries are added and removed under mutex_.
 * endFrame() frees sources that have given way to copies, evicts the least recently used and then
 * advances frame_, the clock behind all the stamps.
 */
#include "platform/sdl/TextureCache.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/sdl/AssetDir.hpp"
#include "platform/engine/ViewTransform.hpp"

namespace smile {

namespace {

constexpr const char* kAssetExtension = ".png";
// One new picture is decoded where it is drawn; helper threads pay off from two.
constexpr std::size_t kMinParallelDecodes = 2;
// Textures and copies are counted at this rate: 1920 by 1080 comes to 8,294,400 bytes.
constexpr std::size_t kBytesPerPixel = 4;

}  // namespace

// spoken_ is built from the member folder_, because the parameter has been moved from by then.
TextureCache::TextureCache(SDL_Renderer* renderer, std::string folder, Log& log)
    : renderer_(renderer), folder_(std::move(folder)), spoken_(folder_), log_(log) {
    // SDL_image starts its PNG reader on first use; started here, on the drawing thread, the
    // decoding and loading threads never race to start it.
    IMG_Init(IMG_INIT_PNG);
}

// Names are mapped once, at the public calls; getSpoken() and scaledSpoken() take mapped names,
// which lets them call each other without mapping twice.
SDL_Texture* TextureCache::get(const std::string& asset) { return getSpoken(spoken_.of(asset)); }

std::vector<SpritePicture> TextureCache::spokenSprites(const std::vector<SpritePicture>& sprites) {
    std::vector<SpritePicture> out = sprites;
    for (SpritePicture& s : out) s.asset = spoken_.of(s.asset);
    return out;
}

// An entry can be in three states: with a texture, with pixels only (the texture is made now), or
// with neither, a mere name kept while its copies live. The last is erased and loaded anew.
SDL_Texture* TextureCache::getSpoken(const std::string& asset) {
    if (auto it = textures_.find(asset); it != textures_.end()) {
        Entry& e = it->second;
        // A failed makeTexture() has erased the entry, so e and it must not be touched after it.
        if (!e.texture && e.pixels && !makeTexture(asset, e)) return nullptr;
        if (!e.texture) {
            // Freed while only its copies were drawn: read again, as a new picture.
            {
                std::lock_guard lock(mutex_);
                textures_.erase(it);
            }
            return load(asset);
        }
        // lastUsed decides eviction; lastDirect keeps endFrame() from freeing a source that is
        // still drawn itself.
        e.lastUsed = e.lastDirect = frame_;
        return e.texture.get();
    }
    // A known failure gives the placeholder at once, without going to the disk or the log each
    // frame.
    if (missing_.count(asset)) return nullptr;
    return load(asset);
}

// Entries with neither texture nor pixels are only names and do not count.
std::size_t TextureCache::residentCount() const {
    return static_cast<std::size_t>(
        std::count_if(textures_.begin(), textures_.end(), [](const auto& kv) { return kv.second.texture || kv.second.pixels; }));
}

std::string TextureCache::pathIn(const std::string& folder, const std::string& asset) {
    return folder + "/" + asset + kAssetExtension;
}

std::string TextureCache::pathOf(const std::string& asset) const { return pathIn(folder_, asset); }

void TextureCache::markMissing(const std::string& asset) {
    std::lock_guard lock(mutex_);
    missing_.insert(asset);
}

// Reads textures_ and missing_, so the caller must hold mutex_. An entry that is only a name
// counts as known too: its copies are in use.
bool TextureCache::toReadAhead(const std::string& asset) const {
    return isPlainAssetName(asset) && !textures_.count(asset) && !missing_.count(asset) && !readAhead_.holdsFor(asset);
}

// Returns once all pictures are read. The lock covers only the check of each name, never the
// decoding, so other threads wait little for it.
void TextureCache::warm(const std::vector<std::string>& named) {
    std::vector<std::string> assets;
    for (const std::string& a : named) assets.push_back(spoken_.of(a));
    auto read = [this, &assets] {
        for (const std::string& asset : assets) {
            {
                std::lock_guard lock(mutex_);
                if (!toReadAhead(asset)) continue;
            }
            readAhead_.put(asset, decodePicture(pathOf(asset)));
        }
    };
    onOwnThread(read);
}

// Takes over what readAll() returned. Pictures that the cache has come to know in the meantime are
// dropped.
void TextureCache::adoptRead(std::vector<ReadPicture> pictures) {
    const Uint32 screenFormat = drawnFormat();
    for (ReadPicture& r : pictures) {
        {
            std::lock_guard lock(mutex_);
            if (!toReadAhead(r.asset)) continue;
        }
        // A picture that failed is left for its first draw to report.
        if (!r.picture.surface) continue;
        // A key other than the name means a stretched copy, and an opaque one is keyed as being in
        // the screen's format. If that format has changed since the reading, the key would be
        // untrue, so the copy is dropped and the picture read when drawn.
        const bool inScreenFormat = r.key != r.asset && r.picture.opaque;
        if (inScreenFormat && r.picture.surface->format->format != screenFormat) continue;
        readAhead_.put(r.key, r.asset, std::move(r.picture));
    }
}

// Works from its arguments alone and touches none of the cache's fields; adoptRead() brings the
// result in. Names that are not plain are left out, and of a picture named twice only the first
// size is read.
std::vector<TextureCache::ReadPicture> TextureCache::readAll(const std::string& folder,
                                                             const std::vector<DrawnPicture>& pictures,
                                                             Uint32 screenFormat) {
    std::vector<DrawnPicture> plain;
    SpokenPictures spoken(folder);
    for (const DrawnPicture& named : pictures)
        if (DrawnPicture p{spoken.of(named.asset), named.width, named.height};
            isPlainAssetName(p.asset) &&
            std::none_of(plain.begin(), plain.end(), [&p](const DrawnPicture& q) { return q.asset == p.asset; }))
            plain.push_back(std::move(p));
    // One slot per picture, made beforehand: each task writes only to its own slot, so no lock is
    // needed and the order stays that of the names.
    std::vector<ReadPicture> out(plain.size());
    inParallel(plain.size(), [&](std::size_t i) {
        const DrawnPicture& p = plain[i];
        out[i].asset = p.asset;
        // A width or height below 1 means the drawn size is not known; the picture is then read
        // whole.
        if (p.width >= 1 && p.height >= 1) {
            auto [key, picture] = readForSize(folder, p.asset, p.width, p.height, true, screenFormat);
            out[i].key = std::move(key);
            out[i].picture = std::move(picture);
        } else {
            out[i].key = p.asset;
            out[i].picture = decodePicture(pathIn(folder, p.asset));
        }
    });
    return out;
}

// Replaces the pictures held for the last full screen with these. Without a stretched screen of
// known size they are held whole.
void TextureCache::holdFullScreen(const std::vector<std::string>& named) {
    std::vector<std::string> assets;
    for (const std::string& a : named) assets.push_back(spoken_.of(a));
    Screen screen;
    {
        std::lock_guard lock(mutex_);
        // A copy is taken so that the lock need not be held during the long reads.
        screen = screen_;
    }
    readAhead_.release(ReadAhead::Hold::Screen);
    // Read even when drawn now: its copy may well be gone by the time the screen comes again.
    auto read = [&] {
        for (const std::string& asset : assets) {
            if (!isPlainAssetName(asset)) continue;
            {
                std::lock_guard lock(mutex_);
                if (missing_.count(asset)) continue;
            }
            if (!screen.stretched || screen.width < 1 || screen.height < 1) {
                readAhead_.hold(asset, asset, decodePicture(pathOf(asset)), ReadAhead::Hold::Screen);
                continue;
            }
            // Read straight to the screen's size: the whole picture is never held.
            auto [key, picture] = readForSize(asset, screen.width, screen.height, true, screen.format);
            if (key != asset && readAhead_.contains(key)) continue;
            readAhead_.hold(key, asset, std::move(picture), ReadAhead::Hold::Screen);
        }
    };
    onOwnThread(read);
}

// Runs the reading on a fresh thread and waits for it, which is why callers may pass lambdas that
// refer to their local variables. If no thread can be started, the reading is done on the calling
// one.
void TextureCache::onOwnThread(const std::function<void()>& read) {
    try {
        std::thread reader([&read] {
            read();
            // SDL did not start this thread, so what SDL stored for it has to be freed by hand
            // before it ends.
            SDL_TLSCleanup();
        });
        reader.join();
    } catch (const std::system_error&) {
        read();
    }
}

// Asks the renderer for its format here and stores it, so that the reading threads find it in
// screen_ and need not ask the renderer themselves. Copies read ahead depend on these values.
void TextureCache::setScreen(int width, int height, bool stretched) {
    const Uint32 format = drawnFormat();
    std::lock_guard lock(mutex_);
    screen_ = {width, height, stretched, format};
}

void TextureCache::warmSprites(const Camera& camera, const std::vector<SpritePicture>& sprites) {
    readSprites(camera, spokenSprites(sprites), ReadAhead::Hold::None);
}

// The last scene's hold is released first, so its pictures do not pile up with the new ones.
void TextureCache::holdSprites(const Camera& camera, const std::vector<SpritePicture>& sprites) {
    readAhead_.release(ReadAhead::Hold::Scene);
    // Held for the whole scene: a picture of no known size only when small.
    std::vector<SpritePicture> held;
    for (const SpritePicture& s : spokenSprites(sprites)) {
        const bool sized = s.size.x != 0 && s.size.y != 0;
        if (isPlainAssetName(s.asset) && (sized || pngPixels(pathOf(s.asset)) <= kMostUnsizedHeld)) held.push_back(s);
    }
    readSprites(camera, held, ReadAhead::Hold::Scene);
}

// Reads ahead what the coming scenes may show first: sprites that cover the screen, at their drawn
// size, and the scenes' named pictures, whole if small. It first collects both lists, then renews
// the holds on what is there already, and only then reads the rest.
void TextureCache::holdBackdrops(const std::vector<SceneSprites>& scenes) {
    Screen screen;
    {
        std::lock_guard lock(mutex_);
        screen = screen_;
    }
    struct Backdrop {
        std::string asset;
        int width, height;
    };
    std::vector<Backdrop> backdrops;
    if (screen.stretched && screen.width >= 1 && screen.height >= 1)
        for (const SceneSprites& scene : scenes) {
            const ViewTransform view(scene.camera, screen.width, screen.height);
            if (!view.valid()) continue;
            for (const SpritePicture& s : scene.sprites) {
                // Sizes count by their magnitude. At 100 pixels per unit a 16 by 9 sprite is 1600
                // by 900 and covers a 1280 by 720 screen; it qualifies if kMostStretched is at
                // least 1.25.
                const float shownW = std::fabs(s.size.x) * view.pixelsPerUnit(),
                            shownH = std::fabs(s.size.y) * view.pixelsPerUnit();
                const bool untinted = s.tint.r == 255 && s.tint.g == 255 && s.tint.b == 255 && s.tint.a == 255;
                if (!untinted || !isPlainAssetName(s.asset) || shownW < screen.width || shownH < screen.height ||
                    shownW > kMostStretched * screen.width || shownH > kMostStretched * screen.height)
                    continue;
                // Fractions are cut off as in readSprites(), so both arrive at the same key for
                // the same sprite.
                const Backdrop b{spoken_.of(s.asset), static_cast<int>(shownW), static_cast<int>(shownH)};
                // The same picture at another size is a backdrop of its own, since each size has
                // its own key.
                if (std::none_of(backdrops.begin(), backdrops.end(), [&b](const Backdrop& o) {
                        return o.asset == b.asset && o.width == b.width && o.height == b.height;
                    }))
                    backdrops.push_back(b);
            }
        }
    std::vector<std::string> small;
    for (const SceneSprites& scene : scenes)
        for (const std::string& named : scene.pictures)
            if (const std::string asset = spoken_.of(named); isPlainAssetName(asset) && std::find(small.begin(), small.end(), asset) == small.end())
                small.push_back(asset);
    // Those held already stay held. The rest of the last call's expire when no scene may come
    // next (a scene on its way may still take them), and go now when others replace them (a
    // page turned): a player turning pages keeps only the open page's.
    const std::vector<std::string> released = readAhead_.release(ReadAhead::Hold::Ahead);
    // Filled before the thread starts and only read there, so these flags need no lock.
    std::vector<bool> smallHeld(small.size());
    for (std::size_t i = 0; i < small.size(); ++i) smallHeld[i] = readAhead_.holdAgain(small[i], ReadAhead::Hold::Ahead);
    std::vector<bool> held(backdrops.size());
    for (std::size_t i = 0; i < backdrops.size(); ++i) {
        const Backdrop& b = backdrops[i];
        // A backdrop may be waiting in either form: stretched, or as read when the screen needs
        // more pixels than the picture has.
        held[i] = readAhead_.holdAgain(StretchedCopies::keyOf(b.asset, b.width, b.height, true), ReadAhead::Hold::Ahead) ||
                  readAhead_.holdAgain(b.asset, ReadAhead::Hold::Ahead);
    }
    if (!scenes.empty()) readAhead_.dropUnheld(released);
    onOwnThread([&] {
        for (std::size_t i = 0; i < backdrops.size(); ++i) {
            const Backdrop& b = backdrops[i];
            {
                std::lock_guard lock(mutex_);
                if (held[i] || !toReadAhead(b.asset)) continue;
            }
            // A screen larger than the picture holds it as read, the smaller of the two.
            const long long pixels = pngPixels(pathOf(b.asset));
            // A 1920 by 1080 backdrop has 2,073,600 pixels; from a 1280 by 720 picture of 921,600
            // it is cheaper to hold the picture. The cast keeps the product from overflowing an
            // int.
            if (static_cast<long long>(b.width) * b.height > pixels) {
                DecodedPicture whole = decodePicture(pathOf(b.asset));
                // A failure is left for the first draw to report.
                if (whole.surface) readAhead_.hold(b.asset, b.asset, std::move(whole), ReadAhead::Hold::Ahead);
                continue;
            }
            auto [key, picture] = readForSize(b.asset, b.width, b.height, true, screen.format);
            if (picture.surface) readAhead_.hold(key, b.asset, std::move(picture), ReadAhead::Hold::Ahead);
        }
        for (std::size_t i = 0; i < small.size(); ++i) {
            {
                std::lock_guard lock(mutex_);
                if (smallHeld[i] || !toReadAhead(small[i])) continue;
            }
            const long long pixels = pngPixels(pathOf(small[i]));
            // The file is measured before it is decoded, so a large picture costs no memory here.
            // A count below 1 is no usable size.
            if (pixels < 1 || pixels > kMostUnsizedHeld) continue;
            DecodedPicture whole = decodePicture(pathOf(small[i]));
            if (whole.surface) readAhead_.hold(small[i], small[i], std::move(whole), ReadAhead::Hold::Ahead);
        }
    });
}

// Drops the released pictures at once instead of leaving them to expire, as holdBackdrops() does
// with an empty list.
void TextureCache::letGoOfBackdrops() { readAhead_.dropUnheld(readAhead_.release(ReadAhead::Hold::Ahead)); }

// Reads each sprite's picture at the sizes the camera shows it. A picture drawn at a single size
// is read straight to it; one drawn at several is decoded once and stretched for each. The group
// decides whether results are merely put aside or held until that group is released.
void TextureCache::readSprites(const Camera& camera, const std::vector<SpritePicture>& sprites, ReadAhead::Hold group) {
    auto keep = [this, group](const std::string& key, const std::string& asset, DecodedPicture picture) {
        if (group == ReadAhead::Hold::None)
            readAhead_.put(key, asset, std::move(picture));
        else
            readAhead_.hold(key, asset, std::move(picture), group);
    };
    Screen screen;
    {
        std::lock_guard lock(mutex_);
        screen = screen_;
    }
    const ViewTransform view(camera, screen.width, screen.height);
    // Without a valid view no drawn size can be worked out, so the pictures are read whole.
    if (!screen.stretched || screen.width < 1 || screen.height < 1 || !view.valid()) {
        std::vector<std::string> assets;
        for (const SpritePicture& s : sprites) assets.push_back(s.asset);
        if (group == ReadAhead::Hold::None) {
            warm(assets);
            return;
        }
        onOwnThread([&] {
            for (const std::string& asset : assets) {
                {
                    std::lock_guard lock(mutex_);
                    if (!toReadAhead(asset)) continue;
                }
                keep(asset, asset, decodePicture(pathOf(asset)));
            }
        });
        return;
    }
    // The sizes each picture is drawn at, as the renderer places sprites.
    const float ppu = view.pixelsPerUnit();
    std::vector<std::string> order;
    // One task per picture, however many sprites show it, so no file is decoded twice at the same
    // time. The pointers refer to the caller's list, which lasts because the reading is waited
    // for.
    std::unordered_map<std::string, std::vector<const SpritePicture*>> byAsset;
    for (const SpritePicture& s : sprites) {
        auto& sizes = byAsset[s.asset];
        if (sizes.empty()) order.push_back(s.asset);
        sizes.push_back(&s);
    }
    auto readOne = [&](std::size_t i) {
        const std::string& asset = order[i];
        bool fresh = false;
        {
            std::lock_guard lock(mutex_);
            fresh = toReadAhead(asset);
        }
        const std::vector<const SpritePicture*>& drawn = byAsset.find(asset)->second;
        // Drawn at one size only, when fresh: read straight to that size.
        if (fresh && std::all_of(drawn.begin(), drawn.end(), [&](const SpritePicture* s) {
                return s->size.x == drawn[0]->size.x && s->size.y == drawn[0]->size.y && s->tint == drawn[0]->tint;
            })) {
            const float shownW = std::fabs(drawn[0]->size.x) * ppu, shownH = std::fabs(drawn[0]->size.y) * ppu;
            const int w = static_cast<int>(shownW), h = static_cast<int>(shownH);
            // Sprites far larger than the screen get no copy, which would take up memory mostly
            // for parts out of view; they are drawn from the picture itself.
            if (shownW <= kMostStretched * screen.width && shownH <= kMostStretched * screen.height && w >= 1 && h >= 1) {
                const Color tint = drawn[0]->tint;
                const bool untinted = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
                auto [key, picture] = readForSize(asset, w, h, untinted, screen.format);
                keep(key, asset, std::move(picture));
                return;
            }
        }
        DecodedPicture whole;
        // A backdrop held as read while the scene before showed is stretched here, not at its draw.
        if (!fresh && (group != ReadAhead::Hold::None || !readAhead_.take(asset, whole))) return;
        if (fresh) whole = decodePicture(pathOf(asset));
        bool keepWhole = !whole.surface;  // a failure stays for the first draw to report
        // Each sprite either finds or gets a copy of its size, or asks for the whole picture to be
        // kept. A 200 by 100 picture shown at 200 by 100 needs no copy.
        for (const SpritePicture* s : byAsset.find(asset)->second) {
            if (!whole.surface) break;
            const float shownW = std::fabs(s->size.x) * ppu, shownH = std::fabs(s->size.y) * ppu;
            const int w = static_cast<int>(shownW), h = static_cast<int>(shownH);
            if (!(shownW <= kMostStretched * screen.width && shownH <= kMostStretched * screen.height) || w < 1 ||
                h < 1 || (w == whole.surface->w && h == whole.surface->h)) {
                keepWhole = true;  // drawn from the picture itself
                continue;
            }
            const bool untinted = s->tint.r == 255 && s->tint.g == 255 && s->tint.b == 255 && s->tint.a == 255;
            const bool screenFormat = untinted && whole.opaque;
            const std::string key = StretchedCopies::keyOf(asset, w, h, screenFormat);
            // Sprites of equal size and format share a key, so the second finds the first one's
            // copy.
            if (readAhead_.contains(key)) continue;
            DecodedPicture stretched;
            stretched.surface = StretchedCopies::stretch(
                *whole.surface, w, h, screenFormat ? screen.format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
            if (!stretched.surface) {
                keepWhole = true;
                continue;
            }
            // The visible part was found in the full picture and has to be scaled along with it.
            stretched.visible = StretchedCopies::boundsOf(whole.visible, whole.surface->w, whole.surface->h, w, h);
            stretched.opaque = whole.opaque;
            keep(key, asset, std::move(stretched));
        }
        // The full pixels are stored only if some sprite is drawn from them or there is a failure
        // to report; otherwise they are freed here.
        if (keepWhole) keep(asset, asset, std::move(whole));
    };
    onOwnThread([&] { inParallel(order.size(), readOne); });
}

// The key returned tells what was read: the asset's own name for an unstretched or failed picture,
// a copy's key otherwise. Opacity is known only after reading, so the key is made last, by the
// same rule scaledSpoken() uses to look it up.
std::pair<std::string, DecodedPicture> TextureCache::readForSize(const std::string& folder, const std::string& asset,
                                                                 int width, int height, bool untinted,
                                                                 Uint32 screenFormat) {
    StretchedCopies::Read r = StretchedCopies::read(pathIn(folder, asset), width, height,
                                                    untinted ? screenFormat : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
    if (!r.stretched) return {asset, std::move(r.picture)};
    return {StretchedCopies::keyOf(asset, width, height, untinted && r.picture.opaque), std::move(r.picture)};
}

// Pixels read ahead are taken out of readAhead_, so they are used once and the caller owns them.
DecodedPicture TextureCache::read(const std::string& asset) {
    DecodedPicture d;
    if (!readAhead_.take(asset, d)) d = decodePicture(pathOf(asset));
    return d;
}

// Enters a picture just read, or records its failure. As missing_ is checked before loading, a
// failure is logged once until forgetMissing(). No entry with pixels or a texture may exist for
// the name, or its bytes would stay counted twice.
TextureCache::Entry* TextureCache::remember(const std::string& asset, DecodedPicture picture) {
    if (!isPlainAssetName(asset)) {
        markMissing(asset);
        log_.write("asset name \"" + asset + "\" is not a plain name (letters, digits, _ and -); drawing a placeholder");
        return nullptr;
    }
    if (!picture.surface) {
        markMissing(asset);
        log_.write("missing asset " + pathOf(asset) + " (" + picture.error + "); drawing a placeholder");
        return nullptr;
    }
    const bool opaque = picture.opaque;
    // Counted before the surface is moved out of the picture below.
    const std::size_t bytes = picture.bytes();
    textureBytes_ += bytes;
    std::lock_guard lock(mutex_);
    Entry& e = textures_[asset];
    e = Entry{nullptr, std::move(picture.surface), frame_, opaque, picture.visible, frame_, false, bytes};
    return &e;
}

// Turns an entry's pixels into its texture. On failure the entry is erased and the name marked
// missing, so the caller's reference is dead once this returns false.
bool TextureCache::makeTexture(const std::string& asset, Entry& e) {
    SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer_, e.pixels.get()));
    if (!texture) {
        log_.write("missing asset " + pathOf(asset) + " (" + SDL_GetError() + "); drawing a placeholder");
        {
            std::lock_guard lock(mutex_);
            missing_.insert(asset);
        }
        // Has to come before the erase, which destroys e and with it the number to subtract.
        textureBytes_ -= e.bytes;
        std::lock_guard lock(mutex_);
        textures_.erase(asset);
        return false;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Pictures are stretched over rectangles of any size; nearest-pixel scaling would shimmer.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    const std::size_t bytes =
        static_cast<std::size_t>(e.pixels->w) * static_cast<std::size_t>(e.pixels->h) * kBytesPerPixel;
    // The decoded size is swapped for the texture's: a 100 by 50 picture now counts 20,000 bytes.
    // The dimensions had to be read while e.pixels was still there, as the next step gives it
    // away.
    textureBytes_ = textureBytes_ - e.bytes + bytes;
    e.bytes = bytes;
    disposal_.dispose(std::move(e.pixels));
    e.texture = std::move(texture);
    return true;
}

SDL_Texture* TextureCache::load(const std::string& asset) {
    if (!isPlainAssetName(asset)) {
        // With an empty picture remember() only logs and marks the name, so no file is opened for
        // a name that is not plain.
        remember(asset, {});
        return nullptr;
    }
    Entry* e = remember(asset, read(asset));
    if (!e || !makeTexture(asset, *e)) return nullptr;
    return e->texture.get();
}

// Decodes the new pictures of a frame side by side before they are drawn, leaving the results in
// readAhead_ for scaled() and get() to turn into textures. With fewer than two it does nothing and
// the draw reads the picture itself.
void TextureCache::prefetch(const std::vector<Wanted>& named) {
    std::vector<std::string> names;
    names.reserve(named.size());
    // The mapped names live in this vector, and the copied requests point into it; it must not
    // grow once the addresses are taken.
    for (const Wanted& w : named) names.push_back(spoken_.of(*w.asset));
    std::vector<Wanted> wanted = named;
    for (std::size_t i = 0; i < wanted.size(); ++i) wanted[i].asset = &names[i];
    toDecode_.clear();
    Screen screen;
    {
        std::lock_guard lock(mutex_);
        screen = screen_;
        for (const Wanted& w : wanted)
            if (toReadAhead(*w.asset) && std::find(toDecode_.begin(), toDecode_.end(), *w.asset) == toDecode_.end())
                toDecode_.push_back(*w.asset);
    }
    if (toDecode_.size() < kMinParallelDecodes) return;
    auto readOne = [&](std::size_t i) {
        const std::string& asset = toDecode_[i];
        // Drawn at one size only (a page's picture, its tiles): read straight to that size.
        const Wanted* only = nullptr;
        bool oneSize = true;
        for (const Wanted& w : wanted) {
            if (*w.asset != asset) continue;
            if (!only) only = &w;
            else if (w.width != only->width || w.height != only->height || w.untinted != only->untinted) oneSize = false;
        }
        if (oneSize && only && only->width >= 1 && only->height >= 1) {
            auto [key, picture] = readForSize(asset, only->width, only->height, only->untinted, screen.format);
            readAhead_.put(key, asset, std::move(picture));
            return;
        }
        DecodedPicture whole = decodePicture(pathOf(asset));
        bool keepWhole = !whole.surface;  // a failure stays for the first draw to report
        for (const Wanted& w : wanted) {
            if (!whole.surface) break;
            if (*w.asset != asset) continue;
            // An unknown size, or the picture's own, is drawn without a copy, so the whole picture
            // has to be there.
            if (w.width < 1 || w.height < 1 || (w.width == whole.surface->w && w.height == whole.surface->h)) {
                keepWhole = true;  // drawn from the picture itself
                continue;
            }
            // As scaled() keys and makes the copy it would stretch itself.
            const bool screenFormat = w.untinted && whole.opaque;
            const std::string key = StretchedCopies::keyOf(asset, w.width, w.height, screenFormat);
            if (readAhead_.contains(key)) continue;
            DecodedPicture stretched;
            stretched.surface = StretchedCopies::stretch(
                *whole.surface, w.width, w.height, screenFormat ? screen.format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888));
            if (!stretched.surface) {
                keepWhole = true;
                continue;
            }
            stretched.visible = StretchedCopies::boundsOf(whole.visible, whole.surface->w, whole.surface->h, w.width, w.height);
            stretched.opaque = whole.opaque;
            readAhead_.put(key, asset, std::move(stretched));
        }
        if (keepWhole) readAhead_.put(asset, std::move(whole));
    };
    inParallel(toDecode_.size(), readOne);
}

TextureCache::Sized TextureCache::scaled(const std::string& asset, int width, int height, bool untinted) {
    return scaledSpoken(spoken_.of(asset), width, height, untinted);
}

// Tries the cheapest way first: a copy already kept, then one stretched ahead, then reading the
// file, then stretching from the picture held. If no copy can be made, the whole picture is
// returned. The last value of the result is true when the texture has exactly the size asked for.
TextureCache::Sized TextureCache::scaledSpoken(const std::string& asset, int width, int height, bool untinted) {
    // The key needs the picture loaded to know its format; the lookup of a kept copy must not.
    auto known = textures_.find(asset);
    // A picture not yet known counts as not opaque here, which may give the wrong key; the lookup
    // is repeated below once its format is known.
    const bool screenFormat = untinted && known != textures_.end() && known->second.opaque;
    const std::string key = StretchedCopies::keyOf(asset, width, height, screenFormat);
    if (const StretchedCopies::Copy* kept = copies_.find(key, frame_)) {
        // Using the copy keeps its source from being evicted as old, but leaves lastDirect alone,
        // so endFrame() can still free a source that is no longer drawn itself.
        if (known != textures_.end()) known->second.lastUsed = frame_;
        return {kept->texture.get(), kept->visible, true};
    }
    if (known == textures_.end() || (!known->second.texture && !known->second.pixels)) {
        if (missing_.count(asset)) return {};
        // Stretched ahead on the loading thread: only the texture to make.
        DecodedPicture ahead;
        // The untinted form is tried first. Only one of the two is taken out, as the second is not
        // asked for when the first is found.
        if ((untinted && readAhead_.take(StretchedCopies::keyOf(asset, width, height, true), ahead)) ||
            readAhead_.take(StretchedCopies::keyOf(asset, width, height, false), ahead)) {
            {
                std::lock_guard lock(mutex_);
                // An entry without pixels and with 0 bytes records that the picture is opaque, so
                // the next call builds the same key and finds the copy.
                textures_[asset] = Entry{nullptr, nullptr, frame_, ahead.opaque, {}, frame_, true, 0};
            }
            const std::string aheadKey = StretchedCopies::keyOf(asset, width, height, untinted && ahead.opaque);
            makeRoom(ahead.bytes());
            if (const StretchedCopies::Copy* made =
                    copies_.adopt(renderer_, asset, aheadKey, *ahead.surface, ahead.visible, frame_))
                return {made->texture.get(), made->visible, true};
            known = textures_.find(asset);
        }
        // Read afresh. A large picture (a full-screen panel) straight to this size, never whole
        // in memory; a small one whole, its copy stretched from the pixels read, so the other
        // sizes it is drawn at in the next frames are stretched without reading it again.
        if (known != textures_.end()) {
            // What is left here is an entry with no pixels, perhaps from a copy that could not be
            // adopted. It goes before the picture is entered again.
            std::lock_guard lock(mutex_);
            textures_.erase(known);
        }
        DecodedPicture whole;
        bool readWhole = false;
        // Anything waiting in readAhead_ is used instead of the file, even for a large picture.
        if (isPlainAssetName(asset) && !readAhead_.holdsFor(asset) && pngPixels(pathOf(asset)) > kMostUnsizedHeld) {
            auto [readKey, got] = readForSize(asset, width, height, untinted, drawnFormat());
            if (readKey == asset) {
                whole = std::move(got);  // its own size, or it cannot be stretched or read
                readWhole = true;
            } else {
                {
                    std::lock_guard lock(mutex_);
                    textures_[asset] = Entry{nullptr, nullptr, frame_, got.opaque, {}, frame_, true, 0};
                }
                makeRoom(got.bytes());
                if (const StretchedCopies::Copy* made =
                        copies_.adopt(renderer_, asset, readKey, *got.surface, got.visible, frame_))
                    return {made->texture.get(), made->visible, true};
                // The copy could not become a texture. Its entry is taken back, and the picture is
                // read whole below.
                std::lock_guard lock(mutex_);
                textures_.erase(asset);
            }
        }
        if (!readWhole) whole = isPlainAssetName(asset) ? read(asset) : DecodedPicture{};
        if (!remember(asset, std::move(whole))) return {};
        known = textures_.find(asset);
    }
    Entry& own = known->second;
    // Must be stamped before makeRoom() is called: eviction passes over what was used in this
    // frame, and would otherwise be free to drop the source about to be stretched.
    own.lastUsed = frame_;
    // Calls itself at most once more: with the entry now known as opaque, screenFormat is true in
    // the second call.
    if (untinted && own.opaque && !screenFormat) return scaledSpoken(asset, width, height, untinted);  // its format known now
    int w = 0, h = 0;
    if (own.pixels) {
        w = own.pixels->w;
        h = own.pixels->h;
    } else if (SDL_QueryTexture(own.texture.get(), nullptr, nullptr, &w, &h) != 0) {
        return {own.texture.get(), {0, 0, w, h}};
    }
    if (width < 1 || height < 1 || (w == width && h == height)) {
        // Makes the texture if there are only pixels so far. On failure the entry is gone, so own
        // must not be used afterwards; on success it is looked up again.
        SDL_Texture* whole = getSpoken(asset);
        if (!whole) return {};
        const Entry& e = textures_.find(asset)->second;
        return {whole, w == width && h == height ? e.visible : SDL_Rect{0, 0, w, h}, w == width && h == height};
    }
    // A copy in the format of the pixels it is drawn onto is copied straight, not converted
    // pixel by pixel: an X11 window has no alpha, the off-screen frame has.
    const Uint32 format = screenFormat ? drawnFormat() : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    // Room is made before the copy exists, so the total stays within the budget where it can: 640
    // by 360 asks for 921,600 bytes.
    makeRoom(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * kBytesPerPixel);
    const StretchedCopies::Copy* made =
        own.pixels ? copies_.makeFromPixels(renderer_, asset, key, *own.pixels, own.visible, width, height, format, frame_)
                   : copies_.make(renderer_, asset, key, own.texture.get(), own.visible, width, height, format, frame_);
    if (!made) {
        SDL_Texture* whole = getSpoken(asset);
        return whole ? Sized{whole, {0, 0, w, h}} : Sized{};
    }
    // Marks the source as replaceable by its copies; the count of kKeepSourceFrames starts at this
    // frame, so other sizes can still be made from it for a while.
    own.copied = true;
    own.lastDirect = frame_;
    return {made->texture.get(), made->visible, true};
}

// The format drawn onto: the render target's if one is set, else the window's. If neither can be
// found out, the starting value stands. Uses the renderer, so the reading threads are given the
// stored value instead.
Uint32 TextureCache::drawnFormat() const {
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (SDL_Texture* target = SDL_GetRenderTarget(renderer_)) {
        SDL_QueryTexture(target, &format, nullptr, nullptr, nullptr);
    } else if (SDL_Window* window = SDL_RenderGetWindow(renderer_)) {
        const Uint32 own = SDL_GetWindowPixelFormat(window);
        if (own != SDL_PIXELFORMAT_UNKNOWN) format = own;
    }
    // Only formats the renderer takes for textures as they are; anything else as before.
    return format == SDL_PIXELFORMAT_RGB888 ? format : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
}

// False also for a picture not loaded yet, so false does not prove that it has transparent parts.
bool TextureCache::opaque(const std::string& named) const {
    auto it = textures_.find(spoken_.of(named));
    return it != textures_.end() && it->second.opaque;
}

// Frees the memory but leaves the entry, whose opacity is still needed to find its copies. With
// bytes set to 0 a second call subtracts nothing.
void TextureCache::dropTexture(Entry& e) {
    textureBytes_ -= e.bytes;
    e.bytes = 0;
    e.texture.reset();
    disposal_.dispose(std::move(e.pixels));
}

// Frees one thing, a picture or a copy, whichever was used longest ago; at equal age the picture
// goes. In frame 9, a copy last used in frame 5 goes before a picture of frame 7. False means
// nothing is left to free, which ends the callers' loops.
bool TextureCache::evictOldest() {
    // Everything drawn in the frame now ending has lastUsed == frame_ and stays.
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if ((it->second.texture || it->second.pixels) && it->second.lastUsed < frame_ &&
            (oldest == textures_.end() || it->second.lastUsed < oldest->second.lastUsed))
            oldest = it;
    std::string copyKey;
    const StretchedCopies::Copy* copy = copies_.oldestBefore(frame_, copyKey);
    if (copy && (oldest == textures_.end() || copy->lastUsed < oldest->second.lastUsed)) {
        copies_.erase(copyKey);
        return true;
    }
    if (oldest == textures_.end()) return false;
    dropTexture(oldest->second);
    return true;
}

// Stops when nothing older than this frame is left, even if the budget is still exceeded: what is
// being drawn takes precedence over the limit.
void TextureCache::makeRoom(std::size_t bytes) {
    while (this->bytes() + bytes > budget_ && evictOldest()) {
    }
}

void TextureCache::endFrame() {
    readAhead_.expire();
    // Frees sources drawn only through copies for kKeepSourceFrames frames. dropTexture() erases
    // no entry, so the loop may go on over the map.
    for (auto& [name, e] : textures_)
        if ((e.texture || e.pixels) && e.copied && frame_ - e.lastDirect >= kKeepSourceFrames) dropTexture(e);
    while (bytes() > budget_ && evictOldest()) {
    }
    {
        // A picture with neither its texture nor a copy left is only a name: forget it, so it
        // is read afresh, format and all, when next drawn.
        std::lock_guard lock(mutex_);
        std::erase_if(textures_, [this](const auto& kv) {
            return !kv.second.texture && !kv.second.pixels && !copies_.holdsAny(kv.first);
        });
    }
    // Comes last, because the steps above compare stamps with the frame that is ending.
    ++frame_;
}

// Carries the last frame's stamps over, so pictures still on the screen are not evicted for not
// being drawn again. lastDirect is not moved, so sources replaced by copies go on ageing.
void TextureCache::endUndrawnFrame() {
    if (frame_ > 0) {
        for (auto& [name, e] : textures_)
            if (e.lastUsed == frame_ - 1) e.lastUsed = frame_;
        copies_.touchUsedIn(frame_ - 1, frame_);
    }
    endFrame();
}

// Lets failed names be tried again at their next draw, for when files may have been added; a new
// failure is logged again.
void TextureCache::forgetMissing() {
    {
        std::lock_guard lock(mutex_);
        missing_.clear();
    }
    spoken_.lookAgain();
}

// Frees pictures and copies together and sets the count to match. readAhead_ and missing_ stay as
// they are, so pixels read ahead can still be turned into textures afterwards.
void TextureCache::clear() {
    copies_.clear();
    std::lock_guard lock(mutex_);
    textures_.clear();
    textureBytes_ = 0;
}

}  // namespace smile

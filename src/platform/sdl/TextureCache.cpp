#include "platform/sdl/TextureCache.hpp"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/sdl/AssetDir.hpp"

namespace smile {

namespace {

constexpr const char* kAssetExtension = ".png";
// One new picture is decoded where it is drawn; helper threads pay off from two.
constexpr std::size_t kMinParallelDecodes = 2;
constexpr std::size_t kBytesPerPixel = 4;

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string folder, Log& log)
    : renderer_(renderer), folder_(std::move(folder)), log_(log) {
    // SDL_image starts its PNG reader on first use; started here, on the drawing thread, the
    // decoding and loading threads never race to start it.
    IMG_Init(IMG_INIT_PNG);
}

SDL_Texture* TextureCache::get(const std::string& asset) {
    if (auto it = textures_.find(asset); it != textures_.end()) {
        if (!it->second.texture) {
            // Freed while only its copies were drawn: read again, as a new picture.
            {
                std::lock_guard lock(mutex_);
                textures_.erase(it);
            }
            return load(asset);
        }
        it->second.lastUsed = it->second.lastDirect = frame_;
        return it->second.texture.get();
    }
    if (missing_.count(asset)) return nullptr;
    return load(asset);
}

std::size_t TextureCache::residentCount() const {
    return static_cast<std::size_t>(
        std::count_if(textures_.begin(), textures_.end(), [](const auto& kv) { return kv.second.texture != nullptr; }));
}

std::string TextureCache::pathOf(const std::string& asset) const { return folder_ + "/" + asset + kAssetExtension; }

void TextureCache::markMissing(const std::string& asset) {
    std::lock_guard lock(mutex_);
    missing_.insert(asset);
}

bool TextureCache::toReadAhead(const std::string& asset) const {
    return isPlainAssetName(asset) && !textures_.count(asset) && !missing_.count(asset) && !readAhead_.contains(asset);
}

void TextureCache::warm(const std::vector<std::string>& assets) {
    auto read = [this, &assets] {
        for (const std::string& asset : assets) {
            {
                std::lock_guard lock(mutex_);
                if (!toReadAhead(asset)) continue;
            }
            readAhead_.put(asset, decodePicture(pathOf(asset)));
        }
    };
    // On a thread of its own, so what SDL keeps per thread for a failed decode is freed with it
    // whatever thread asked.
    try {
        std::thread reader([&read] {
            read();
            SDL_TLSCleanup();
        });
        reader.join();
    } catch (const std::system_error&) {
        read();
    }
}

SDL_Texture* TextureCache::load(const std::string& asset) {
    if (!isPlainAssetName(asset)) {
        markMissing(asset);
        log_.write("asset name \"" + asset + "\" is not a plain name (letters, digits, _ and -); drawing a placeholder");
        return nullptr;
    }
    const std::string path = pathOf(asset);
    DecodedPicture d;
    if (!readAhead_.take(asset, d)) d = decodePicture(path);
    SdlPtr<SDL_Texture> texture;
    if (d.surface) texture.reset(SDL_CreateTextureFromSurface(renderer_, d.surface.get()));
    if (!texture) {
        markMissing(asset);
        log_.write("missing asset " + path + " (" + (d.surface ? std::string(SDL_GetError()) : d.error) +
                   "); drawing a placeholder");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Pictures are stretched over rectangles of any size; nearest-pixel scaling would shimmer.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SDL_Texture* raw = texture.get();
    const std::size_t bytes =
        static_cast<std::size_t>(d.surface->w) * static_cast<std::size_t>(d.surface->h) * kBytesPerPixel;
    textureBytes_ += bytes;
    std::lock_guard lock(mutex_);
    textures_[asset] = {std::move(texture), frame_, !SDL_ISPIXELFORMAT_ALPHA(d.surface->format->format), d.visible,
                        frame_, false, bytes};
    return raw;
}

void TextureCache::prefetch(const std::vector<const std::string*>& assets) {
    toDecode_.clear();
    {
        std::lock_guard lock(mutex_);
        for (const std::string* a : assets)
            if (toReadAhead(*a) && std::find(toDecode_.begin(), toDecode_.end(), *a) == toDecode_.end())
                toDecode_.push_back(*a);
    }
    if (toDecode_.size() < kMinParallelDecodes) return;
    std::vector<std::string> paths;
    for (const std::string& a : toDecode_) paths.push_back(pathOf(a));
    std::vector<DecodedPicture> results = decodePictures(paths);
    for (std::size_t i = 0; i < toDecode_.size(); ++i) readAhead_.put(toDecode_[i], std::move(results[i]));
}

TextureCache::Sized TextureCache::scaled(const std::string& asset, int width, int height, bool untinted) {
    // The key needs the picture loaded to know its format; the lookup of a kept copy must not.
    const auto known = textures_.find(asset);
    const bool screenFormat = untinted && known != textures_.end() && known->second.opaque;
    const std::string key = StretchedCopies::keyOf(asset, width, height, screenFormat);
    if (const StretchedCopies::Copy* kept = copies_.find(key, frame_)) {
        if (known != textures_.end()) known->second.lastUsed = frame_;
        return {kept->texture.get(), kept->visible, true};
    }
    SDL_Texture* source = get(asset);
    if (!source) return {};
    Entry& own = textures_.find(asset)->second;
    if (untinted && own.opaque && !screenFormat) return scaled(asset, width, height, untinted);  // loaded just now
    int w = 0, h = 0;
    if (width < 1 || height < 1 || SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0) return {source, {0, 0, w, h}};
    if (w == width && h == height) return {source, own.visible, true};
    // A copy in the format of the pixels it is drawn onto is copied straight, not converted
    // pixel by pixel: an X11 window has no alpha, the off-screen frame has.
    const Uint32 format = screenFormat ? drawnFormat() : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    const StretchedCopies::Copy* made =
        copies_.make(renderer_, asset, key, source, own.visible, width, height, format, frame_);
    if (!made) return {source, {0, 0, w, h}};
    own.copied = true;
    return {made->texture.get(), made->visible, true};
}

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

bool TextureCache::opaque(const std::string& asset) const {
    auto it = textures_.find(asset);
    return it != textures_.end() && it->second.opaque;
}

void TextureCache::dropTexture(Entry& e) {
    textureBytes_ -= e.bytes;
    e.bytes = 0;
    e.texture.reset();
}

bool TextureCache::evictOldest() {
    // Everything drawn in the frame now ending has lastUsed == frame_ and stays.
    auto oldest = textures_.end();
    for (auto it = textures_.begin(); it != textures_.end(); ++it)
        if (it->second.texture && it->second.lastUsed < frame_ &&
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

void TextureCache::endFrame() {
    readAhead_.expire();
    for (auto& [name, e] : textures_)
        if (e.texture && e.copied && frame_ - e.lastDirect >= kKeepSourceFrames) dropTexture(e);
    while (bytes() > budget_ && evictOldest()) {
    }
    {
        // A picture with neither its texture nor a copy left is only a name: forget it, so it
        // is read afresh, format and all, when next drawn.
        std::lock_guard lock(mutex_);
        std::erase_if(textures_, [this](const auto& kv) {
            return !kv.second.texture && !copies_.holdsAny(kv.first);
        });
    }
    ++frame_;
}

void TextureCache::clear() {
    copies_.clear();
    std::lock_guard lock(mutex_);
    textures_.clear();
    textureBytes_ = 0;
}

}  // namespace smile

#include "platform/sdl/TextureCache.hpp"

#include <SDL2/SDL_image.h>

#include <utility>

#include "platform/sdl/AssetDir.hpp"

namespace smile {

namespace {

constexpr const char* kAssetExtension = ".png";

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer, std::string folder, Log& log)
    : renderer_(renderer), folder_(std::move(folder)), log_(log) {}

SDL_Texture* TextureCache::get(const std::string& asset) {
    if (auto it = textures_.find(asset); it != textures_.end()) {
        it->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    if (missing_.count(asset)) return nullptr;
    return load(asset);
}

SDL_Texture* TextureCache::load(const std::string& asset) {
    if (!isPlainAssetName(asset)) {
        missing_.insert(asset);
        log_.write("asset name \"" + asset + "\" is not a plain name (letters, digits, _ and -); drawing a placeholder");
        return nullptr;
    }
    const std::string path = folder_ + "/" + asset + kAssetExtension;
    SdlPtr<SDL_Surface> surface(IMG_Load(path.c_str()));
    SdlPtr<SDL_Texture> texture;
    if (surface) texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        missing_.insert(asset);
        log_.write("missing asset " + path + " (" + SDL_GetError() + "); drawing a placeholder");
        return nullptr;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Pictures are stretched over rectangles of any size; nearest-pixel scaling would shimmer.
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    SDL_Texture* raw = texture.get();
    textures_[asset] = {std::move(texture), frame_, !SDL_ISPIXELFORMAT_ALPHA(surface->format->format)};
    return raw;
}

SDL_Texture* TextureCache::scaled(const std::string& asset, int width, int height) {
    // Asset names are plain, so '@' cannot run a name into its size.
    const std::string key = asset + '@' + std::to_string(width) + 'x' + std::to_string(height);
    if (auto it = scaled_.find(key); it != scaled_.end()) {
        it->second.lastUsed = frame_;
        if (auto source = textures_.find(asset); source != textures_.end()) source->second.lastUsed = frame_;
        return it->second.texture.get();
    }
    SDL_Texture* source = get(asset);
    int w = 0, h = 0;
    if (!source || width < 1 || height < 1 || SDL_QueryTexture(source, nullptr, nullptr, &w, &h) != 0 ||
        (w == width && h == height))
        return source;
    SdlPtr<SDL_Texture> copy(
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height));
    if (!copy) return source;
    // Copied, not blended, with no tint: the copy holds the picture's own colours and alpha, and
    // the draw tints and blends it as it would the original.
    SDL_Texture* target = SDL_GetRenderTarget(renderer_);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorMod(source, 255, 255, 255);
    SDL_SetTextureAlphaMod(source, 255);
    const bool made = SDL_SetRenderTarget(renderer_, copy.get()) == 0 &&
                      SDL_RenderCopy(renderer_, source, nullptr, nullptr) == 0;
    SDL_SetRenderTarget(renderer_, target);
    SDL_SetTextureBlendMode(source, SDL_BLENDMODE_BLEND);
    if (!made) return source;
    SDL_SetTextureBlendMode(copy.get(), SDL_BLENDMODE_BLEND);
    SDL_Texture* raw = copy.get();
    scaled_[key] = {std::move(copy), frame_};
    return raw;
}

bool TextureCache::opaque(const std::string& asset) const {
    auto it = textures_.find(asset);
    return it != textures_.end() && it->second.opaque;
}

void TextureCache::endFrame() {
    ++frame_;
    auto staleAfter = [this](std::uint64_t frames) {
        return [this, frames](const auto& kv) { return frame_ - kv.second.lastUsed > frames; };
    };
    std::erase_if(scaled_, staleAfter(kKeepScaledFrames));
    std::erase_if(textures_, staleAfter(kKeepFrames));
}

void TextureCache::clear() {
    scaled_.clear();
    textures_.clear();
}

}  // namespace smile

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
    textures_[asset] = {std::move(texture), frame_};
    return raw;
}

void TextureCache::endFrame() {
    ++frame_;
    std::erase_if(textures_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
}

void TextureCache::clear() { textures_.clear(); }

}  // namespace smile

/*
 * Turns a font name, a size and a text into a white texture and keeps it for later frames. label()
 * looks the text up first; on a miss font() supplies the font, opened from its file or replaced by
 * the fallback, and the text is rendered. Entries in both maps are stamped with frame_, so
 * endFrame() or endUndrawnFrame() has to run once a frame or nothing ages out.
 */
#include "platform/sdl/TextCache.hpp"

#include <utility>

#include "platform/sdl/AssetDir.hpp"

namespace smile {

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

std::string sizedKey(const std::string& font, int pixelSize) {
    return font + '@' + std::to_string(pixelSize);
}

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) log_.write(std::string("text drawing unavailable: ") + TTF_GetError());
}

// Fonts must be closed while SDL_ttf still runs, so the maps are emptied here and not by the
// members' destructors, which run after TTF_Quit().
TextCache::~TextCache() {
    labels_.clear();
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

const TextCache::Label* TextCache::label(const std::string& fontName, int pixelSize, const std::string& text) {
    if (text.empty() || !ttfStarted_) return nullptr;
    // The text ends the key so no font name or size can run into it.
    const std::string key = sizedKey(fontName, pixelSize) + '\n' + text;
    // A hit stamps the label but not its font, so a font whose texts stay the same is closed in
    // time and reopened for the next new text.
    if (auto it = labels_.find(key); it != labels_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.label;
    }
    TTF_Font* f = font(fontName, pixelSize);
    if (!f) return nullptr;
    SdlPtr<SDL_Surface> surface(TTF_RenderUTF8_Blended(f, text.c_str(), kWhite));
    if (!surface) return nullptr;
    SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) return nullptr;
    ++renders_;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    LabelEntry& e = labels_[key];
    e.label = {texture.get(), surface->w, surface->h};
    e.texture = std::move(texture);
    e.lastUsed = frame_;
    return &e.label;
}

TTF_Font* TextCache::font(const std::string& name, int pixelSize) {
    const std::string key = sizedKey(name, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font.get();
    }
    TTF_Font* f = nullptr;
    // Failure is remembered by name, not size: after one size fails, sizes not yet open go
    // straight to the fallback.
    if (!badFonts_.count(name)) f = open(name, pixelSize);
    if (!f && name != kFallbackFont) f = font(kFallbackFont, pixelSize);
    return f;
}

TTF_Font* TextCache::open(const std::string& name, int pixelSize) {
    const std::string path = fontDir() + "/" + name + ".ttf";
    SdlPtr<TTF_Font> f;
    if (isPlainAssetName(name)) f.reset(TTF_OpenFont(path.c_str(), pixelSize));
    if (!f) {
        badFonts_.insert(name);
        const std::string reason = isPlainAssetName(name) ? TTF_GetError() : "not a plain font name";
        log_.write("missing font " + path + " (" + reason + ")" +
                   (name != kFallbackFont ? std::string("; using ") + kFallbackFont : std::string()));
        return nullptr;
    }
    TTF_Font* raw = f.get();
    fonts_[sizedKey(name, pixelSize)] = {std::move(f), frame_};
    return raw;
}

void TextCache::endFrame() {
    ++frame_;
    // With kKeepFrames at 120, a text last used in frame 10 is freed when frame_ becomes 131.
    std::erase_if(labels_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
    std::erase_if(fonts_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
}

void TextCache::endUndrawnFrame() {
    // The last frame's stamps are one behind: 7 when frame_ is 8. At 0 the subtraction would wrap.
    if (frame_ > 0) {
        for (auto& [key, e] : labels_)
            if (e.lastUsed == frame_ - 1) e.lastUsed = frame_;
        for (auto& [key, f] : fonts_)
            if (f.lastUsed == frame_ - 1) f.lastUsed = frame_;
    }
    endFrame();
}

void TextCache::clear() { labels_.clear(); }

}  // namespace smile

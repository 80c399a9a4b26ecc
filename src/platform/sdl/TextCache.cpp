/*
 * Turns strings into white textures and keeps them under a key of font, size and text. On a miss
 * label() has runsOf() cut the text into stretches of one font each and render() join them on one
 * baseline, then uploads the result; measure() does the same cutting but adds up sizes, and
 * fittedSize() repeats it to choose a size. The named, fallback and wide fonts share fonts_. Each
 * use stamps the entry with frame_, so the caller has to finish each frame with endFrame() or
 * endUndrawnFrame() for unused entries to be freed.
 */
#include "platform/sdl/TextCache.hpp"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/sdl/AssetDir.hpp"

namespace smile {

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};

std::string sizedKey(const std::string& font, int pixelSize) {
    return font + '@' + std::to_string(pixelSize);
}

struct Letter {
    Uint32 point;
    std::size_t start, length;  ///< bytes of the text
};

/// The text's letters; a broken sequence gives U+FFFD, which no font here has.
std::vector<Letter> lettersOf(const std::string& text) {
    std::vector<Letter> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // How many bytes follow the lead byte; -1 marks a byte that cannot start a letter. For the
        // bytes C3 A9, C3 >> 5 is 6, so one follows.
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // A letter cut off by the end of the text counts as broken too. One byte is skipped, so
        // reading resumes at the very next one.
        if (extra < 0 || i + extra >= text.size()) {
            out.push_back({0xFFFD, i, 1});
            ++i;
            continue;
        }
        // The mask keeps the lead byte's own bits. C3 A9: C3 & (0x3F >> 1) is 3, and 3 << 6 | 0x29
        // gives U+00E9.
        Uint32 cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out.push_back({cp, i, static_cast<std::size_t>(extra) + 1});
        i += extra + 1;
    }
    return out;
}

// A null font has no letters, so a wide font that failed to open needs no check by the caller.
bool has(TTF_Font* f, Uint32 point) { return f && TTF_GlyphIsProvided32(f, point); }

}  // namespace

TextCache::TextCache(SDL_Renderer* renderer, Log& log) : renderer_(renderer), log_(log) {
    ttfStarted_ = TTF_Init() == 0;
    if (!ttfStarted_) log_.write(std::string("text drawing unavailable: ") + TTF_GetError());
}

// Fonts have to be closed before TTF_Quit(); left to the members' own destruction they would be
// closed after it.
TextCache::~TextCache() {
    labels_.clear();
    fonts_.clear();
    if (ttfStarted_) TTF_Quit();
}

const TextCache::Label* TextCache::label(const std::string& fontName, int pixelSize, const std::string& text) {
    if (text.empty() || !ttfStarted_) return nullptr;
    // The text ends the key so no font name or size can run into it.
    const std::string key = sizedKey(fontName, pixelSize) + '\n' + text;
    // A hit stamps the label but not its fonts: a font may be freed while texts drawn with it live
    // on as textures.
    if (auto it = labels_.find(key); it != labels_.end()) {
        it->second.lastUsed = frame_;
        return &it->second.label;
    }
    bool allGlyphs = true;
    const std::vector<Run> runs = runsOf(fontName, pixelSize, text, allGlyphs);
    if (runs.empty()) return nullptr;
    SdlPtr<SDL_Surface> surface = render(runs);
    // Failures are not stored, so the next call for the same text tries again.
    if (!surface) return nullptr;
    SdlPtr<SDL_Texture> texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) return nullptr;
    ++renders_;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    // Map entries stay in place when others are added, so the pointer returned holds until this
    // entry is erased.
    LabelEntry& e = labels_[key];
    e.label = {texture.get(), surface->w, surface->h};
    e.texture = std::move(texture);
    e.lastUsed = frame_;
    return &e.label;
}

// Extends the last run while the font stays the same. Two Latin letters around a Japanese one that
// only the wide font has give three runs. A letter neither font has stays with the named font and
// clears allGlyphs.
std::vector<TextCache::Run> TextCache::runsOf(const std::string& name, int pixelSize, const std::string& text,
                                              bool& allGlyphs) {
    std::vector<Run> runs;
    allGlyphs = true;
    TTF_Font* f = font(name, pixelSize);
    if (!f) return runs;
    TTF_Font* wide = nullptr;
    for (const Letter& l : lettersOf(text)) {
        TTF_Font* by = f;
        if (!has(f, l.point)) {
            if (!wide) wide = wideFont(pixelSize);
            if (has(wide, l.point)) by = wide;
            else allGlyphs = false;
        }
        if (runs.empty() || runs.back().font != by) runs.push_back({by, {}});
        runs.back().text.append(text, l.start, l.length);
    }
    return runs;
}

// Kept in fonts_ under its full path, not through open(), which builds a path from a plain name.
// One failure stops further attempts at every size until clear().
TTF_Font* TextCache::wideFont(int pixelSize) {
    if (noWideFont_) return nullptr;
    const std::string key = sizedKey(kWideFont, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font.get();
    }
    SdlPtr<TTF_Font> f(TTF_OpenFont(kWideFont, pixelSize));
    if (!f) {
        noWideFont_ = true;
        log_.write(std::string("missing font ") + kWideFont + " (" + TTF_GetError() + "); some letters cannot be drawn");
        return nullptr;
    }
    TTF_Font* raw = f.get();
    fonts_[key] = {std::move(f), frame_};
    return raw;
}

// Each part is lowered by the difference between the largest ascent and its font's own: with
// ascents 20 and 24 the first part starts at y = 4, the second at 0.
SdlPtr<SDL_Surface> TextCache::render(const std::vector<Run>& runs) {
    if (runs.size() == 1) return SdlPtr<SDL_Surface>(TTF_RenderUTF8_Blended(runs[0].font, runs[0].text.c_str(), kWhite));
    // Runs in two fonts share one baseline.
    std::vector<SdlPtr<SDL_Surface>> parts;
    int ascent = 0, width = 0, height = 0;
    for (const Run& r : runs) ascent = std::max(ascent, TTF_FontAscent(r.font));
    for (const Run& r : runs) {
        parts.emplace_back(TTF_RenderUTF8_Blended(r.font, r.text.c_str(), kWhite));
        if (!parts.back()) return nullptr;
        width += parts.back()->w;
        height = std::max(height, ascent - TTF_FontAscent(r.font) + parts.back()->h);
    }
    SdlPtr<SDL_Surface> whole(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!whole) return nullptr;
    SDL_FillRect(whole.get(), nullptr, 0);
    int x = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        // Copies the letters' alpha as it is; blending onto the transparent surface would alter
        // the soft edges.
        SDL_SetSurfaceBlendMode(parts[i].get(), SDL_BLENDMODE_NONE);
        SDL_Rect at{x, ascent - TTF_FontAscent(runs[i].font), parts[i]->w, parts[i]->h};
        SDL_BlitSurface(parts[i].get(), nullptr, whole.get(), &at);
        x += parts[i]->w;
    }
    return whole;
}

// Must keep the same cutting and baseline sums as render(), or the sizes would differ from the
// texture's. An empty text has no runs and so no size.
std::optional<TextCache::Size> TextCache::measure(const std::string& fontName, int pixelSize, const std::string& text) {
    if (!ttfStarted_) return std::nullopt;
    Size size;
    const std::vector<Run> runs = runsOf(fontName, pixelSize, text, size.allGlyphs);
    if (runs.empty()) return std::nullopt;
    int ascent = 0;
    for (const Run& r : runs) ascent = std::max(ascent, TTF_FontAscent(r.font));
    for (const Run& r : runs) {
        int w = 0, h = 0;
        if (TTF_SizeUTF8(r.font, r.text.c_str(), &w, &h) != 0) return std::nullopt;
        size.width += w;
        size.height = std::max(size.height, ascent - TTF_FontAscent(r.font) + h);
    }
    return size;
}

int TextCache::fittedSize(const std::string& fontName, int pixelSize, int leastPixels, const std::string& text, float width) {
    int pixels = pixelSize;
    // Widths grow about in step with the size, not exactly: a few rounds settle it.
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds && pixels > leastPixels; ++round) {
        const auto size = measure(fontName, pixels, text);
        if (!size || size->width <= width) break;
        // At 40 pixels, a text 300 wide with 200 allowed gives 40 * 200 / 300, rounded down to 26.
        const int scaled = static_cast<int>(std::floor(pixels * width / static_cast<float>(size->width)));
        // At least one pixel smaller each round, so a round is never spent on the same size.
        pixels = std::max(leastPixels, std::min(pixels - 1, scaled));
    }
    return pixels;
}

// The fallback is fetched by calling this again under its own name; the name test ends that after
// one step.
TTF_Font* TextCache::font(const std::string& name, int pixelSize) {
    const std::string key = sizedKey(name, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        it->second.lastUsed = frame_;
        return it->second.font.get();
    }
    TTF_Font* f = nullptr;
    if (!badFonts_.count(name)) f = open(name, pixelSize);
    if (!f && name != kFallbackFont) f = font(kFallbackFont, pixelSize);
    return f;
}

TTF_Font* TextCache::open(const std::string& name, int pixelSize) {
    const std::string path = fontDir() + "/" + name + ".ttf";
    SdlPtr<TTF_Font> f;
    if (isPlainAssetName(name)) f.reset(TTF_OpenFont(path.c_str(), pixelSize));
    if (!f) {
        // Remembered by name without the size, so one failure covers all sizes and is logged once.
        // clear() does not reset it.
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
    // Counted up before comparing: an entry last used in frame 0 goes when frame_ reaches 121,
    // with kKeepFrames at 120.
    ++frame_;
    std::erase_if(labels_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
    std::erase_if(fonts_, [this](const auto& kv) { return frame_ - kv.second.lastUsed > kKeepFrames; });
}

// Moves the stamps of the previous frame's entries to this one, so a row of undrawn frames passes
// them along. In frame 0 there is no previous frame, and frame_ - 1 would wrap.
void TextCache::endUndrawnFrame() {
    if (frame_ > 0) {
        for (auto& [key, e] : labels_)
            if (e.lastUsed == frame_ - 1) e.lastUsed = frame_;
        for (auto& [key, f] : fonts_)
            if (f.lastUsed == frame_ - 1) f.lastUsed = frame_;
    }
    endFrame();
}

void TextCache::clear() {
    labels_.clear();
    noWideFont_ = false;  // it may have arrived since (the web build's later packages)
}

}  // namespace smile

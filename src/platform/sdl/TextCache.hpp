#pragma once
// Fonts by name and size, and rendered label texts, so a label is rendered again only when its
// text (or font or size) changes.
//
// Texts are rendered white; the caller tints them with the texture's colour modulation, so the
// two coloured layers of a number and their shadows share one texture. Fonts and texts unused
// for kKeepFrames calls of endFrame() are freed. A font that cannot be opened is logged once
// and replaced by kFallbackFont; when that fails too, label() returns nullptr.

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/Log.hpp"
#include "platform/sdl/SdlPtr.hpp"

namespace smile {

class TextCache {
public:
    static constexpr std::uint64_t kKeepFrames = 120;
    static constexpr const char* kFallbackFont = "DejaVuSans-Bold";
    /// Where a text holds letters the label's font lacks (Japanese): a font that has them.
    static constexpr const char* kWideFont = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";

    struct Size {
        int width = 0, height = 0;  ///< pixels
        bool allGlyphs = true;      ///< every letter found in the font used
    };
    /// What label() would render, measured without rendering; nothing without any font.
    std::optional<Size> measure(const std::string& font, int pixelSize, const std::string& text);
    /// The largest size up to `pixelSize`, and not below `leastPixels`, at which the text is at
    /// most `width` pixels wide.
    int fittedSize(const std::string& font, int pixelSize, int leastPixels, const std::string& text, float width);

    struct Label {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;  ///< pixels
    };

    /// `renderer` must outlive the cache. Starts SDL_ttf (it counts its users).
    TextCache(SDL_Renderer* renderer, Log& log);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The rendered text, or nullptr for an empty text, a text no font could render, or no font
    /// at all. Valid until the next endFrame() or clear().
    const Label* label(const std::string& font, int pixelSize, const std::string& text);
    void endFrame();
    /// endFrame() for a frame left as the last one was drawn: its labels count as drawn again.
    void endUndrawnFrame();
    /// Frees every rendered text (the renderer lost them, or more files arrived); a missing
    /// fallback font is looked for again.
    void clear();

    std::size_t labelCount() const { return labels_.size(); }
    /// Texts rendered since the cache was made; a cache hit does not count.
    std::uint64_t rendersDone() const { return renders_; }

private:
    struct FontEntry {
        SdlPtr<TTF_Font> font;
        std::uint64_t lastUsed = 0;
    };
    struct LabelEntry {
        SdlPtr<SDL_Texture> texture;
        Label label;
        std::uint64_t lastUsed = 0;
    };

    TTF_Font* font(const std::string& name, int pixelSize);
    TTF_Font* open(const std::string& name, int pixelSize);
    /// A stretch of text drawn in one font.
    struct Run {
        TTF_Font* font;
        std::string text;
    };
    /// The text cut where its letters move between the font named and the wide font (for the
    /// letters only the wide font has); none without the named font. `allGlyphs`: every letter
    /// is in one of them.
    std::vector<Run> runsOf(const std::string& name, int pixelSize, const std::string& text, bool& allGlyphs);
    SdlPtr<SDL_Surface> render(const std::vector<Run>& runs);
    TTF_Font* wideFont(int pixelSize);

    SDL_Renderer* renderer_;
    Log& log_;
    bool ttfStarted_ = false;
    std::unordered_map<std::string, FontEntry> fonts_;
    std::unordered_map<std::string, LabelEntry> labels_;
    std::unordered_set<std::string> badFonts_;
    bool noWideFont_ = false;
    std::uint64_t frame_ = 0;
    std::uint64_t renders_ = 0;
};

}  // namespace smile

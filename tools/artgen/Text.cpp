#include "Text.hpp"

#include <cmath>
#include <map>
#include <sstream>
#include <vector>

#include "Shapes.hpp"
#include "Words.hpp"

namespace artgen {

namespace {

constexpr double kCapHeightRatio = 0.73;  // DejaVu Sans capitals stand about 0.73 em high
constexpr const char* kLatinFamily = "DejaVu Sans";
// DejaVu has no Japanese; Debian's fallback font has it (and no Latin letters).
constexpr const char* kWideFamily = "Droid Sans Fallback";

void useFont(cairo_t* cr, const char* family, double size) {
    cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
}

std::size_t letterLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xE) return 3;
    return 4;
}

// A font without a letter gives its empty box (glyph 0) in its place.
bool hasLetter(cairo_t* cr, const char* family, const std::string& letter) {
    static thread_local std::map<std::pair<const char*, std::string>, bool> known;
    const auto key = std::make_pair(family, letter);
    if (auto it = known.find(key); it != known.end()) return it->second;
    cairo_save(cr);
    useFont(cr, family, 10);
    cairo_glyph_t* glyphs = nullptr;
    int count = 0;
    bool has = cairo_scaled_font_text_to_glyphs(cairo_get_scaled_font(cr), 0, 0, letter.c_str(),
                                                static_cast<int>(letter.size()), &glyphs, &count, nullptr,
                                                nullptr, nullptr) == CAIRO_STATUS_SUCCESS;
    for (int i = 0; has && i < count; ++i) has = glyphs[i].index != 0;
    cairo_glyph_free(glyphs);
    cairo_restore(cr);
    known.emplace(key, has);
    return has;
}

struct Run {
    const char* family;
    std::string text;
};

// The text cut into runs of one font each: DejaVu where it has the letter, else the wide font.
// A letter neither has is noted and left to DejaVu's empty box.
std::vector<Run> runsOf(cairo_t* cr, const std::string& text) {
    std::vector<Run> runs;
    bool missing = false;
    for (std::size_t i = 0; i < text.size();) {
        const std::string letter = text.substr(i, letterLength(static_cast<unsigned char>(text[i])));
        i += letter.size();
        const char* family = kLatinFamily;
        if (!hasLetter(cr, kLatinFamily, letter)) {
            if (hasLetter(cr, kWideFamily, letter)) family = kWideFamily;
            else missing = true;
        }
        if (runs.empty() || runs.back().family != family) runs.push_back({family, {}});
        runs.back().text += letter;
    }
    if (missing) noteProblem("\"" + text + "\" has a letter no font here has");
    return runs;
}

}  // namespace

void checkShrink(const std::string& text, double factor) {
    if (factor < kLeastShrink) noteProblem("\"" + text + "\" is too long for its room (shrunk to " +
                                           std::to_string(static_cast<int>(factor * 100)) + "%)");
}

double textWidth(cairo_t* cr, const std::string& text, double size) {
    double width = 0;
    cairo_save(cr);
    for (const Run& r : runsOf(cr, text)) {
        useFont(cr, r.family, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, r.text.c_str(), &e);
        width += e.x_advance;
    }
    cairo_restore(cr);
    return width;
}

namespace {

constexpr int kRimStamps = 24;  // directions the glyphs are stamped in to grow their rim

// Fills the glyph path grown by `rim` in every direction. Stroking the glyph outline with a
// wide pen leaves holes at tight inner corners (worse under a squeezed canvas); stamping the
// filled glyphs around two rings has no such holes.
void fillGrown(cairo_t* cr, cairo_path_t* glyphs, double dx, double dy, double rim) {
    // The outer ring sets the rim's reach, and the half-way ring fills the space inside it when
    // the rim is wider than the strokes.
    for (double ring : {1.0, 0.5}) {
        for (int k = 0; k < kRimStamps; ++k) {
            const double a = 2 * 3.14159265358979 * k / kRimStamps;
            cairo_save(cr);
            cairo_translate(cr, dx + ring * rim * std::cos(a), dy + ring * rim * std::sin(a));
            cairo_new_path(cr);
            cairo_append_path(cr, glyphs);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    }
}

}  // namespace

void drawText(cairo_t* cr, const std::string& text, double x, double y, TextStyle style) {
    if (style.maxWidth > 0) {
        const double w = textWidth(cr, text, style.size) + style.size * style.rimWidth * 2;
        if (w > style.maxWidth) {
            checkShrink(text, style.maxWidth / w);
            style.size *= style.maxWidth / w;
        }
    }
    const double width = textWidth(cr, text, style.size);
    double left = x;
    if (style.align == Align::Center) left = x - width / 2;
    if (style.align == Align::Right) left = x - width;
    const double baseline = y + style.size * kCapHeightRatio / 2;

    cairo_save(cr);
    cairo_new_path(cr);
    cairo_move_to(cr, left, baseline);
    for (const Run& r : runsOf(cr, text)) {
        useFont(cr, r.family, style.size);
        cairo_text_path(cr, r.text.c_str());  // each run goes on from where the last ended
    }
    cairo_path_t* glyphs = cairo_copy_path(cr);
    cairo_new_path(cr);
    const double rim = style.size * style.rimWidth;
    if (style.dropOffset > 0) {
        setColor(cr, style.drop);
        fillGrown(cr, glyphs, 0, style.size * style.dropOffset, rim);
    }
    if (rim > 0) {
        setColor(cr, style.rim);
        fillGrown(cr, glyphs, 0, 0, rim);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, glyphs);
    setColor(cr, style.fill);
    cairo_fill(cr);
    cairo_path_destroy(glyphs);
    cairo_restore(cr);
}

namespace {

struct Piece {
    std::string text;
    bool spaceBefore = false;
};

// Letters no line may start with: closing marks and the long vowel sign.
bool closesLine(const std::string& letter) {
    static const std::string kClosers[] = {"。", "、", "，", "．", "！", "？", "）", "」", "』", "ー", "…", "：", "・"};
    for (const std::string& c : kClosers)
        if (letter == c) return true;
    return false;
}

// The pieces a line may break between: words; with `anywhere`, also each letter outside a run
// of Latin letters and digits.
std::vector<Piece> piecesOf(const std::string& text, bool anywhere) {
    std::vector<Piece> pieces;
    bool space = false, inLatin = false;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::string letter = text.substr(i, letterLength(lead));
        i += letter.size();
        if (lead == ' ' || lead == '\t' || lead == '\n') {
            space = true;
            inLatin = false;
            continue;
        }
        const bool latin = lead < 0x80;
        const bool joins = !pieces.empty() && !space &&
                           (!anywhere || (latin && inLatin) || closesLine(letter));
        if (joins) {
            pieces.back().text += letter;
        } else {
            pieces.push_back({letter, space && !pieces.empty()});
        }
        space = false;
        inLatin = latin;
    }
    return pieces;
}

}  // namespace

namespace {

std::vector<std::string> wrapped(cairo_t* cr, const std::string& text, double width, double size) {
    std::vector<std::string> lines;
    std::string line;
    for (const Piece& p : piecesOf(text, breaksAnywhere())) {
        const std::string candidate = line.empty() ? p.text : line + (p.spaceBefore ? " " : "") + p.text;
        if (!line.empty() && textWidth(cr, candidate, size) > width) {
            lines.push_back(line);
            line = p.text;
        } else {
            line = candidate;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

constexpr double kParagraphShrinkStep = 0.95;

}  // namespace

double drawParagraph(cairo_t* cr, const std::string& text, double x, double top, double width,
                     TextStyle style, double lineSpacing, double room) {
    // A paragraph too long for its room is set smaller, a step at a time, down to a size still
    // read comfortably.
    const double designed = style.size;
    std::vector<std::string> lines = wrapped(cr, text, width, style.size);
    while (room > 0 && style.size * lineSpacing * lines.size() > room) {
        if (style.size * kParagraphShrinkStep < designed * kLeastParagraphShrink) {
            noteProblem("\"" + text + "\" takes " + std::to_string(lines.size()) + " lines, more than its room");
            break;
        }
        style.size *= kParagraphShrinkStep;
        lines = wrapped(cr, text, width, style.size);
    }
    for (const std::string& l : lines)
        if (textWidth(cr, l, style.size) > width) noteProblem("\"" + l + "\" is wider than its paragraph");

    style.align = Align::Left;
    style.maxWidth = 0;
    const double step = style.size * lineSpacing;
    for (std::size_t i = 0; i < lines.size(); ++i)
        drawText(cr, lines[i], x, top + step * (i + 0.5), style);
    return step * lines.size();
}

TextStyle heading(double H, double size, Color fill) {
    TextStyle t;
    t.size = H * size;
    t.fill = fill;
    t.rimWidth = 0.12;
    t.dropOffset = 0.07;
    return t;
}

TextStyle prose(double H, double size) {
    TextStyle t;
    t.size = H * size;
    t.fill = palette::kInk;
    // Zero here and in the drop makes drawText skip both stamped layers and paint only the fill.
    t.rimWidth = 0;
    t.dropOffset = 0;
    return t;
}

}  // namespace artgen

// Players who see colours differently, or not at all, tell every kind of thing on the field
// apart by its shape and pattern. A level holding two of each kind (both face classes and every
// prop) is rendered and passed through simulations of the three dichromacies and through plain
// grayscale; each object's picture is then compared by its lightness alone.
//
// The simulations are the severity-1.0 matrices of Machado, Oliveira and Fernandes, "A
// Physiologically-based Model for Simulation of Color Vision Deficiency", IEEE Transactions on
// Visualization and Computer Graphics 15(6), 2009, applied to linear RGB.
//
// What is measured: an object's lightness pattern is its screen rectangle's CIE lightness (L*)
// on a grid; two patterns are compared by their correlation, which ignores how light or dark
// and how contrasted each one is as a whole. A colour alone only shifts or scales an object's
// lightness, so what keeps two kinds apart here is where their light and dark parts lie: their
// outline, marks and pattern. The proof is that each object's nearest pattern is its own twin
// (placed elsewhere on the backdrop, a portal's twin in the other colour) and that every two
// kinds stay further apart than a set distance.
//
// With SMILE_COLOUR_SHOTS naming a folder, the simulated renders are written there to be looked at.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/api/Components.hpp"
#include "platform/api/Object.hpp"
#include "platform/sdl/OffscreenRenderer.hpp"
#include "../support/Harness.hpp"

namespace smile::test {
namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr int kGrid = 24;  // cells a side of an object's pattern
// Two kinds whose patterns correlate at 0.75 or less (distance 0.25) share under 57% of their
// lightness variation (r squared). The art as it was before its patterns failed this at 0.06
// (the two faces, alike but for colour) and 0.12 (a mover and a spinner).
constexpr double kLeastKindDistance = 0.25;
// A lit segment of a goal ring reads against an unlit one from this luminance contrast on
// (WCAG's ratio; 3 is its bar for large shapes).
constexpr double kLeastRingContrast = 3.0;
constexpr int kOpaque = 200;  // ring art at least this opaque is the ring itself

struct Vision {
    const char* name;
    std::array<double, 9> m;  // linear RGB in, linear RGB out, row by row
};
const Vision kVisions[] = {
    {"protanopia", {0.152286, 1.052583, -0.204868, 0.114503, 0.786281, 0.099216, -0.003882, -0.048116, 1.051998}},
    {"deuteranopia", {0.367322, 0.860646, -0.227968, 0.280085, 0.672501, 0.047413, -0.011820, 0.042940, 0.968881}},
    {"tritanopia", {1.255528, -0.076749, -0.178779, -0.078411, 0.930809, 0.147602, 0.004733, 0.691367, 0.303900}},
    // Every channel the luminance (Rec. 709 weights).
    {"grayscale", {0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722, 0.2126, 0.7152, 0.0722}},
};

double linear(double c) {
    c /= 255;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
double encoded(double c) {
    c = std::clamp(c, 0.0, 1.0);
    return 255 * (c <= 0.0031308 ? 12.92 * c : 1.055 * std::pow(c, 1 / 2.4) - 0.055);
}

struct Linear {
    double r, g, b;
};
Linear simulate(const Vision& v, Linear c) {
    auto clamp01 = [](double x) { return std::clamp(x, 0.0, 1.0); };
    return {clamp01(v.m[0] * c.r + v.m[1] * c.g + v.m[2] * c.b), clamp01(v.m[3] * c.r + v.m[4] * c.g + v.m[5] * c.b),
            clamp01(v.m[6] * c.r + v.m[7] * c.g + v.m[8] * c.b)};
}
double luminance(Linear c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; }
double lightness(double y) {
    const double f = y > 216.0 / 24389 ? std::cbrt(y) : (24389.0 / 27 * y + 16) / 116;
    return 116 * f - 16;
}

/// A screen as one vision sees it.
struct Seen {
    int w = 0, h = 0;
    std::vector<Linear> px;
    double lightnessAt(int x, int y) const { return lightness(luminance(px[static_cast<std::size_t>(y) * w + x])); }
};

Seen seenAs(const Vision& v, const SDL_Surface* frame) {
    Seen s;
    s.w = frame->w;
    s.h = frame->h;
    s.px.resize(static_cast<std::size_t>(s.w) * s.h);
    for (int y = 0; y < s.h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + static_cast<std::ptrdiff_t>(y) * frame->pitch);
        for (int x = 0; x < s.w; ++x) {
            const Uint32 p = row[x];  // ARGB8888
            s.px[static_cast<std::size_t>(y) * s.w + x] =
                simulate(v, {linear((p >> 16) & 0xFF), linear((p >> 8) & 0xFF), linear(p & 0xFF)});
        }
    }
    return s;
}

void saveIfAsked(const Seen& s, const std::string& name) {
    const char* dir = std::getenv("SMILE_COLOUR_SHOTS");
    if (!dir || !*dir) return;
    SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, s.w, s.h, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(out, nullptr);
    for (int y = 0; y < s.h; ++y) {
        auto* row = static_cast<Uint8*>(out->pixels) + static_cast<std::ptrdiff_t>(y) * out->pitch;
        for (int x = 0; x < s.w; ++x) {
            const Linear c = s.px[static_cast<std::size_t>(y) * s.w + x];
            row[3 * x] = static_cast<Uint8>(encoded(c.r) + 0.5);
            row[3 * x + 1] = static_cast<Uint8>(encoded(c.g) + 0.5);
            row[3 * x + 2] = static_cast<Uint8>(encoded(c.b) + 0.5);
        }
    }
    IMG_SavePNG(out, (std::string(dir) + "/" + name + ".png").c_str());
    SDL_FreeSurface(out);
}

/// An object's lightness on a kGrid x kGrid grid over its sprite's screen rectangle.
using Pattern = std::vector<double>;

Pattern patternOf(const Seen& s, Rect r) {
    // Each cell averages kSamples x kSamples points read between pixels, so a thin bar's cells,
    // less than a pixel high, fall on the same parts of it wherever it lies.
    constexpr int kSamples = 4;
    auto at = [&](float x, float y) {
        x = std::clamp(x - 0.5f, 0.0f, static_cast<float>(s.w - 1));
        y = std::clamp(y - 0.5f, 0.0f, static_cast<float>(s.h - 1));
        const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
        const int x1 = std::min(x0 + 1, s.w - 1), y1 = std::min(y0 + 1, s.h - 1);
        const double fx = x - x0, fy = y - y0;
        return (1 - fy) * ((1 - fx) * s.lightnessAt(x0, y0) + fx * s.lightnessAt(x1, y0)) +
               fy * ((1 - fx) * s.lightnessAt(x0, y1) + fx * s.lightnessAt(x1, y1));
    };
    Pattern p(kGrid * kGrid, 0.0);
    for (int cy = 0; cy < kGrid; ++cy)
        for (int cx = 0; cx < kGrid; ++cx) {
            double sum = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    sum += at(r.x + r.w * (cx + (sx + 0.5f) / kSamples) / kGrid, r.y + r.h * (cy + (sy + 0.5f) / kSamples) / kGrid);
            p[cy * kGrid + cx] = sum / (kSamples * kSamples);
        }
    return p;
}

/// 1 - the correlation of two patterns: 0 for the same layout of light and dark whatever its
/// overall lightness and contrast, 1 for unrelated ones.
double distance(const Pattern& a, const Pattern& b) {
    const double n = static_cast<double>(a.size());
    double ma = 0, mb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) ma += a[i] / n, mb += b[i] / n;
    double ab = 0, aa = 0, bb = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        ab += (a[i] - ma) * (b[i] - mb);
        aa += (a[i] - ma) * (a[i] - ma);
        bb += (b[i] - mb) * (b[i] - mb);
    }
    if (aa <= 0 || bb <= 0) return 0;  // a flat patch tells nothing apart
    return 1 - ab / std::sqrt(aa * bb);
}

struct Thing {
    std::string kind;  // the object's name before its "_a" / "_b"
    std::string name;
    Rect rect;
};

/// Every object of the fixture named KIND_a or KIND_b, with its sprite's screen rectangle.
std::vector<Thing> thingsOf(Harness& h) {
    std::vector<Thing> out;
    for (auto& o : h.scene().objects()) {
        const std::string& name = o->name();
        if (name.size() < 3 || (name.compare(name.size() - 2, 2, "_a") != 0 && name.compare(name.size() - 2, 2, "_b") != 0))
            continue;
        const SpriteRenderer* sprite = o->spriteRenderer();
        if (!sprite) continue;
        const Vec3 at = o->position();
        const Vec2 a = h.scene().worldToScreen({at.x - sprite->size.x / 2, at.y + sprite->size.y / 2, 0});
        const Vec2 b = h.scene().worldToScreen({at.x + sprite->size.x / 2, at.y - sprite->size.y / 2, 0});
        out.push_back({name.substr(0, name.size() - 2), name, {a.x, a.y, b.x - a.x, b.y - a.y}});
    }
    return out;
}

TEST(ColourBlindArt, EveryKindOnTheFieldIsToldApartByItsLightnessPatternAlone) {
    Harness h({.width = kWidth, .height = kHeight});
    h.loadFixture("level/scenes/every_prop.json");
    h.frames(1);
    Log log;
    OffscreenRenderer renderer(log, SMILE_ASSET_DIR);
    renderer.render(&h.scene(), h.draws(), kWidth, kHeight);
    const SDL_Surface* frame = renderer.pixels();
    ASSERT_NE(frame, nullptr);
    const std::vector<Thing> things = thingsOf(h);
    std::map<std::string, int> perKind;
    for (const Thing& t : things) ++perKind[t.kind];
    ASSERT_EQ(perKind.size(), 12u) << "both faces and the ten props";
    for (const auto& [kind, n] : perKind) ASSERT_EQ(n, 2) << kind;

    for (const Vision& v : kVisions) {
        SCOPED_TRACE(v.name);
        const Seen seen = seenAs(v, frame);
        saveIfAsked(seen, std::string("every_prop_") + v.name);
        std::vector<Pattern> patterns;
        for (const Thing& t : things) patterns.push_back(patternOf(seen, t.rect));
        double closest = 2;
        std::string closestPair;
        for (std::size_t i = 0; i < things.size(); ++i) {
            std::size_t nearest = i;
            double best = 2;
            for (std::size_t j = 0; j < things.size(); ++j) {
                if (j == i) continue;
                const double d = distance(patterns[i], patterns[j]);
                if (d < best) best = d, nearest = j;
                if (things[i].kind != things[j].kind && d < closest) {
                    closest = d;
                    closestPair = things[i].name + " and " + things[j].name;
                }
            }
            EXPECT_EQ(things[nearest].kind, things[i].kind)
                << things[i].name << " looks most like " << things[nearest].name << " (distance " << best << ")";
        }
        EXPECT_GE(closest, kLeastKindDistance) << "the closest two kinds: " << closestPair;
        std::printf("%s: the closest two kinds are %s at %.3f\n", v.name, closestPair.c_str(), closest);
    }
}

/// A picture of the art as a vision sees it, with its alpha.
struct Art {
    int w = 0, h = 0;
    std::vector<Linear> px;
    std::vector<Uint8> alpha;
};

Art artAs(const Vision& v, const std::string& asset) {
    Art out;
    const std::string path = std::string(SMILE_ASSET_DIR) + "/" + asset + ".png";
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!raw) return out;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0),
                                                              SDL_FreeSurface);
    if (!rgba) return out;
    out.w = rgba->w;
    out.h = rgba->h;
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < out.w; ++x) {
            out.px.push_back(simulate(v, {linear(row[4 * x]), linear(row[4 * x + 1]), linear(row[4 * x + 2])}));
            out.alpha.push_back(row[4 * x + 3]);
        }
    }
    return out;
}

// A goal ring counts a face's hits by lighting its four segments: in every vision a lit segment
// stands out from an unlit one by its lightness, so the count reads without colour.
TEST(ColourBlindArt, AGoalRingsLitSegmentsStandOutFromItsUnlitOnesInEveryVision) {
    for (const Vision& v : kVisions) {
        SCOPED_TRACE(v.name);
        const Art unlit = artAs(v, "goal_ring0"), lit = artAs(v, "goal_ring4");
        ASSERT_GT(unlit.w, 0);
        ASSERT_EQ(lit.w, unlit.w);
        ASSERT_EQ(lit.h, unlit.h);
        // The segments' fill: where both pictures are the ring and differ (the dark edges are
        // the same in both).
        double litSum = 0, unlitSum = 0;
        int n = 0;
        for (std::size_t i = 0; i < lit.px.size(); ++i) {
            if (lit.alpha[i] < kOpaque || unlit.alpha[i] < kOpaque) continue;
            const double a = luminance(lit.px[i]), b = luminance(unlit.px[i]);
            if (std::fabs(a - b) < 0.02) continue;
            litSum += a;
            unlitSum += b;
            ++n;
        }
        ASSERT_GT(n, 0);
        const double litY = litSum / n, unlitY = unlitSum / n;
        const double contrast = (std::max(litY, unlitY) + 0.05) / (std::min(litY, unlitY) + 0.05);
        EXPECT_GE(contrast, kLeastRingContrast) << "lit " << litY << ", unlit " << unlitY;
        EXPECT_GT(litY, unlitY) << "a lit segment is the lighter";
        std::printf("%s: lit against unlit segments at a contrast of %.2f\n", v.name, contrast);
    }
}

}  // namespace
}  // namespace smile::test

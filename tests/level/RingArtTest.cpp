// The rings around face balls as the art draws them: readable on every level background.

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace smile::test {
namespace {

constexpr int kBackgrounds = 4;  // bg_level1 .. bg_level4
// A ring pixel reads against what lies beneath it from this luminance contrast on (WCAG's
// ratio; 3 is its bar for large shapes).
constexpr double kReadableContrast = 3.0;
// Of each ring's drawn pixels, at least this share must read: the dashes, or their outline.
constexpr double kReadableShare = 0.3;
constexpr int kDrawnAlpha = 128;
// Where the ring is tried on each background: a grid over the play field.
constexpr int kColumns = 9, kRows = 5;
constexpr int kRingPixels = 108;  // its size on a 1280x720 screen (1.5 times a ball)

struct Picture {
    int w = 0, h = 0;
    std::vector<SDL_Color> px;
    SDL_Color at(int x, int y) const { return px[static_cast<std::size_t>(y) * w + x]; }
};

Picture load(const std::string& asset) {
    Picture out;
    const std::string path = std::string(SMILE_ASSET_DIR) + "/" + asset + ".png";
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!raw) return out;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return out;
    out.w = rgba->w;
    out.h = rgba->h;
    out.px.resize(static_cast<std::size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < out.w; ++x) out.px[static_cast<std::size_t>(y) * out.w + x] = {row[4 * x], row[4 * x + 1], row[4 * x + 2], row[4 * x + 3]};
    }
    return out;
}

double luminance(double r, double g, double b) {
    auto lin = [](double c) {
        c /= 255;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
}

double contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

/// The share of the ring's drawn pixels that read against the background when the ring is
/// drawn with its top-left corner at (x0, y0) of the background, both at screen scale.
double readableShare(const Picture& ring, const Picture& bg, int x0, int y0) {
    int drawn = 0, readable = 0;
    for (int y = 0; y < kRingPixels; ++y)
        for (int x = 0; x < kRingPixels; ++x) {
            const SDL_Color r = ring.at(x * ring.w / kRingPixels, y * ring.h / kRingPixels);
            if (r.a < kDrawnAlpha) continue;
            const SDL_Color b = bg.at((x0 + x) * bg.w / 1280, (y0 + y) * bg.h / 720);
            const double a = r.a / 255.0;
            const double under = luminance(b.r, b.g, b.b);
            const double over = luminance(a * r.r + (1 - a) * b.r, a * r.g + (1 - a) * b.g, a * r.b + (1 - a) * b.b);
            ++drawn;
            readable += contrast(over, under) >= kReadableContrast;
        }
    return drawn ? static_cast<double>(readable) / drawn : 0;
}

TEST(RingArt, TheNotTestedRingReadsOnEveryBackgroundWhereverTheFaceLies) {
    const Picture ring = load("goal_none");
    ASSERT_GT(ring.w, 0) << "no goal_none art";
    for (int n = 1; n <= kBackgrounds; ++n) {
        const Picture bg = load("bg_level" + std::to_string(n));
        ASSERT_GT(bg.w, 0) << "bg_level" << n;
        double worst = 1;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const int x = 60 + column * (1280 - 120 - kRingPixels) / (kColumns - 1);
                const int y = 60 + row * (720 - 120 - kRingPixels) / (kRows - 1);
                worst = std::min(worst, readableShare(ring, bg, x, y));
            }
        EXPECT_GE(worst, kReadableShare) << "bg_level" << n << ": at worst " << worst << " of the ring reads";
    }
}

}  // namespace
}  // namespace smile::test

// What the player sees is what a tap does: every visible pixel of a button's art, stretched over
// its rectangle as the renderers do, lies where a press goes to that button (the first button of
// the pass whose rectangle holds the point). Checked with the built art on every screen with
// buttons that overlap.

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/levelSelection.hpp"
#include "level/gameMnanger.hpp"
#include "../support/Harness.hpp"

namespace smile::test {
namespace {

/// Art at least this opaque counts as seen (soft shadows fade out below it).
constexpr Uint8 kSeenAlpha = 32;
constexpr const char* kLookSuffixes[] = {"", "_hover", "_pressed"};

struct Alpha {
    int w = 0, h = 0;
    std::vector<Uint8> a;
};

const Alpha& artAlpha(const std::string& asset) {
    static std::map<std::string, Alpha> cache;
    auto it = cache.find(asset);
    if (it != cache.end()) return it->second;
    Alpha& out = cache[asset];
    const std::string path = std::string(SMILE_ASSET_DIR) + "/" + asset + ".png";
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> raw(IMG_Load(path.c_str()), SDL_FreeSurface);
    if (!raw) return out;
    std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> rgba(
        SDL_ConvertSurfaceFormat(raw.get(), SDL_PIXELFORMAT_RGBA32, 0), SDL_FreeSurface);
    if (!rgba) return out;
    out.w = rgba->w;
    out.h = rgba->h;
    out.a.resize(static_cast<std::size_t>(out.w) * out.h);
    for (int y = 0; y < out.h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < out.w; ++x) out.a[static_cast<std::size_t>(y) * out.w + x] = row[x * 4 + 3];
    }
    return out;
}

std::string baseAsset(std::string asset) {
    for (const char* suffix : {"_hover", "_pressed"}) {
        const std::string s = suffix;
        if (asset.size() > s.size() && asset.compare(asset.size() - s.size(), s.size(), s) == 0)
            return asset.substr(0, asset.size() - s.size());
    }
    return asset;
}

/// Locked marks do nothing when tapped, so a tap on one that goes to another is the same tap.
bool sameTap(const DrawEntry& a, const DrawEntry& b) { return a.name == b.name && a.name == "levelLocked"; }

/// Pixel (px, py) lies in a part the renderers draw of a partly shown button: parts are cut
/// along their edges rounded to whole pixels.
bool inShownPart(const DrawEntry& b, int px, int py) {
    for (const Rect& p : b.shownIn)
        if (px >= std::lround(p.x) && px < std::lround(p.x + p.w) && py >= std::lround(p.y) && py < std::lround(p.y + p.h))
            return true;
    return false;
}

/// Every button of the last pass whose seen art takes taps meant for another: "name: n px".
std::vector<std::string> misplacedArt(const DrawList& draws, int W, int H) {
    std::vector<const DrawEntry*> buttons;
    for (const DrawEntry& d : draws)
        if (d.kind == DrawKind::Button) buttons.push_back(&d);
    std::vector<std::string> faults;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const DrawEntry& b = *buttons[i];
        for (const char* suffix : kLookSuffixes) {
            const std::string asset = baseAsset(b.asset) + suffix;
            const Alpha& art = artAlpha(asset);
            if (art.w == 0) {
                faults.push_back(b.name + ": no art " + asset);
                continue;
            }
            int wrong = 0;
            std::string example;
            const int x0 = std::max(0, static_cast<int>(std::floor(b.rect.x)));
            const int y0 = std::max(0, static_cast<int>(std::floor(b.rect.y)));
            const int x1 = std::min(W, static_cast<int>(std::ceil(b.rect.x + b.rect.w)));
            const int y1 = std::min(H, static_cast<int>(std::ceil(b.rect.y + b.rect.h)));
            for (int py = y0; py < y1; ++py)
                for (int px = x0; px < x1; ++px) {
                    const float cx = px + 0.5f, cy = py + 0.5f;
                    if (!b.rect.contains(cx, cy)) continue;
                    const int u = std::min(art.w - 1, static_cast<int>((cx - b.rect.x) / b.rect.w * art.w));
                    const int v = std::min(art.h - 1, static_cast<int>((cy - b.rect.y) / b.rect.h * art.h));
                    if (art.a[static_cast<std::size_t>(v) * art.w + u] < kSeenAlpha) continue;
                    if (b.partlyShown && !inShownPart(b, px, py)) continue;
                    std::size_t first = 0;
                    while (!buttons[first]->rect.contains(cx, cy)) ++first;
                    if (first == i || sameTap(b, *buttons[first])) continue;
                    if (wrong++ == 0) example = " e.g. (" + std::to_string(px) + "," + std::to_string(py) + ") goes to " + buttons[first]->name;
                }
            if (wrong > 0) faults.push_back(asset + " as " + b.name + ": " + std::to_string(wrong) + " px" + example);
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::ostringstream out;
    for (const std::string& l : lines) out << "\n  " << l;
    return out.str();
}

constexpr std::pair<int, int> kSizes[] = {{1280, 720}, {1920, 1080}, {1024, 768}};

void expectArtWhereItsTapsGo(Harness& h, int W, int H, const std::string& screen) {
    const std::vector<std::string> faults = misplacedArt(h.draws(), W, H);
    EXPECT_TRUE(faults.empty()) << screen << " at " << W << "x" << H << joined(faults);
}

TEST(TapTargets, LevelTilesLocksAndArrowsOnEveryPage) {
    // The selection screen opens at the page of the next level to play: one tile, six or all
    // twelve of a page unlocked, the rest under locked marks.
    std::vector<int> saved;
    for (int page = 0; page < 8; ++page)
        for (int shown : {1, 6, 11}) saved.push_back(page * 12 + shown - 1);
    for (int n : {96, 98, 99, 100}) saved.push_back(n);
    for (auto [W, H] : kSizes)
        for (int n : saved) {
            Harness h(HarnessOptions{.width = W, .height = H});
            h.store().set(kSavedLevelKey, n);
            h.open("levelSelection");
            h.frames(1);
            expectArtWhereItsTapsGo(h, W, H, "selection, saved " + std::to_string(n));
        }
}

TEST(TapTargets, APageArrowTurnsThePageWhereverItsArtIsTapped) {
    // Page 1 with levels 13 and 14 open: locked marks cover much of both arrows' rectangles.
    Harness h;
    h.store().set(kSavedLevelKey, 13);
    h.open("levelSelection");
    h.frames(1);
    const levelSelection* screen = h.behaviour<levelSelection>("levelSelection");
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->page(), 1);
    for (const char* arrow : {"nextArrow", "backArrow"}) {
        const DrawEntry* d = h.draw(arrow);
        ASSERT_NE(d, nullptr) << arrow;
        const Alpha& art = artAlpha(baseAsset(d->asset));
        ASSERT_GT(art.w, 0);
        // The seen pixel of the arrow's art nearest the page's middle.
        const bool next = std::string(arrow) == "nextArrow";
        std::optional<float> inner;
        for (int u = 0; u < art.w; ++u)
            for (int v = 0; v < art.h; ++v) {
                if (art.a[static_cast<std::size_t>(v) * art.w + (next ? u : art.w - 1 - u)] < kSeenAlpha) continue;
                inner = next ? u : art.w - 1 - u;
                u = art.w;
                break;
            }
        ASSERT_TRUE(inner.has_value());
        const float x = d->rect.x + (*inner + 0.5f) / art.w * d->rect.w;
        Harness turn;
        turn.store().set(kSavedLevelKey, 13);
        turn.open("levelSelection");
        turn.frames(1);
        turn.click(x, d->rect.y + d->rect.h / 2);
        turn.frames(1);
        EXPECT_EQ(turn.behaviour<levelSelection>("levelSelection")->page(), next ? 2 : 0) << arrow;
    }
}

TEST(TapTargets, MainMenuPills) {
    for (auto [W, H] : kSizes) {
        Harness h(HarnessOptions{.width = W, .height = H});
        h.open("Main_Menu");
        h.frames(1);
        expectArtWhereItsTapsGo(h, W, H, "main menu");
    }
}

TEST(TapTargets, LevelHudPanelsPauseMenuAndExitDialog) {
    struct Screen {
        const char* name;
        bool win, lose, pause, exit;
    };
    const Screen screens[] = {
        {"HUD", false, false, false, false},       {"win panel", true, false, false, false},
        {"lose panel", false, true, false, false}, {"pause menu", false, false, true, false},
        {"exit dialog", false, false, false, true}, {"exit over the win panel", true, false, false, true},
        {"exit over the lose panel", false, true, false, true},
    };
    for (auto [W, H] : kSizes)
        for (const Screen& s : screens) {
            Harness h(HarnessOptions{.width = W, .height = H});
            h.loadFile(std::string(SMILE_FIXTURES_DIR) + "/level/scenes/level00.json");
            h.frames(1);
            gameMnanger::gameEnd = s.win;
            gameMnanger::gameLooses = s.lose;
            if (s.pause) {
                const DrawEntry* icon = h.draw("pauseIcon");
                ASSERT_NE(icon, nullptr);
                h.click(icon->rect);
            }
            if (s.exit) h.key("escape", true);
            h.frames(1);
            h.key("escape", false);
            h.move(0, 0);
            h.frames(1);
            expectArtWhereItsTapsGo(h, W, H, s.name);
        }
}

}  // namespace
}  // namespace smile::test

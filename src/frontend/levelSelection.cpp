#include "frontend/levelSelection.hpp"

#include <algorithm>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ads/AdListener.hpp"
#include "game/LevelStars.hpp"
#include "frontend/BackButtonRect.hpp"
#include "frontend/TileMarks.hpp"
#include "game/Worlds.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

namespace {

constexpr const char* kSavedLevelLine = "savedlevel = ";
constexpr const char* kPageSound = "page";
constexpr const char* kNextPageKey = "pagedown";
constexpr const char* kPreviousPageKey = "pageup";
constexpr const char* kNoSound = "";  // a locked mark's click does nothing, and sounds like it

// --- rectangles -------------------------------------------------------------------------
// W/2 and H/2 are integer divisions, converted to float before a float term joins them;
// every other divisor is a float division.

using Formula = Vec2 (*)(int W, int H);

struct RectTable {
    Formula size;                  // the same for every entry
    std::span<const Formula> at;   // slot s (or level 97 + s - 1 on page 8) at index s - 1
};

Rect place(const RectTable& table, int index, int W, int H) {
    const Vec2 p = table.at[index](W, H);
    const Vec2 s = table.size(W, H);
    return {p.x, p.y, s.x, s.y};
}

// Table A: buttons of pages 0 to 5 (levels 1 to 72).
constexpr std::array<Formula, levelSelection::kLevelsPerPage> kTableA = {
    /*  1 */ [](int W, int H) { return Vec2{W / 2 - W / 3.28f, H / 2 - H / 3.38f}; },
    /*  2 */ [](int W, int H) { return Vec2{W / 2 - W / 6.2f, H / 2 - H / 3.38f}; },
    /*  3 */ [](int W, int H) { return Vec2{W / 2 + W / 55.0f, H / 2 - H / 3.38f}; },
    /*  4 */ [](int W, int H) { return Vec2{W / 2 + W / 6.5f, H / 2 - H / 3.38f}; },
    /*  5 */ [](int W, int H) { return Vec2{W / 2 - W / 3.25f, H / 2 - H / 9.7f}; },
    /*  6 */ [](int W, int H) { return Vec2{W / 2 - W / 6.2f, H / 2 - H / 9.7f}; },
    /*  7 */ [](int W, int H) { return Vec2{W / 2 + W / 55.0f, H / 2 - H / 9.5f}; },
    /*  8 */ [](int W, int H) { return Vec2{W / 2 + W / 6.5f, H / 2 - H / 9.4f}; },
    /*  9 */ [](int W, int H) { return Vec2{W / 2 - W / 3.28f, H / 2 + H / 10.5f}; },
    /* 10 */ [](int W, int H) { return Vec2{W / 2 - W / 6.2f, H / 2 + H / 10.5f}; },
    /* 11 */ [](int W, int H) { return Vec2{W / 2 + W / 55.0f, H / 2 + H / 10.8f}; },
    /* 12 */ [](int W, int H) { return Vec2{W / 2 + W / 6.5f, H / 2 + H / 10.5f}; },
};
constexpr Formula kTableASize = [](int W, int H) { return Vec2{W / 6.4f, H / 5.85f}; };

// Table B: the larger buttons of pages 6 to 8 (levels 73 to 100; page 8 uses slots 1 to 4).
constexpr std::array<Formula, levelSelection::kLevelsPerPage> kTableB = {
    /*  1 */ [](int W, int H) { return Vec2{W / 2 - W / 3.17f, H / 2 - H / 3.1f}; },
    /*  2 */ [](int W, int H) { return Vec2{W / 2 - W / 5.9f, H / 2 - H / 3.1f}; },
    /*  3 */ [](int W, int H) { return Vec2{W / 2 + W / 77.0f, H / 2 - H / 3.1f}; },
    /*  4 */ [](int W, int H) { return Vec2{W / 2 + W / 6.8f, H / 2 - H / 3.1f}; },
    /*  5 */ [](int W, int H) { return Vec2{W / 2 - W / 3.17f, H / 2 - H / 7.9f}; },
    /*  6 */ [](int W, int H) { return Vec2{W / 2 - W / 5.9f, H / 2 - H / 7.9f}; },
    /*  7 */ [](int W, int H) { return Vec2{W / 2 + W / 75.0f, H / 2 - H / 7.9f}; },
    /*  8 */ [](int W, int H) { return Vec2{W / 2 + W / 6.8f, H / 2 - H / 7.5f}; },
    /*  9 */ [](int W, int H) { return Vec2{W / 2 - W / 3.17f, H / 2 + H / 14.5f}; },
    /* 10 */ [](int W, int H) { return Vec2{W / 2 - W / 5.9f, H / 2 + H / 14.5f}; },
    /* 11 */ [](int W, int H) { return Vec2{W / 2 + W / 77.0f, H / 2 + H / 14.8f}; },
    /* 12 */ [](int W, int H) { return Vec2{W / 2 + W / 6.8f, H / 2 + H / 14.5f}; },
};
constexpr Formula kTableBSize = [](int W, int H) { return Vec2{W / 5.5f, H / 5.2f}; };

// Table C: locked marks of pages 0 to 7, much larger than the buttons they cover.
constexpr std::array<Formula, levelSelection::kLevelsPerPage> kTableC = {
    /*  1 */ [](int W, int H) { return Vec2{W / 2 - W / 2.8f, H / 2 - H / 2.15f}; },
    /*  2 */ [](int W, int H) { return Vec2{W / 2 - W / 4.7f, H / 2 - H / 2.15f}; },
    /*  3 */ [](int W, int H) { return Vec2{W / 2 - W / 30.0f, H / 2 - H / 2.15f}; },
    /*  4 */ [](int W, int H) { return Vec2{W / 2 + W / 9.8f, H / 2 - H / 2.15f}; },
    /*  5 */ [](int W, int H) { return Vec2{W / 2 - W / 2.8f, H / 2 - H / 3.65f}; },
    /*  6 */ [](int W, int H) { return Vec2{W / 2 - W / 4.7f, H / 2 - H / 3.65f}; },
    /*  7 */ [](int W, int H) { return Vec2{W / 2 - W / 30.0f, H / 2 - H / 3.65f}; },
    /*  8 */ [](int W, int H) { return Vec2{W / 2 + W / 9.8f, H / 2 - H / 3.65f}; },
    /*  9 */ [](int W, int H) { return Vec2{W / 2 - W / 2.8f, H / 2 - H / 13.2f}; },
    /* 10 */ [](int W, int H) { return Vec2{W / 2 - W / 4.7f, H / 2 - H / 13.2f}; },
    /* 11 */ [](int W, int H) { return Vec2{W / 2 - W / 30.0f, H / 2 - H / 13.2f}; },
    /* 12 */ [](int W, int H) { return Vec2{W / 2 + W / 9.8f, H / 2 - H / 13.2f}; },
};
constexpr Formula kLockedMarkSize = [](int W, int H) { return Vec2{W / 3.7f, H / 1.95f}; };

// Table D: locked marks of page 8. Level 100's sits under level 98's, not right of 99's.
constexpr std::array<Formula, 4> kTableD = {
    /*  97 */ [](int W, int H) { return Vec2{W / 2 - W / 3.1f, H / 2 - H / 2.65f}; },
    /*  98 */ [](int W, int H) { return Vec2{W / 2 - W / 8.0f, H / 2 - H / 2.65f}; },
    /*  99 */ [](int W, int H) { return Vec2{W / 2 + W / 13.0f, H / 2 - H / 2.65f}; },
    /* 100 */ [](int W, int H) { return Vec2{W / 2 - W / 8.0f, H / 2 - H / 5.7f}; },
};

constexpr RectTable kButtonsA{kTableASize, kTableA};
constexpr RectTable kButtonsB{kTableBSize, kTableB};
constexpr RectTable kMarksC{kLockedMarkSize, kTableC};
constexpr RectTable kMarksD{kLockedMarkSize, kTableD};
constexpr int kLastTableAPage = 5;
constexpr int kLastTableCPage = 7;

constexpr Formula kNextArrowAt = [](int W, int H) { return Vec2{W / 2 + W / 3.15f, H / 2 - H / 11.8f}; };
constexpr Formula kBackArrowAt = [](int W, int H) { return Vec2{W / 2 - W / 1.86f, H / 2 - H / 11.8f}; };
constexpr Formula kArrowSize = [](int W, int H) { return Vec2{W / 4.5f, H / 4.5f}; };

Rect arrowRect(Formula at, int W, int H) {
    const Vec2 p = at(W, H);
    const Vec2 s = kArrowSize(W, H);
    return {p.x, p.y, s.x, s.y};
}

// Marks inside a level's button, in fractions of the button's height; they stay square on
// screen, so they are placed in pixels from the height alone.
constexpr float kStarMarkSize = 0.34f;      // one star
constexpr float kStarMarkStep = 0.92f;      // centre to centre, of a star's size
constexpr float kStarRowCentreY = 0.79f;    // the row's middle, from the button's top
constexpr float kStarRowMostWidth = 0.8f;   // of the button's width; more stars get smaller
constexpr float kFinishedMarkSize = 0.29f;
constexpr float kFinishedMarkRight = 0.06f; // from the right edge to the badge
constexpr float kFinishedMarkTop = 0.04f;   // from the top edge to the badge

// --- pages and progress -------------------------------------------------------------------

struct OpeningPage {
    int upToN;  // stored progress N up to this value (inclusive) ...
    int page;   // ... opens this page
};
// The page of the highest completed level, not of the newly reached one: N = 12 opens page 0.
constexpr std::array<OpeningPage, 8> kOpeningPages = {{
    {12, 0}, {24, 1}, {36, 2}, {48, 3}, {60, 4}, {72, 5}, {84, 6}, {96, 7},
}};
constexpr int kOpeningPageAbove96 = 8;

int openingPage(int storedProgress) {
    for (const OpeningPage& row : kOpeningPages)
        if (storedProgress <= row.upToN) return row.page;
    return kOpeningPageAbove96;
}

/// The highest level that may be started, or 0 when the stored progress reaches none.
int reachedLevel(int storedProgress) {
    if (storedProgress < kFirstLevel || storedProgress > kLastLevel) return 0;
    return std::min(storedProgress + 1, kLastLevel);
}

int firstLevelOf(int page) { return page * levelSelection::kLevelsPerPage + kFirstLevel; }
int lastLevelOf(int page) { return std::min(firstLevelOf(page) + levelSelection::kLevelsPerPage - 1, kLastLevel); }
bool isLevel(int level) { return level >= kFirstLevel && level <= kLastLevel; }

// Field names must outlive the binder's use of them, so they are built once.
const std::array<std::string, levelSelection::kPages>& pictureNames() {
    static const auto names = [] {
        std::array<std::string, levelSelection::kPages> n;
        for (int p = 0; p < levelSelection::kPages; ++p) n[p] = "selection0" + std::to_string(p + 1);
        return n;
    }();
    return names;
}

const std::array<std::string, kLastLevel + 1>& styleNames() {
    static const auto names = [] {
        std::array<std::string, kLastLevel + 1> n;
        for (int k = kFirstLevel; k <= kLastLevel; ++k) n[k] = levelSelection::levelStyleName(k);
        return n;
    }();
    return names;
}

}  // namespace

// --- class-wide variables -----------------------------------------------------------------

std::string levelSelection::levelStyleName(int level) {
    if (!isLevel(level)) return {};
    // A 0 before the number, except for 100: level01 .. level09, level010 .. level099.
    return level == kLastLevel ? "level" + std::to_string(level) : "level0" + std::to_string(level);
}

levelSelection::LevelFlags levelSelection::only(int level) {
    LevelFlags f{};
    f[level] = true;
    return f;
}

levelSelection::LevelFlags levelSelection::allLevels() {
    LevelFlags f{};
    std::fill(f.begin() + kFirstLevel, f.end(), true);
    return f;
}

bool levelSelection::isReached(int level) const { return isLevel(level) && reached[level]; }
bool levelSelection::isUnlocked(int level) const { return isLevel(level) && unlocked[level]; }
bool levelSelection::isLocked(int level) const { return isLevel(level) && locked[level]; }
int levelSelection::bestStars(int level) const { return isLevel(level) ? best[level] : 0; }
int levelSelection::bestRating(int level) const { return isLevel(level) ? rating_[level] : 0; }

bool levelSelection::isWorldFinished(int world) const {
    if (world < 0 || world >= static_cast<int>(kWorlds.size())) return false;
    for (int K = kWorlds[world].firstLevel; K <= kWorlds[world].lastLevel; ++K)
        if (!isFinished(K)) return false;
    return true;
}
bool levelSelection::isFinished(int level) const { return isLevel(level) && finished[level]; }

// --- hooks ----------------------------------------------------------------------------------

void levelSelection::bindFields(FieldBinder& b) {
    for (int p = 0; p < kPages; ++p) b.field(pictureNames()[p], selection[p]);
    b.field("backButton", backButton);
    b.field("nextArrow", nextArrow);
    b.field("backArrow", backArrow);
    b.field("levelLocked", levelLocked);
    for (int k = kFirstLevel; k <= kLastLevel; ++k) b.field(styleNames()[k], levelStyle[k]);
    b.field("starLit", starLit, Need::Optional);
    b.field("starEmpty", starEmpty, Need::Optional);
    b.field("levelFinished", levelFinished, Need::Optional);
    b.field("ratingLit", ratingLit, Need::Optional);
    b.field("ratingDim", ratingDim, Need::Optional);
    b.field("worldStart", worldStart, Need::Optional);
    b.field("worldFinished", worldFinished, Need::Optional);
    b.field("worldFont", worldFont, Need::Optional);
    b.field("l", l, Need::Optional);
    b.field("leftButton", leftButton, Need::Optional);
    b.field("rightButton", rightButton, Need::Optional);
}

void levelSelection::start() {
    scene().sound().music(kMenuMusic);
    IntStore& store = scene().store();
    if (!store.has(kSavedLevelKey)) store.set(kSavedLevelKey, 0);
    const std::int32_t N = store.get(kSavedLevelKey);
    savedLevel = N;
    scene().log(kSavedLevelLine + std::to_string(N));

    // Every visit starts afresh, whatever a scene file put in the runtime fields.
    l = openingPage(N);
    pageAhead_ = -1;
    levelLoadNumber = 0;
    locked[kFirstLevel] = false;
    reached = {};
    if (const int R = reachedLevel(N)) reached[R] = true;

    // Levels won before best stars were kept have none recorded, yet lie within the progress.
    const std::map<int, LevelBest> recorded = scene().best().allBest();
    for (int K = kFirstLevel; K <= kLastLevel; ++K) {
        const auto it = recorded.find(K);
        best[K] = it == recorded.end() ? 0 : std::max(it->second.stars, 0);
        rating_[K] = it == recorded.end() ? 0 : std::max(it->second.rating, 0);
        finished[K] = it != recorded.end() || (N >= kFirstLevel && N <= kLastLevel && K <= N);
    }
}

void levelSelection::update() {
    // The page keys (a controller's shoulders) turn the page as its arrows do, where offered.
    const InputState& in = scene().input();
    const bool forward = in.keyPressed(kNextPageKey) && l >= kFirstPage && l < kLastPage;
    const bool backward = in.keyPressed(kPreviousPageKey) && l > kFirstPage && l <= kLastPage;
    if (forward != backward) {
        l += forward ? 1 : -1;
        scene().sound().play(kPageSound, 1.0f, SoundGroup::Interface);
    }

    leftButton = l > kFirstPage;
    rightButton = l < kLastPage;

    // The rest of the frame still runs after the load is asked for.
    if (escape_.held(scene().input())) scene().loadScene(kMainMenuScene);

    for (int R = kFirstLevel; R <= kLastLevel; ++R)
        if (reached[R]) std::fill(unlocked.begin() + kFirstLevel, unlocked.begin() + R + 1, true);

    // The open page's levels may come next: their backgrounds can be read while it shows.
    if (l != pageAhead_ && l >= kFirstPage && l <= kLastPage) {
        pageAhead_ = l;
        std::vector<std::string> levels;
        for (int K = firstLevelOf(l); K <= lastLevelOf(l); ++K)
            if (auto name = unlocked[K] ? levelSceneName(K) : std::nullopt) levels.push_back(*name);
        scene().mayLoadNext(std::move(levels));
    }
}

void levelSelection::onGui(Gui& gui) {
    const int W = gui.width();
    const int H = gui.height();

    if (l >= kFirstPage && l <= kLastPage) {
        gui.picture(selection[l], {0, 0, static_cast<float>(W), static_cast<float>(H)});
        if (gui.button(backButton, backButtonRect(W, H))) scene().loadScene(kMainMenuScene);

        const int first = firstLevelOf(l);
        const int last = lastLevelOf(l);
        const RectTable& buttons = l <= kLastTableAPage ? kButtonsA : kButtonsB;
        const RectTable& marks = l <= kLastTableCPage ? kMarksC : kMarksD;

        for (int K = first; K <= last; ++K) {
            if (!unlocked[K]) continue;
            // Unlocked levels form a prefix, so only K's own mark can still be up here.
            std::fill(locked.begin() + first, locked.begin() + K + 1, false);
            const Rect tile = place(buttons, K - first, W, H);
            if (gui.button(levelStyle[K], tile)) {
                levelLoadNumber = K;
                scene().loadScene(kLoadingScene);
            }
            drawMarks(gui, K, tile);
        }
        // Drawn as buttons so that they take the press from whatever lies beneath; a click on
        // one does nothing.
        for (int K = first; K <= last; ++K)
            if (locked[K]) gui.button(levelLocked, place(marks, K - first, W, H), kNoSound);
        drawWorldStarts(gui, first, last, W, H);
    }

    // A page turned here is drawn from the next pass on; the arrows follow on the next frame.
    if (rightButton && gui.button(nextArrow, arrowRect(kNextArrowAt, W, H), kPageSound)) l = std::min(l + 1, kLastPage);
    if (leftButton && gui.button(backArrow, arrowRect(kBackArrowAt, W, H), kPageSound)) l = std::max(l - 1, kFirstPage);
}

void levelSelection::drawMarks(Gui& gui, int level, Rect tile) {
    const int pickups = starPickups(level);
    if (pickups > 0 && !starEmpty.asset.empty()) {
        const float rowInSizes = kStarMarkStep * (pickups - 1) + 1;
        const float size = std::min(tile.h * kStarMarkSize, tile.w * kStarRowMostWidth / rowInSizes);
        const float step = size * kStarMarkStep;
        const float left = tile.x + (tile.w - step * (pickups - 1) - size) / 2;
        const float top = tile.y + tile.h * kStarRowCentreY - size / 2;
        const int lit = std::min(best[level], pickups);
        for (int n = 0; n < pickups; ++n)
            gui.picture(n < lit ? starLit : starEmpty, {left + n * step, top, size, size});
    }
    drawTileRating(gui, ratingLit, ratingDim, rating_[level], tileFace(tile, l > kLastTableAPage));
    if (finished[level] && !levelFinished.asset.empty()) {
        const float size = tile.h * kFinishedMarkSize;
        gui.picture(levelFinished, {tile.x + tile.w - size - tile.h * kFinishedMarkRight,
                                    tile.y + tile.h * kFinishedMarkTop, size, size});
    }
}

void levelSelection::drawWorldStarts(Gui& gui, int first, int last, int W, int H) {
    // Over the locked marks too: where the next worlds begin shows before they are reached.
    const RectTable& buttons = l <= kLastTableAPage ? kButtonsA : kButtonsB;
    for (int w = 0; w < static_cast<int>(kWorlds.size()); ++w) {
        const int K = kWorlds[w].firstLevel;
        if (K < first || K > last) continue;
        drawWorldFlag(gui, isWorldFinished(w) ? worldFinished : worldStart, worldFont, w + 1,
                      tileFace(place(buttons, K - first, W, H), &buttons == &kButtonsB));
    }
}

bool levelSelection::receive(std::string_view operation, const std::optional<std::string>& arg) {
    return AdListener::receive(scene(), operation, arg);
}

}  // namespace smile

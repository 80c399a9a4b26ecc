/*
 * Drives the level selection screen through a test harness and checks what its last pass drew,
 * what the screen answers about its levels, and which scene follows a click. Stored progress and
 * best results are seeded before the scene is opened, and a frame must run before there are draws
 * to inspect. Page turns and button presses click the rectangle found in the last pass, then run
 * another frame so the draws show the outcome. The static members savedLevel and levelLoadNumber
 * belong to the class, not to a harness, so their values outlive the harness that set them. The
 * layout tests compare the drawn rectangles with divisor tables at two screen sizes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

#include "frontend/levelSelection.hpp"
#include "game/LevelStars.hpp"
#include "game/Worlds.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

using test::Harness;
using test::HarnessOptions;

constexpr float kPixelTolerance = 0.01f;

// The null check comes first because the lines after it dereference d. A failed ASSERT returns
// from this helper only, so the calling test carries on with its next check.
void expectRect(const DrawEntry* d, Rect want, const std::string& what) {
    ASSERT_NE(d, nullptr) << what << " not drawn";
    EXPECT_NEAR(d->rect.x, want.x, kPixelTolerance) << what;
    EXPECT_NEAR(d->rect.y, want.y, kPixelTolerance) << what;
    EXPECT_NEAR(d->rect.w, want.w, kPixelTolerance) << what;
    EXPECT_NEAR(d->rect.h, want.h, kPixelTolerance) << what;
}

class LevelSelectionTest : public ::testing::Test {
protected:
    /// Opens the selection screen with "SavedLevel" at `stored` (absent for nullopt) and runs its
    /// first frame.
    void open(std::optional<int> stored, HarnessOptions o = {}) {
        // A new harness replaces the former one, which lets a test call open repeatedly with
        // different progress. Pointers and references into the old harness's draws are dead after
        // this.
        h = std::make_unique<Harness>(o);
        if (stored) h->store().set(kSavedLevelKey, *stored);
        h->open("levelSelection");
        h->frames(1);
    }
    levelSelection& screen() { return *h->behaviour<levelSelection>("levelSelection"); }
    // The rectangle comes from the last pass, so the button must be on the page now shown. The
    // frame after the click lets the screen react and redraw before the caller looks again.
    void clickField(const std::string& name) {
        const DrawEntry* d = h->draw(name);
        ASSERT_NE(d, nullptr) << name << " not drawn";
        h->click(d->rect);
        h->frames(1);
    }
    // Walks one page at a time through the real arrows. Each click runs a frame, so the wanted
    // page is already drawn on return; if it was showing from the start, nothing is clicked and no
    // frame runs.
    void turnToPage(int page) {
        while (screen().page() < page) clickField("nextArrow");
        while (screen().page() > page) clickField("backArrow");
        ASSERT_EQ(screen().page(), page);
    }
    /// Levels whose button is drawn on the last pass, in draw order.
    std::vector<int> drawnLevels() const {
        std::vector<int> out;
        // Names are looked up in rising level number, so the result is sorted by number.
        for (int k = kFirstLevel; k <= kLastLevel; ++k)
            if (h->draw(levelSelection::levelStyleName(k))) out.push_back(k);
        return out;
    }
    std::unique_ptr<Harness> h;
};

TEST(LevelSelectionNames, LevelStylesAreNamedWithAZeroBeforeTheNumberBut100) {
    EXPECT_EQ(levelSelection::levelStyleName(1), "level01");
    EXPECT_EQ(levelSelection::levelStyleName(9), "level09");
    // The zero is a fixed part of the name, not padding to a width: 10 gives three digits, and 100
    // alone goes without it.
    EXPECT_EQ(levelSelection::levelStyleName(10), "level010");
    EXPECT_EQ(levelSelection::levelStyleName(73), "level073");
    EXPECT_EQ(levelSelection::levelStyleName(99), "level099");
    EXPECT_EQ(levelSelection::levelStyleName(100), "level100");
    // Numbers on either side of 1 to 100 have no style and give an empty name.
    EXPECT_EQ(levelSelection::levelStyleName(0), "");
    EXPECT_EQ(levelSelection::levelStyleName(101), "");
}

TEST_F(LevelSelectionTest, StoredProgressChoosesOpeningPageAndPlayableLevels) {
    struct Case {
        std::optional<int> stored;
        int page;
        int lastPlayable;  // levels 1 .. this are playable, no other
        int reached;       // 0: none
    };
    // Progress n from 1 to 99 makes levels up to n + 1 playable and marks n + 1 as reached. The
    // page is that of level n itself, (n - 1) / 12: 12 opens page 0 although 13 is playable, and
    // 13 opens page 1. At 100 both level figures stop at 100. Out of range, 150 still opens page 8
    // but leaves only level 1 playable, and -3 acts like 0.
    const Case cases[] = {
        {std::nullopt, 0, 1, 0}, {0, 0, 1, 0},      {1, 0, 2, 2},      {12, 0, 13, 13},
        {13, 1, 14, 14},         {24, 1, 25, 25},   {96, 7, 97, 97},   {97, 8, 98, 98},
        {99, 8, 100, 100},       {100, 8, 100, 100}, {150, 8, 1, 0},   {-3, 0, 1, 0},
    };
    for (const Case& c : cases) {
        const std::string what = c.stored ? "stored " + std::to_string(*c.stored) : "nothing stored";
        open(c.stored);
        EXPECT_EQ(screen().page(), c.page) << what;
        EXPECT_EQ(screen().offersPreviousPage(), c.page > 0) << what;
        EXPECT_EQ(screen().offersNextPage(), c.page < levelSelection::kLastPage) << what;
        // The answers must hold for levels on other pages too, not just for the page on show.
        for (int k = kFirstLevel; k <= kLastLevel; ++k) {
            EXPECT_EQ(screen().isUnlocked(k), k <= c.lastPlayable) << what << ", level " << k;
            EXPECT_EQ(screen().isReached(k), k == c.reached) << what << ", level " << k;
        }
        EXPECT_EQ(levelSelection::savedLevel, c.stored.value_or(0)) << what;
        EXPECT_EQ(h->store().get(kSavedLevelKey), c.stored.value_or(0)) << what;
        // Opening the screen with nothing stored must leave the key present with the value 0. An
        // out-of-range value such as 150 stays in the store unchanged.
        EXPECT_TRUE(h->store().has(kSavedLevelKey)) << what;
        ASSERT_FALSE(h->logLines().empty()) << what;
        EXPECT_EQ(h->logLines().front(), "savedlevel = " + std::to_string(c.stored.value_or(0))) << what;
    }
}

/// What the last pass drew on each level's button: its star marks and the finished badge.
struct TileMarks {
    int lit = 0, empty = 0, finished = 0;
    bool allInside = true;  ///< every mark lies within the button's rectangle
};

// Relies on draw order: a mark belongs to the level button drawn most recently before it. Any
// other button, such as an arrow, resets the tile to 0, so a mark that follows it is reported as a
// failure.
std::map<int, TileMarks> tileMarks(const DrawList& draws) {
    std::map<int, TileMarks> out;
    int tile = 0;
    Rect r{};
    for (const DrawEntry& d : draws) {
        if (d.kind == DrawKind::Button) {
            tile = 0;
            for (int k = kFirstLevel; k <= kLastLevel; ++k)
                if (d.name == levelSelection::levelStyleName(k)) tile = k, r = d.rect;
            // Indexing creates the entry even if no mark follows, so a missing key means that the
            // level's button was not drawn at all.
            if (tile) out[tile];
            continue;
        }
        // Matching on part of the name lets a star picture with an unexpected name still take part
        // in the placement checks, though it counts as neither lit nor empty.
        const bool star = d.name.find("star") != std::string::npos;
        if (d.kind != DrawKind::Picture || !(star || d.name == "levelFinished")) continue;
        if (!tile) {
            ADD_FAILURE() << d.name << " drawn outside any level's button";
            continue;
        }
        TileMarks& m = out[tile];
        m.lit += d.name == "starLit";
        m.empty += d.name == "starEmpty";
        m.finished += d.name == "levelFinished";
        m.allInside = m.allInside && d.rect.x >= r.x && d.rect.y >= r.y && d.rect.x + d.rect.w <= r.x + r.w &&
                      d.rect.y + d.rect.h <= r.y + r.h;
    }
    return out;
}

TEST_F(LevelSelectionTest, ButtonsShowTheLevelsStarsWithTheBestWinLitAndABadgeOnceWon) {
    // Every level won, with best stars running 0, some, all and more than all across the levels.
    h = std::make_unique<Harness>();
    h->store().set(kSavedLevelKey, 100);
    // The remainder runs from 0 to one more than the level's pickups. With 3 pickups the divisor
    // is 5, so level 9 would store 4 stars, one more than can be lit.
    auto storedStars = [](int K) { return K % (starPickups(K) + 2); };
    for (int K = kFirstLevel; K <= kLastLevel; ++K) h->best().raiseBest(K, storedStars(K), 0);
    h->open("levelSelection");
    h->frames(1);
    int none = 0, some = 0, all = 0;
    // Progress 100 opens page 8, so counting down needs a single back click per page after the
    // first.
    for (int page = levelSelection::kLastPage; page >= 0; --page) {
        turnToPage(page);
        const auto marks = tileMarks(h->draws());
        // The last page is short: page 8 would run from 97 to 108 and is cut off at 100.
        for (int K = page * 12 + 1; K <= std::min(page * 12 + 12, kLastLevel); ++K) {
            SCOPED_TRACE("level " + std::to_string(K));
            ASSERT_TRUE(marks.count(K));
            const TileMarks& m = marks.at(K);
            const int pickups = starPickups(K);
            // The lit marks are capped at the pickups, while bestStars below must still return the
            // stored number uncapped.
            const int lit = std::min(storedStars(K), pickups);
            EXPECT_EQ(m.lit, lit);
            EXPECT_EQ(m.empty, pickups - lit);
            EXPECT_EQ(m.finished, 1);
            EXPECT_TRUE(m.allInside);
            EXPECT_EQ(screen().bestStars(K), storedStars(K));
            if (pickups > 0) (lit == 0 ? none : lit == pickups ? all : some) += 1;
        }
    }
    // These totals show that the loop met levels with no star lit and levels with at least one.
    // Levels without pickups are left out of them, since they would pass with no marks drawn.
    EXPECT_GT(none, 0);
    EXPECT_GT(some + all, 0);
}

TEST_F(LevelSelectionTest, AnOpenLevelShowsItsStarsEmptyAndNoBadge) {
    // Level 6 won before best stars were kept (no key), 7 is open, 8 on locked.
    h = std::make_unique<Harness>();
    h->store().set(kSavedLevelKey, 6);
    h->best().raiseBest(5, 1, 0);
    h->open("levelSelection");
    h->frames(1);
    const auto marks = tileMarks(h->draws());
    // The badge follows from the stored progress, so level 6 gets it without any entry in the best
    // table.
    EXPECT_EQ(marks.at(6).finished, 1) << "won, within the stored progress";
    EXPECT_EQ(marks.at(6).lit, 0);
    EXPECT_EQ(marks.at(6).empty, starPickups(6));
    EXPECT_EQ(marks.at(5).lit, std::min(1, starPickups(5)));
    EXPECT_EQ(marks.at(7).finished, 0) << "open, not won yet";
    EXPECT_EQ(marks.at(7).lit, 0);
    EXPECT_EQ(marks.at(7).empty, starPickups(7));
    EXPECT_FALSE(marks.count(8)) << "a locked level shows no button and no marks";
    EXPECT_TRUE(screen().isFinished(6));
    EXPECT_FALSE(screen().isFinished(7));
    // The marks are pictures: the same buttons as without them, and the locks unchanged.
    EXPECT_EQ(h->countDraws("levelLocked"), 5);
    // Seven buttons and five locks fill the twelve slots of page 0.
    EXPECT_EQ(drawnLevels(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
}

/// The rating marks drawn after each level's button: lit and dim.
std::map<int, std::pair<int, int>> ratingMarks(const DrawList& draws) {
    // Unlike tileMarks, this makes no entry for a button without marks, so a missing key here
    // means that no rating was drawn.
    std::map<int, std::pair<int, int>> out;
    int tile = 0;
    for (const DrawEntry& d : draws) {
        if (d.kind == DrawKind::Button) {
            tile = 0;
            for (int k = kFirstLevel; k <= kLastLevel; ++k)
                if (d.name == levelSelection::levelStyleName(k)) tile = k;
            continue;
        }
        // Any name containing "rating" other than ratingLit is counted as dim.
        if (d.name.find("rating") == std::string::npos) continue;
        EXPECT_NE(tile, 0) << d.name << " drawn outside any level's button";
        (d.name == "ratingLit" ? out[tile].first : out[tile].second) += 1;
    }
    return out;
}

TEST_F(LevelSelectionTest, AWonLevelsButtonShowsItsBestRating) {
    h = std::make_unique<Harness>();
    // Progress 30 puts all of pages 0 and 1 within the won levels. On page 2, levels 25 to 30 are
    // won without a best entry, 31 is open and the rest are locked, and none of them may show a
    // rating.
    h->store().set(kSavedLevelKey, 30);
    // Levels 1..24 recorded with ratings 0..3 in turn (0: won before ratings were kept).
    for (int K = 1; K <= 24; ++K) h->best().raiseBest(K, 0, K % 4);
    h->open("levelSelection");
    h->frames(1);
    for (int page : {0, 1, 2}) {
        turnToPage(page);
        const auto marks = ratingMarks(h->draws());
        for (int K = page * 12 + 1; K <= page * 12 + 12; ++K) {
            SCOPED_TRACE("level " + std::to_string(K));
            const int rating = K <= 24 ? K % 4 : 0;
            EXPECT_EQ(screen().bestRating(K), rating);
            if (rating == 0) {
                EXPECT_FALSE(marks.count(K)) << "no marks without a rating";
                continue;
            }
            ASSERT_TRUE(marks.count(K));
            EXPECT_EQ(marks.at(K).first, rating);
            // A rated level has three marks in total: rating 2 gives two lit and one dim.
            EXPECT_EQ(marks.at(K).second, 3 - rating);
        }
    }
}

TEST_F(LevelSelectionTest, EachWorldsFirstLevelCarriesItsPennantGoldOnceTheWorldIsWon) {
    // The first world won through the stored progress, the second through the best table but
    // for its last level.
    h = std::make_unique<Harness>();
    h->store().set(kSavedLevelKey, kWorlds[0].lastLevel);
    // The strict comparison leaves out the world's last level, and that one gap must keep the
    // world unfinished.
    for (int K = kWorlds[1].firstLevel; K < kWorlds[1].lastLevel; ++K) h->best().raiseBest(K, 0, 1);
    h->open("levelSelection");
    h->frames(1);
    EXPECT_TRUE(screen().isWorldFinished(0));
    EXPECT_FALSE(screen().isWorldFinished(1));
    int flags = 0;
    for (int page = 0; page <= levelSelection::kLastPage; ++page) {
        turnToPage(page);
        std::vector<std::string> numbers;
        for (const DrawEntry& d : h->draws())
            if (d.name == "worldFont") numbers.push_back(d.text);
        std::vector<std::string> starting;
        // A pennant belongs to the page that holds its world's first level: a world starting at
        // level 13 would fall on page (13 - 1) / 12 = 1. Worlds are numbered from 1 in the drawn
        // text, hence w + 1.
        for (std::size_t w = 0; w < kWorlds.size(); ++w)
            if ((kWorlds[w].firstLevel - 1) / levelSelection::kLevelsPerPage == page)
                starting.push_back(std::to_string(w + 1));
        EXPECT_EQ(numbers, starting) << "page " << page;
        // A world's pennant goes by one of two names depending on whether it is won, so both are
        // added up over the pages.
        flags += h->countDraws("worldStart") + h->countDraws("worldFinished");
        if (page == 0) {
            EXPECT_EQ(h->countDraws("worldFinished"), 1);
            // Beside the first level's button, over its top left corner.
            const DrawEntry* flag = h->draw("worldFinished");
            const DrawEntry* tile = h->draw(levelSelection::levelStyleName(kWorlds[0].firstLevel));
            ASSERT_NE(tile, nullptr);
            // Together the three comparisons make the pennant straddle the button's top edge: it
            // starts left of the button's middle, begins above the top and ends below it.
            EXPECT_LT(flag->rect.x, tile->rect.x + tile->rect.w / 2);
            EXPECT_LT(flag->rect.y, tile->rect.y);
            EXPECT_GT(flag->rect.y + flag->rect.h, tile->rect.y);
        }
    }
    EXPECT_EQ(flags, static_cast<int>(kWorlds.size())) << "one pennant a world, locked worlds too";
}

TEST_F(LevelSelectionTest, ATapOnAMarkStartsTheLevelUnderIt) {
    h = std::make_unique<Harness>();
    h->store().set(kSavedLevelKey, 100);
    // One best star gives a level with pickups exactly one lit star. With its badge that makes the
    // two marks expected further down.
    for (int K = kFirstLevel; K <= kLastLevel; ++K) h->best().raiseBest(K, 1, 0);
    h->open("levelSelection");
    h->frames(1);
    turnToPage(4);
    int K = 0;
    // Page 4 holds levels 49 to 60. The search stops at the first one with a pickup, as a level
    // without any has no star to tap.
    for (int k = 49; k <= 60 && !K; ++k)
        if (starPickups(k) > 0) K = k;
    ASSERT_NE(K, 0) << "no level on page 4 holds a star";
    // The first star mark after level K's button, and the badge.
    const DrawList& d = h->draws();
    std::vector<Rect> marks;
    bool after = false;
    // The next button switches the flag off again, so marks of later levels are not collected. The
    // rectangles are copied because the harness that owns the draws is swapped out below.
    for (const DrawEntry& e : d) {
        if (e.kind == DrawKind::Button) after = e.name == levelSelection::levelStyleName(K);
        else if (after && (e.name == "starLit" || e.name == "levelFinished")) marks.push_back(e.rect);
    }
    ASSERT_EQ(marks.size(), 2u);
    for (const Rect& r : marks) {
        // A tap leaves the screen, so each mark is tried in a fresh harness. It has to be swapped
        // into h because turnToPage works on h; the previous harness then dies with game at the
        // end of the round.
        auto game = std::make_unique<Harness>();
        game->store().set(kSavedLevelKey, 100);
        game->open("levelSelection");
        game->frames(1);
        h.swap(game);
        turnToPage(4);
        h->click(r);
        // The level number must be set by the click itself, before a frame runs; the scene is
        // checked only after one.
        EXPECT_EQ(levelSelection::levelLoadNumber, K);
        h->frames(1);
        EXPECT_EQ(h->scene().name(), "loadLevels");
    }
}

TEST_F(LevelSelectionTest, CreationClearsTheChosenLevelNumber) {
    auto game = std::make_unique<Harness>();
    // Set after the harness exists and before the scene opens, so that a zero afterwards comes
    // from opening the screen. It is checked once before any frame and again after three.
    levelSelection::levelLoadNumber = 42;  // a restart left it set before the screen opens
    game->open("levelSelection");
    EXPECT_EQ(levelSelection::levelLoadNumber, 0);
    game->frames(3);
    EXPECT_EQ(levelSelection::levelLoadNumber, 0);
}

TEST_F(LevelSelectionTest, FirstVisitShowsLevelOneAndLocksTheRestOfPageZero) {
    open(std::nullopt);
    const DrawList& d = h->draws();
    ASSERT_FALSE(d.empty());
    // The first entries are checked by position: page picture, back button, then the level button.
    // The arrow must be the last entry of the pass.
    EXPECT_EQ(d[0].name, "selection01");
    EXPECT_EQ(d[0].kind, DrawKind::Picture);
    EXPECT_EQ(d[1].name, "backButton");
    EXPECT_EQ(d[2].name, "level01");
    EXPECT_EQ(drawnLevels(), std::vector<int>{1});
    EXPECT_EQ(h->countDraws("levelLocked"), 11);
    EXPECT_EQ(h->countDraws("nextArrow"), 1);
    EXPECT_EQ(h->countDraws("backArrow"), 0);
    EXPECT_EQ(d.back().name, "nextArrow");
    EXPECT_FALSE(screen().isLocked(1));
    for (int k = 2; k <= 12; ++k) EXPECT_TRUE(screen().isLocked(k)) << k;
}

TEST_F(LevelSelectionTest, EveryPageShowsItsPictureItsLevelsAndItsArrows) {
    open(100);
    for (int page = levelSelection::kLastPage; page >= 0; --page) {
        turnToPage(page);
        const int first = page * 12 + 1;
        const int last = std::min(first + 11, kLastLevel);
        std::vector<int> want;
        for (int k = first; k <= last; ++k) want.push_back(k);
        // Picture names count from 1 while pages count from 0, so page 8 shows selection09.
        EXPECT_EQ(h->draws().front().name, "selection0" + std::to_string(page + 1)) << page;
        EXPECT_EQ(drawnLevels(), want) << page;
        EXPECT_EQ(h->countDraws("levelLocked"), 0) << page;
        EXPECT_EQ(h->countDraws("backArrow"), page > 0 ? 1 : 0) << page;
        EXPECT_EQ(h->countDraws("nextArrow"), page < 8 ? 1 : 0) << page;
    }
}

TEST_F(LevelSelectionTest, ArrowsStopAtTheFirstAndLastPage) {
    open(96);
    ASSERT_EQ(screen().page(), 7);
    clickField("nextArrow");
    EXPECT_EQ(screen().page(), 8);
    EXPECT_EQ(h->countDraws("nextArrow"), 0);
    // Progress 96 makes 97 playable, the first level of page 8, and leaves 98 to 100 as the three
    // locks.
    EXPECT_EQ(drawnLevels(), std::vector<int>{97});
    EXPECT_EQ(h->countDraws("levelLocked"), 3);
    clickField("backArrow");
    EXPECT_EQ(screen().page(), 7);

    open(13);
    ASSERT_EQ(screen().page(), 1);
    clickField("backArrow");
    EXPECT_EQ(screen().page(), 0);
    EXPECT_EQ(h->countDraws("backArrow"), 0);
    EXPECT_FALSE(screen().offersPreviousPage());
}

TEST_F(LevelSelectionTest, LevelButtonChoosesItsLevelAndOpensTheLoadingScreen) {
    // Each progress value opens directly on the page of the level to click: 72 opens page 5, where
    // 72 is the last button, and 99 opens page 8, where 100 is.
    const std::pair<int, int> cases[] = {{0, 1}, {72, 72}, {99, 100}};  // stored progress, level
    for (auto [stored, level] : cases) {
        open(stored);
        clickField(levelSelection::levelStyleName(level));
        EXPECT_EQ(levelSelection::levelLoadNumber, level);
        EXPECT_EQ(h->scene().name(), "loadLevels") << level;
    }
}

TEST_F(LevelSelectionTest, ClickOnALockedLevelDoesNothing) {
    open(0);
    // A copy, not a reference, so that the sizes before and after the clicks can be compared once
    // a new pass has been drawn.
    const DrawList before = h->draws();
    // Where level 2's button would be, and the top of its large mark, away from any button.
    const Rect slot2{1280 / 2 - 1280 / 6.2f, 720 / 2 - 720 / 3.38f, 1280 / 6.4f, 720 / 5.85f};
    // A locked level has no button to look up, so its slot is worked out by hand. The second
    // click, at (540, 45), falls inside level 2's lock, which spans about x 368 to 714 and y 25 to
    // 394, yet above the button slot, which starts near y 147.
    h->click(slot2);
    h->click(540, 45);
    h->frames(1);
    EXPECT_EQ(h->scene().name(), "levelSelection");
    EXPECT_EQ(levelSelection::levelLoadNumber, 0);
    EXPECT_EQ(screen().page(), 0);
    EXPECT_TRUE(screen().isLocked(2));
    EXPECT_FALSE(screen().isUnlocked(2));
    EXPECT_EQ(h->draws().size(), before.size());
    EXPECT_EQ(h->logLines().size(), 1u);  // only "savedlevel = 0"
}

TEST_F(LevelSelectionTest, BackButtonLeadsToTheMainMenuFromEveryPage) {
    // One value for each page from 0 to 8: 13 opens page 1, 25 opens page 2, and so on up to 97
    // for page 8.
    for (int stored : {0, 13, 25, 37, 49, 61, 73, 85, 97}) {
        open(stored);
        clickField("backButton");
        EXPECT_EQ(h->scene().name(), "Main_Menu") << "from page " << (stored == 0 ? 0 : (stored - 1) / 12);
    }
}

TEST_F(LevelSelectionTest, HeldEscapeOpensTheMainMenuWhichDoesNotQuitOnTheSameHold) {
    open(0);
    h->key("escape", true);
    // The key stays down across the scene change, so the menu sees it held from its first frame
    // and must not take that as a request to quit.
    h->frames(3);
    EXPECT_EQ(h->scene().name(), "Main_Menu");
    EXPECT_FALSE(h->engine().quitRequested());
    h->key("escape", false);
    // The menu needs a frame with the key up before the next press counts as a new one.
    h->frames(1);
    h->key("escape", true);
    h->frames(1);
    EXPECT_TRUE(h->engine().quitRequested());
}

// The rectangle tables, written again here in double precision from the layout sheet, with
// W/2 and H/2 as integer divisions: an odd screen size shows a float W/2 by half a pixel.
struct Offset {
    double x, y;  // signed divisors: W/2 + W/x, H/2 + H/y
};
// Slots run row by row, four to a row, with the slot index being (level - 1) % 12. A negative
// divisor moves left or up from the centre: at width 1280, -3.28 gives 640 - 390.2 = 249.8, while
// the large 55.0 gives 663.3, just right of the middle.
constexpr Offset kTableA[12] = {{-3.28, -3.38}, {-6.2, -3.38}, {55.0, -3.38}, {6.5, -3.38},
                                {-3.25, -9.7},  {-6.2, -9.7},  {55.0, -9.5},  {6.5, -9.4},
                                {-3.28, 10.5},  {-6.2, 10.5},  {55.0, 10.8},  {6.5, 10.5}};
constexpr Offset kTableB[12] = {{-3.17, -3.1}, {-5.9, -3.1}, {77.0, -3.1}, {6.8, -3.1},
                                {-3.17, -7.9}, {-5.9, -7.9}, {75.0, -7.9}, {6.8, -7.5},
                                {-3.17, 14.5}, {-5.9, 14.5}, {77.0, 14.8}, {6.8, 14.5}};
constexpr Offset kTableC[12] = {{-2.8, -2.15},  {-4.7, -2.15},  {-30.0, -2.15},  {9.8, -2.15},
                                {-2.8, -3.65},  {-4.7, -3.65},  {-30.0, -3.65},  {9.8, -3.65},
                                {-2.8, -13.2},  {-4.7, -13.2},  {-30.0, -13.2},  {9.8, -13.2}};
// The four locks of page 8 in level order. The fourth shares its x with the second but sits lower:
// at 1280 by 720 both start at x 480, with y about 88 for level 98 and 234 for level 100.
constexpr Offset kTableD[4] = {{-3.1, -2.65}, {-8.0, -2.65}, {13.0, -2.65}, {-8.0, -5.7}};

// Only the halves are cut to whole pixels. The quotients stay fractional and the sum is converted
// to float at the end: for width 721 and divisor 55, 360 + 13.11 = 373.11.
Rect expected(Offset o, double wDiv, double hDiv, int W, int H) {
    return {static_cast<float>(W / 2 + W / o.x), static_cast<float>(H / 2 + H / o.y),
            static_cast<float>(W / wDiv), static_cast<float>(H / hDiv)};
}

class LevelSelectionLayoutTest : public LevelSelectionTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    int W() const { return GetParam().first; }
    int H() const { return GetParam().second; }
    void openAt(int stored) {
        HarnessOptions o;
        o.width = W();
        o.height = H();
        open(stored, o);
    }
    void expectButton(int level, Offset o, double wDiv, double hDiv) {
        expectRect(h->draw(levelSelection::levelStyleName(level)), expected(o, wDiv, hDiv, W(), H()),
                   "level " + std::to_string(level));
    }
    /// The n-th locked mark drawn (they come in level order).
    void expectMark(int n, Offset o, const std::string& what) {
        // The index counts only the locks drawn, not the slots, so on page 0 with nothing won
        // index 0 is level 2.
        expectRect(h->draw("levelLocked", n), expected(o, 3.7, 1.95, W(), H()), what);
    }
};

TEST_P(LevelSelectionLayoutTest, PagesZeroToFiveUseTableA) {
    // Progress on the last level of a page, or one short of it as with 11, makes all twelve
    // buttons of that page playable. A locked slot would have no button to measure.
    openAt(72);  // page 5, every level of it playable
    for (int s = 0; s < 12; ++s) expectButton(61 + s, kTableA[s], 6.4, 5.85);
    openAt(11);  // page 0
    for (int s = 0; s < 12; ++s) expectButton(1 + s, kTableA[s], 6.4, 5.85);
}

TEST_P(LevelSelectionLayoutTest, PagesSixToEightUseTableB) {
    openAt(84);  // page 6
    for (int s = 0; s < 12; ++s) expectButton(73 + s, kTableB[s], 5.5, 5.2);
    // Progress 100 opens page 8, where only the first four entries of the table are used.
    openAt(100);  // page 8: four slots
    for (int s = 0; s < 4; ++s) expectButton(97 + s, kTableB[s], 5.5, 5.2);
}

TEST_P(LevelSelectionLayoutTest, LockedMarksUseTableCUpToPageSevenAndTableDOnPageEight) {
    openAt(0);
    for (int page = 0; page <= 7; ++page) {
        turnToPage(page);
        const int firstLocked = page == 0 ? 2 : 1;  // level 1 is never locked
        // Eleven locks on page 0 and twelve on the other pages up to 7. The loop below subtracts
        // the same offset, so that slot index 1 on page 0 is matched with lock 0.
        ASSERT_EQ(h->countDraws("levelLocked"), 13 - firstLocked) << page;
        for (int s = firstLocked - 1; s < 12; ++s)
            expectMark(s - (firstLocked - 1), kTableC[s], "page " + std::to_string(page) + " slot " + std::to_string(s + 1));
    }
    turnToPage(8);
    ASSERT_EQ(h->countDraws("levelLocked"), 4);
    for (int i = 0; i < 4; ++i) expectMark(i, kTableD[i], "level " + std::to_string(97 + i));
}

TEST_P(LevelSelectionLayoutTest, BackButtonAndArrowsKeepTheirPlaces) {
    // Progress 50 opens (50 - 1) / 12 = 4, a middle page, where both arrows are drawn in the same
    // pass.
    openAt(50);  // page 4: both arrows
    expectRect(h->draw("backButton"), {static_cast<float>(W() / 2 - W() / 1.98), static_cast<float>(H() / 2 + H() / 2.95),
                                       static_cast<float>(W() / 4.5), static_cast<float>(H() / 4.9)},
               "backButton");
    expectRect(h->draw("nextArrow"), expected({3.15, -11.8}, 4.5, 4.5, W(), H()), "nextArrow");
    expectRect(h->draw("backArrow"), expected({-1.86, -11.8}, 4.5, 4.5, W(), H()), "backArrow");
}

// The second size is odd both ways, so a half taken as 360.5 instead of 360 would miss by far more
// than the tolerance.
INSTANTIATE_TEST_SUITE_P(Sizes, LevelSelectionLayoutTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{721, 1281}),
                         [](const auto& info) {
                             // A parameter's name may hold only letters, digits and underscores,
                             // hence the plain x between the two numbers.
                             return std::to_string(info.param.first) + "x" + std::to_string(info.param.second);
                         });

TEST_F(LevelSelectionTest, Level72AndLevel73AndLevel100sMarkLandWhereTheSheetPutsThem) {
    struct Spot {
        int width, height;
        Rect level72, level73, mark100;
    };
    // Finished pixel values that do not pass through the tables above, so a wrong divisor there
    // cannot hide here. For example, level 72 at width 1280 starts at 640 + 1280 / 6.5 = 836.923.
    const Spot spots[] = {
        {1280, 720, {836.923f, 428.571f, 200.0f, 123.077f}, {236.215f, 127.742f, 232.727f, 138.462f},
         {480.0f, 233.684f, 345.946f, 369.231f}},
        {721, 1281, {470.923f, 762.0f, 112.656f, 218.974f}, {132.555f, 226.774f, 131.091f, 246.346f},
         {269.875f, 415.263f, 194.865f, 656.923f}},
    };
    // The figures are given to three decimals, so rounding accounts for at most 0.0005 of this.
    constexpr float kRounded = 0.001f;
    auto near = [&](const DrawEntry* d, Rect r, const char* what) {
        ASSERT_NE(d, nullptr) << what;
        EXPECT_NEAR(d->rect.x, r.x, kRounded) << what;
        EXPECT_NEAR(d->rect.y, r.y, kRounded) << what;
        EXPECT_NEAR(d->rect.w, r.w, kRounded) << what;
        EXPECT_NEAR(d->rect.h, r.h, kRounded) << what;
    };
    for (const Spot& s : spots) {
        HarnessOptions o;
        o.width = s.width;
        o.height = s.height;
        // This progress gives 72 and 73 buttons while 100 stays locked, so one opening serves all
        // three checks.
        open(73, o);  // page 6 opens with level 73 and 74 playable
        turnToPage(5);
        near(h->draw("level072"), s.level72, "level 72");
        turnToPage(6);
        near(h->draw("level073"), s.level73, "level 73");
        turnToPage(8);
        // All four levels of page 8 are locked, which makes level 100's lock the one at index 3.
        near(h->draw("levelLocked", 3), s.mark100, "level 100's mark");
    }
}

TEST_F(LevelSelectionTest, AResizeMovesEveryRectangleOnTheNextPass) {
    open(0);
    // Copied by value, since the entry belongs to the pass that the next frame replaces.
    const Rect before = h->draw("level01")->rect;
    h->resize(720, 1280);
    h->frames(1);
    const Rect after = h->draw("level01")->rect;
    // The left edge moves from about 249.8 at the default width to 360 - 219.5 = 140.5.
    EXPECT_NEAR(after.x, 720 / 2 - 720 / 3.28f, kPixelTolerance);
    EXPECT_NEAR(after.h, 1280 / 5.85f, kPixelTolerance);
    EXPECT_NE(after.x, before.x);
    // The page picture, drawn first, must cover the whole of the new screen size.
    EXPECT_EQ(h->draws().front().rect.w, 720);
    EXPECT_EQ(h->draws().front().rect.h, 1280);
}

}  // namespace
}  // namespace smile

/*
 * Checks what a win leaves on the device, and that a lost or abandoned level leaves nothing. The
 * highest level won and the total score go into the progress store, while stars and marks per
 * level go into a separate best table. Stored values are set before the level loads, because the
 * level reads the total at its creation; class-wide ones such as Destroyer::star and
 * levelSelection::savedLevel are set after the load, just before winLoadedLevel plays the ending.
 * Levels are recorded one above the number in their scene name, so level03 is level 4.
 */
#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "LevelTestSupport.hpp"
#include "app/GameSetup.hpp"
#include "frontend/levelSelection.hpp"
#include "game/LevelStars.hpp"
#include "level/LevelRating.hpp"
#include "playfield/Destroyer.hpp"

namespace smile::test {
namespace {

constexpr const char* kSavedLevel = kSavedLevelKey;
constexpr const char* kTotalScore = kTotalScoreKey;

/// Wins the loaded level (whose first five balls are f0..f4) and runs one frame past the panel.
void winLoadedLevel(Harness& h) {
    atLastStage(h, {"f0", "f1", "f2", "f3", "f4"});
    DragBall::end = 1;
    // A failed ASSERT leaves only this helper, not the test that called it, so the caller's own
    // checks still run and may fail as well.
    ASSERT_GT(runUntil(h, [] { return gameMnanger::gameEnd; }), 0);
    h.frames(1);
}

TEST(SavedProgress, TheScoreKeyIsTotalScoreFromProgramStart) {
    // Puts the class-wide variables back to their values at program start, since earlier tests may
    // have changed them. The two key names must differ, or the total and the progress would
    // overwrite each other.
    resetClassVariables();
    ASSERT_TRUE(gameMnanger::ScoreString.has_value());
    EXPECT_EQ(*gameMnanger::ScoreString, "TotalScore");
    EXPECT_NE(*gameMnanger::ScoreString, kSavedLevel);
}

// A win is stored only if its level is above both the number the selection screen read and the one
// on the device. level36 is level 37, above 36, so 37 is stored; level05 is level 6, not above 6,
// so nothing changes. In the last case 6 is above the 0 that was read, but the stored 50 still
// stands.
TEST(SavedProgress, WinningRaisesTheProgressOnlyAboveWhatTheSelectionScreenRead) {
    struct Case {
        const char* scene;
        std::int32_t readBySelection;  ///< levelSelection::savedLevel
        std::int32_t storedBefore;     ///< "SavedLevel" on the device, -1 for absent
        std::int32_t storedAfter;
    };
    const Case cases[] = {
        {"level00", 0, -1, 1},     // first win of level 1
        {"level99", 99, 99, 100},  // the last level
        {"level36", 36, 36, 37},   // the next level up
        {"level05", 20, 20, 20},   // a replayed level writes nothing
        {"level05", 6, 6, 6},      // replaying the highest level won
        {"level05", 0, 50, 50},    // entered without the selection screen: never lowered
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.scene) + " read " + std::to_string(c.readBySelection));
        Harness h;
        // With -1 the key is left absent, as on a device where no level has been won.
        if (c.storedBefore >= 0) h.store().set(kSavedLevel, c.storedBefore);
        loadSixFaces(h, c.scene);
        levelSelection::savedLevel = c.readBySelection;
        winLoadedLevel(h);
        EXPECT_EQ(h.store().get(kSavedLevel), c.storedAfter);
        EXPECT_EQ(levelSelection::savedLevel, c.readBySelection) << "the copy is the selection screen's";
    }
}

// Three stars make 300 points, 100 for each. The second win collects none and adds 0 to the 300
// read at the load, so the total holds. level02 is level 3, below the stored 10, so the progress
// holds too.
TEST(SavedProgress, EveryWinAddsItsScoreToTheTotalAlsoOnAReplayAndWithNoStar) {
    Harness h;
    h.store().set(kSavedLevel, 10);
    loadSixFaces(h, "level02");
    levelSelection::savedLevel = 10;
    Destroyer::star = 3;
    winLoadedLevel(h);
    EXPECT_EQ(h.store().get(kTotalScore), 300) << "first run: the total is this win's score alone";
    EXPECT_EQ(h.draw("font")->text, "300") << "the panel's total includes the level just won";

    loadSixFaces(h, "level02");
    Destroyer::star = 0;  // a level without stars keeps the count the last one left; here none
    EXPECT_EQ(gameMnanger::savedScore, 300) << "read back at the level's creation";
    winLoadedLevel(h);
    EXPECT_EQ(h.store().get(kTotalScore), 300);
    EXPECT_TRUE(h.store().has(kTotalScore));
    EXPECT_EQ(h.store().get(kSavedLevel), 10);
}

TEST(SavedProgress, TheTotalStopsAtTheLargestIntegerInsteadOfWrapping) {
    Harness h;
    constexpr std::int32_t kMost = std::numeric_limits<std::int32_t>::max();
    h.store().set(kTotalScore, kMost - 50);
    loadSixFaces(h, "level00");
    // One star is worth 100 points and only 50 fit below the maximum, so a plain addition would
    // overflow.
    Destroyer::star = 1;
    winLoadedLevel(h);
    EXPECT_EQ(h.store().get(kTotalScore), kMost);
}

TEST(SavedProgress, LeavingOrLosingALevelStoresNothing) {
    Harness h;
    h.store().set(kSavedLevel, 3);
    h.store().set(kTotalScore, 700);
    // The count is taken after the two set calls above. Comparing counts also catches a write that
    // stores the same value again, which the value checks would miss.
    const int writesBefore = h.store().writes();
    loadSixFaces(h, "level03");
    levelSelection::savedLevel = 3;
    // With a single shot left, the tap on the player spends it and the level is lost; the escape
    // afterwards covers leaving as well.
    DragBall::chance = 1;
    tapPlayer(h);
    ASSERT_GT(runUntil(h, [] { return gameMnanger::gameLooses; }), 0);
    h.key("escape", true);
    h.frames(2);
    EXPECT_EQ(h.store().writes(), writesBefore);
    EXPECT_EQ(h.store().get(kSavedLevel), 3);
    EXPECT_EQ(h.store().get(kTotalScore), 700);
}

// --- best stars per level ---

/// Three star pickups out of everyone's way, added to the six-face fixture.
constexpr const char* kThreeStars =
    R"("objects": [
    {"name": "s1", "position": [-7, -4, 0], "body": {"type": "static", "shape": "circle", "radius": 0.3, "sensor": true}, "behaviours": {"Destroyer": {"boom": "starBurst"}}},
    {"name": "s2", "position": [-6, -4, 0], "body": {"type": "static", "shape": "circle", "radius": 0.3, "sensor": true}, "behaviours": {"Destroyer": {"boom": "starBurst"}}},
    {"name": "s3", "position": [-5, -4, 0], "body": {"type": "static", "shape": "circle", "radius": 0.3, "sensor": true}, "behaviours": {"Destroyer": {"boom": "starBurst"}}},)";

void loadSixFacesWithThreeStars(Harness& h, const std::string& sceneName) {
    // Swaps the opening of the object list for kThreeStars, which begins with that same text and
    // ends in a comma, so the fixture's own objects follow the three stars in valid JSON.
    h.loadFile(LevelFixtureFiles::as("six_faces.json", sceneName, R"("objects": [)", kThreeStars));
}

// The stars collected are first limited to the pickups the level holds, then compared with the
// stored best, and the larger stays. So 5 collected of 3 gives 3, 1 against a stored 3 gives 3,
// and 2 on a level without pickups gives 0.
TEST(BestStars, AWinRaisesTheLevelsBestStarsAndRatingAndAddsNoProgressKey) {
    struct Case {
        const char* what;
        bool withPickups;
        std::int32_t storedBefore;  ///< -1 for none recorded
        std::int32_t collected;     ///< Destroyer::star at the win
        std::int32_t storedAfter;
    };
    const Case cases[] = {
        {"first win, two of three", true, -1, 2, 2},
        {"first win, none collected", true, -1, 0, 0},
        {"a worse win", true, 3, 1, 3},
        {"an equal win", true, 2, 2, 2},
        {"a better win", true, 1, 3, 3},
        {"more counted than the level holds", true, -1, 5, 3},
        {"a count from elsewhere on a level without pickups", false, -1, 2, 0},
    };
    constexpr std::int32_t kRatingBefore = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Harness h;
        if (c.storedBefore >= 0) h.best().raiseBest(4, c.storedBefore, kRatingBefore);
        if (c.withPickups)
            loadSixFacesWithThreeStars(h, "level03");
        else
            loadSixFaces(h, "level03");
        Destroyer::star = c.collected;
        winLoadedLevel(h);
        // No shot was taken: within any par, so the win's marks are the most.
        const LevelBest expected{c.storedAfter, std::max(c.storedBefore >= 0 ? kRatingBefore : 0, kMostMarks)};
        EXPECT_EQ(h.best().allBest(), (std::map<int, LevelBest>{{4, expected}})) << "only the won level";
        for (const auto& [key, value] : h.store().all())
            EXPECT_TRUE(key == kSavedLevel || key == kTotalScore) << "progress key " << key;
    }
}

TEST(BestStars, AnOlderGamesStarKeysMoveIntoTheBestTableOnceAtTheFirstStart) {
    Harness h;
    h.store().set(kSavedLevel, 7);
    h.store().set("Stars4", 2);
    h.store().set("Stars7", 1);
    h.store().set("Stars100", -3);   // nonsense stored by hand: no stars
    h.store().set("Stars101", 5);    // no level: not the game's key, left alone
    h.best().raiseBest(7, 3, 1);     // already higher: kept
    h.open(kSelectionScene);
    // The old keys held stars alone, so levels moved from them have 0 marks, while level 7 keeps
    // both of its higher values.
    EXPECT_EQ(h.best().allBest(), (std::map<int, LevelBest>{{4, {2, 0}}, {7, {3, 1}}, {100, {0, 0}}}));
    EXPECT_EQ(h.store().all(), (std::map<std::string, std::int32_t>{{kSavedLevel, 7}, {"Stars101", 5}}));
    const auto* selection = h.behaviour<levelSelection>("levelSelection");
    ASSERT_NE(selection, nullptr);
    EXPECT_EQ(selection->bestStars(4), 2) << "the selection screen reads the moved stars";

    h.store().set("Stars4", 3);  // not the older game's any more: a later start leaves it
    h.open(kSelectionScene);
    // Another move would have raised this to 3, so the 2 shows that the move is not repeated.
    EXPECT_EQ(h.best().best(4).stars, 2);
}

TEST(BestStars, LosingOrLeavingWritesNoStars) {
    Harness h;
    loadSixFacesWithThreeStars(h, "level03");
    // Stars are in hand when the level is lost, so there is something that could wrongly be
    // recorded.
    Destroyer::star = 2;
    DragBall::chance = 1;
    tapPlayer(h);
    ASSERT_GT(runUntil(h, [] { return gameMnanger::gameLooses; }), 0);
    h.frames(2);
    EXPECT_TRUE(h.best().allBest().empty());
}

// Levels run from 1 to 100; 0 and 101 lie just outside and get an empty name instead of a key.
TEST(BestStars, KeyNamesFollowTheLevelNumber) {
    EXPECT_EQ(starsKey(1), "Stars1");
    EXPECT_EQ(starsKey(4), "Stars4");
    EXPECT_EQ(starsKey(100), "Stars100");
    EXPECT_EQ(starsKey(0), "");
    EXPECT_EQ(starsKey(101), "");
}

}  // namespace
}  // namespace smile::test

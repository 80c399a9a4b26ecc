#include "levelgen/LevelPlan.hpp"

#include <algorithm>
#include <cmath>

#include "game/Worlds.hpp"
#include "level/BallGroups.hpp"

namespace smile::levelgen {

namespace {

// What each world holds on the levels between its hand-drawn first and last: its own idea and
// the ideas before it. Counts are at the world's first generated level and at its last.
struct Span {
    int first, last;
    int at(float t) const { return first + static_cast<int>(std::lround(static_cast<float>(last - first) * t)); }
};
struct WorldProps {
    Span obstacles, decoys;
    int gateEvery;        ///< a gate on every this many levels; 0: none
    /// The pocket holds a star, not a face: a face reached through a gate on a level between is a
    /// shot too fine for a hand; the hand-drawn levels give it room.
    bool gateGuardsStar;
    bool obstaclesOnTheWay;  ///< blocks and blue faces stand right on the way to the faces
    float spreadFrom, spreadTo;
    Span bumpers, portals, ice;
    int iceHits;
    Span pads;
};
// The later worlds bring their own prop into every level and keep the ones before as twists:
// bumpers in the Bounce House, a portal pair in the Far Doors (with a bumper late on), ice in
// the Ice Works (a launch pad over it on its first levels, a portal on its last, and a bumper).
constexpr WorldProps kWorldProps[] = {
    {{0, 0}, {0, 0}, 0, false, false, 0.00f, 0.12f, {0, 0}, {0, 0}, {0, 0}, 1, {0, 0}},  // First Smiles: faces alone
    {{1, 2}, {0, 0}, 0, false, true, 0.05f, 0.20f, {0, 0}, {0, 0}, {0, 0}, 1, {0, 0}},   // Stone Garden: blocks in the way
    {{0, 1}, {1, 2}, 0, false, true, 0.08f, 0.22f, {0, 0}, {0, 0}, {0, 0}, 1, {0, 0}},   // Blue Crowd: blue faces in the way
    {{0, 1}, {0, 1}, 2, true, false, 0.10f, 0.25f, {0, 0}, {0, 0}, {0, 0}, 1, {0, 0}},   // Gatehouse: a gate on every other level
    {{1, 1}, {0, 1}, 4, true, false, 0.30f, 0.40f, {1, 2}, {0, 0}, {0, 0}, 1, {0, 0}},   // Bounce House: bumpers
    {{2, 3}, {0, 1}, 4, true, true, 0.15f, 0.30f, {0, 1}, {1, 1}, {0, 0}, 1, {0, 0}},    // Far Doors: a portal past the blocks
    {{1, 3}, {1, 2}, 4, true, true, 0.20f, 0.40f, {0, 1}, {0, 1}, {1, 2}, 2, {1, 0}},    // Ice Works: ice in the way
};
static_assert(std::size(kWorldProps) == kWorlds.size(), "one row of props a world");

// The stages of each world: player starts and face centres. A level takes its world's stages in
// turn. The HUD's corners are walled off, so starts stay below the top corners.
using Area = LevelPlan::Area;
struct Stage {
    Area player, faces;
};
constexpr Stage kLeftToRight{{-7.6f, -3.5f, -3.6f, 3.0f}, {-1.0f, 6.0f, -2.8f, 2.6f}};
constexpr Stage kLowLeftToHighRight{{-7.6f, -4.0f, -3.8f, -1.0f}, {0.0f, 5.5f, -0.5f, 2.6f}};
constexpr Stage kHighLeftToLowRight{{-7.4f, -3.0f, 0.5f, 2.8f}, {0.0f, 6.0f, -3.0f, 0.0f}};
constexpr Stage kTopDown{{-3.0f, 2.0f, 1.8f, 3.6f}, {-4.5f, 5.0f, -3.2f, -1.2f}};
constexpr Stage kBottomUp{{-3.0f, 3.0f, -3.8f, -2.6f}, {-4.0f, 4.0f, 0.8f, 2.8f}};
constexpr Stage kRightToLeft{{3.5f, 7.4f, -3.0f, 2.8f}, {-6.0f, 1.0f, -2.8f, 2.6f}};
constexpr Stage kMiddleOut{{-1.5f, 1.5f, -1.0f, 1.0f}, {-6.5f, 6.5f, -3.0f, 2.6f}};
struct WorldStages {
    Stage stages[3];
    int count;
};
constexpr WorldStages kWorldStages[] = {
    {{kLeftToRight, kLowLeftToHighRight, kHighLeftToLowRight}, 3},
    {{kLowLeftToHighRight, kHighLeftToLowRight, kTopDown}, 3},
    {{kLeftToRight, kTopDown, kRightToLeft}, 3},
    {{kHighLeftToLowRight, kBottomUp, kLeftToRight}, 3},
    {{kMiddleOut, kLeftToRight, kBottomUp}, 3},
    {{kRightToLeft, kLowLeftToHighRight, kTopDown}, 3},
    {{kRightToLeft, kBottomUp, kMiddleOut}, 3},
};
static_assert(std::size(kWorldStages) == kWorlds.size(), "stages for every world");

// Levels whose faces gather closer than their world's: spread as the world asks, their best
// solutions held on a fifth to a half of the replays with a hand's small miss, a bumper throwing
// the ball far from the faces it meant. Scene suffixes.
constexpr int kCloseGathered[] = {60, 61};
constexpr float kCloseSpreadFrom = 0.15f, kCloseSpreadTo = 0.25f;

constexpr int kLevelsPerGroup = 10;
// Stars on three levels of every ten, off the way to the faces; two a level in the second half.
constexpr int kStarLevels[] = {2, 4, 7};  // places within a group of ten
constexpr int kTwoStarsFrom = 50;
// From here on a gate's pocket holds a star in the worlds after the Gatehouse.
constexpr int kFirstStarPocket = 14;

// Hits the tested faces start with, on average: half of the four on the first level, falling to
// kLastHeadStart on the last. A level that needs every face hit four times from scratch has no
// plan a hand can repeat: the table scatters too much between the shots.
constexpr float kFirstHeadStart = 2.0f, kLastHeadStart = 1.5f;

// The careful aimer's win rate by group of ten levels; the first five levels ask more than the next.
constexpr float kFirstLevelsTarget = 0.85f, kFirstLevelsFloor = 0.76f;
constexpr int kFirstLevels = 5;
constexpr float kGroupTargets[] = {0.66f, 0.68f, 0.58f, 0.43f, 0.38f, 0.33f, 0.29f, 0.25f, 0.21f, 0.17f};
constexpr float kFirstGroupFloor = 0.56f;  // levels 6 to 10
constexpr float kBreather = 0.08f;         // the first level of a group is a little kinder
constexpr float kTeachingBonus = 0.20f;    // a world's first level teaches: it forgives more
constexpr float kLowestFloor = 0.10f;      // no level below this
// One good shot may win a level, but a first level should forgive a miss or two.
constexpr int kFirstGroupLeastBudget = 3, kLeastBudget = 2;

constexpr const char* kBackgrounds[] = {"bg_level1", "bg_level2", "bg_level3", "bg_level4"};
constexpr int kLevelsPerBackground = 25;
constexpr int kLastBackground = 3;

constexpr float kLargestFace = 0.55f, kSmallestFace = 0.45f;
constexpr float kLiveliest = 0.65f, kDullest = 0.45f;  // face restitution, first to last level
constexpr float kHundredths = 100;

// Levels between that keep a layout of their own (an earlier generator's), left alone as a
// world's first and last are: every seed tried since gave a solution a small miss spoils.
constexpr int kLayoutsByHand[] = {80};  // scene suffixes

float lerp(float a, float b, float t) { return a + (b - a) * t; }


}  // namespace

bool LevelPlan::handmade(int index) {
    return teachesWorld(index + 1) || closesWorld(index + 1) ||
           std::find(std::begin(kLayoutsByHand), std::end(kLayoutsByHand), index) != std::end(kLayoutsByHand);
}

LevelPlan LevelPlan::forIndex(int index) {
    LevelPlan p;
    p.index = index;
    const float t = static_cast<float>(index) / (kLevels - 1);  // 0 at the first level, 1 at the last
    p.tested = static_cast<int>(BallGroups::testedBalls(*BallGroups::ofLevel(index + 1)));

    // Head start: spread over the faces, the first ones getting the odd hit.
    const float start = lerp(kFirstHeadStart, kLastHeadStart, t);
    const int whole = static_cast<int>(start);
    const int extra = static_cast<int>(std::lround((start - static_cast<float>(whole)) * static_cast<float>(p.tested)));
    for (int f = 0; f < p.tested; ++f) p.startTouches.push_back(whole + (f < extra ? 1 : 0));

    const int place = index % kLevelsPerGroup;
    if (std::find(std::begin(kStarLevels), std::end(kStarLevels), place) != std::end(kStarLevels))
        p.stars = index >= kTwoStarsFrom ? 2 : 1;

    // The world's own props, growing over the levels between its first and last.
    p.world = std::max(0, worldOfLevel(index + 1));
    const World& w = kWorlds[static_cast<std::size_t>(p.world)];
    const WorldProps& props = kWorldProps[p.world];
    const int inWorld = index + 1 - w.firstLevel;  // 1 on the first generated level
    const int between = std::max(1, w.lastLevel - w.firstLevel - 2);
    const float along = std::clamp(static_cast<float>(inWorld - 1) / static_cast<float>(between), 0.0f, 1.0f);
    p.obstacles = props.obstacles.at(along);
    p.decoys = props.decoys.at(along);
    p.bumpers = props.bumpers.at(along);
    p.portals = props.portals.at(along);
    p.pads = props.pads.at(along);
    p.ice = std::min(props.ice.at(along), p.obstacles);
    p.iceHits = props.iceHits;
    if (props.gateEvery > 0 && inWorld % props.gateEvery == 0) p.gates = 1;
    p.gateGuardsStar = p.gates > 0 && props.gateGuardsStar && index >= kFirstStarPocket;
    p.teaching = props.obstaclesOnTheWay;
    const WorldStages& stages = kWorldStages[p.world];
    const Stage& stage = stages.stages[inWorld % stages.count];
    p.playerStarts = stage.player;
    p.faceCentres = stage.faces;

    p.background = kBackgrounds[std::min(index / kLevelsPerBackground, kLastBackground)];
    // To the hundredth, as the scene file writes it, so a face's pocket fits it exactly.
    p.faceRadius = std::round(lerp(kLargestFace, kSmallestFace, t) * kHundredths) / kHundredths;
    p.faceRestitution = lerp(kLiveliest, kDullest, t);
    // Each world loosens its faces from its first level to its last.
    const bool close = std::find(std::begin(kCloseGathered), std::end(kCloseGathered), index) != std::end(kCloseGathered);
    p.spread = std::clamp(close ? lerp(kCloseSpreadFrom, kCloseSpreadTo, along) : lerp(props.spreadFrom, props.spreadTo, along),
                          0.0f, 1.0f);

    const int group = index / kLevelsPerGroup;
    if (index < kFirstLevels) {
        p.winTarget = kFirstLevelsTarget;
        p.winFloor = kFirstLevelsFloor;
    } else {
        p.winTarget = kGroupTargets[group] + (place == 0 ? kBreather : 0.0f);
        p.winFloor = group == 0 ? kFirstGroupFloor : kLowestFloor;
    }
    if (teachesWorld(index + 1) && index >= kFirstLevels) p.winTarget = std::min(1.0f, p.winTarget + kTeachingBonus);
    p.leastBudget = group == 0 ? kFirstGroupLeastBudget : kLeastBudget;
    return p;
}

}  // namespace smile::levelgen

#include "levelgen/LevelPlan.hpp"

#include <algorithm>
#include <cmath>

#include "level/BallGroups.hpp"

namespace smile::levelgen {

namespace {

// Each prop is taught by a level of its own, holding that prop alone, and then comes back
// growing by one every so many levels, up to a most.
struct Growth {
    int first, every, most;
    int at(int index) const { return index < first ? 0 : std::min(most, 1 + (index - first) / every); }
};
constexpr int kFirstStar = 2;      // level 3
constexpr int kFirstBlock = 5;     // level 6
constexpr int kFirstDecoy = 8;     // level 9: a blue face in the way
constexpr int kFirstGate = 13;     // level 14
constexpr Growth kObstacles{kFirstBlock, 30, 3};
constexpr Growth kDecoys{kFirstDecoy, 45, 2};
constexpr int kLevelsPerGroup = 10;
// Stars on three levels of every ten, off the way to the faces; two a level in the second half.
constexpr int kStarLevels[] = {2, 4, 7};  // places within a group of ten
constexpr int kTwoStarsFrom = 50;
// A gate every sixth level once taught, so plain layouts stay in the mix; one at a time, as a
// second pocket leaves no plan a hand can repeat. From kFirstStarPocket on, the pocket holds a
// star instead of a face: a face to be reached through a gate is a shot too fine for a hand.
constexpr int kGateEvery = 6;
constexpr int kFirstStarPocket = 14;  // after the level that teaches the gate

// Hits the tested faces start with, on average: half of the four on the first level, falling to
// kLastHeadStart on the last. A level that needs every face hit four times from scratch has no
// plan a hand can repeat: the table scatters too much between the shots.
constexpr float kFirstHeadStart = 2.0f, kLastHeadStart = 1.5f;

// A person's win rate by group of ten levels; the first five levels ask more than the next.
constexpr float kFirstLevelsTarget = 0.85f, kFirstLevelsFloor = 0.76f;
constexpr int kFirstLevels = 5;
constexpr float kGroupTargets[] = {0.66f, 0.56f, 0.49f, 0.43f, 0.38f, 0.33f, 0.29f, 0.25f, 0.21f, 0.17f};
constexpr float kFirstGroupFloor = 0.56f;  // levels 6 to 10
constexpr float kBreather = 0.08f;         // the first level of a group is a little kinder
constexpr float kLowestFloor = 0.10f;      // no level below this
// One good shot may win a level, but a first level should forgive a miss or two.
constexpr int kFirstGroupLeastBudget = 3, kLeastBudget = 2;

constexpr const char* kBackgrounds[] = {"bg_level1", "bg_level2", "bg_level3", "bg_level4"};
constexpr int kLevelsPerBackground = 25;
constexpr int kLastBackground = 3;

constexpr float kLargestFace = 0.55f, kSmallestFace = 0.45f;
constexpr float kLiveliest = 0.65f, kDullest = 0.45f;  // face restitution, first to last level
constexpr float kSpreadRise = 0.35f;                   // spread at the last level, before the tooth
constexpr float kToothHeight = 0.2f;
constexpr int kToothLength = 10;
constexpr float kHundredths = 100;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

bool teaches(int index) { return index == kFirstStar || index == kFirstBlock || index == kFirstDecoy || index == kFirstGate; }

}  // namespace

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
    if (index >= kFirstStar && std::find(std::begin(kStarLevels), std::end(kStarLevels), place) != std::end(kStarLevels))
        p.stars = index >= kTwoStarsFrom ? 2 : 1;
    p.obstacles = kObstacles.at(index);
    p.decoys = kDecoys.at(index);
    if (index >= kFirstGate && (index - kFirstGate) % kGateEvery == 0) p.gates = 1;
    p.gateGuardsStar = p.gates > 0 && index >= kFirstStarPocket;
    // A teaching level holds its new prop alone.
    p.teaching = teaches(index);
    if (p.teaching) {
        if (index != kFirstStar) p.stars = 0;
        if (index != kFirstBlock) p.obstacles = 0;
        if (index != kFirstDecoy) p.decoys = 0;
    }

    p.background = kBackgrounds[std::min(index / kLevelsPerBackground, kLastBackground)];
    // To the hundredth, as the scene file writes it, so a face's pocket fits it exactly.
    p.faceRadius = std::round(lerp(kLargestFace, kSmallestFace, t) * kHundredths) / kHundredths;
    p.faceRestitution = lerp(kLiveliest, kDullest, t);
    // A saw tooth over each run of ten on a rising line: every tenth opens a little easier.
    const float tooth = static_cast<float>(index % kToothLength) / (kToothLength - 1) - 0.5f;
    p.spread = std::clamp(t * kSpreadRise + kToothHeight * tooth, 0.0f, 1.0f);

    const int group = index / kLevelsPerGroup;
    if (index < kFirstLevels) {
        p.winTarget = kFirstLevelsTarget;
        p.winFloor = kFirstLevelsFloor;
    } else {
        p.winTarget = kGroupTargets[group] + (place == 0 ? kBreather : 0.0f);
        p.winFloor = group == 0 ? kFirstGroupFloor : kLowestFloor;
    }
    p.leastBudget = group == 0 ? kFirstGroupLeastBudget : kLeastBudget;
    return p;
}

}  // namespace smile::levelgen

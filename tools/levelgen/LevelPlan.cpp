#include "levelgen/LevelPlan.hpp"

#include <algorithm>
#include <cmath>

#include "level/BallGroups.hpp"

namespace smile::levelgen {

namespace {

// Each prop appears at its first level and grows by one every so many levels counted from
// `countFrom`, up to a most.
struct Growth {
    int first, countFrom, every, most;
    int at(int index) const { return index < first ? 0 : std::min(most, 1 + (index - countFrom) / every); }
};
constexpr Growth kStars{1, 0, 35, 3};  // the win panel shows at most three
constexpr Growth kObstacles{4, 4, 18, 5};
constexpr Growth kDecoys{7, 7, 30, 3};

// Gates come every third level once introduced, so plain layouts stay in the mix; two at once
// late in the game.
constexpr int kFirstGate = 18, kGateEvery = 3, kFirstTwoGates = 70;

/// A value that steps up at given levels: `values[i]` from level `from[i]` on.
struct Steps {
    int from[4];
    int values[4];
    int at(int index) const {
        int v = values[0];
        for (int i = 0; i < 4; ++i)
            if (index >= from[i]) v = values[i];
        return v;
    }
};
// Spare shots: a hand can never repeat a found shot to the pixel, so every level keeps one.
constexpr Steps kSlack{{0, 10, 10, 10}, {2, 1, 1, 1}};
constexpr Steps kMinShots{{0, 20, 45, 75}, {1, 2, 3, 4}};   // the fewest shots a layout may need

constexpr const char* kBackgrounds[] = {"bg_level1", "bg_level2", "bg_level3", "bg_level4"};
constexpr int kLevelsPerBackground = 25;
constexpr int kLastBackground = 3;

constexpr float kLargestFace = 0.55f, kSmallestFace = 0.45f;
constexpr float kLiveliest = 0.65f, kDullest = 0.45f;  // face restitution, first to last level
constexpr float kSpreadRise = 1.05f;                   // spread at the last level, before the tooth
constexpr float kToothHeight = 0.2f;
constexpr int kToothLength = 10;
constexpr float kHundredths = 100;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

LevelPlan LevelPlan::forIndex(int index) {
    LevelPlan p;
    p.index = index;
    const float t = static_cast<float>(index) / (kLevels - 1);  // 0 at the first level, 1 at the last
    p.tested = static_cast<int>(BallGroups::testedBalls(*BallGroups::ofLevel(index + 1)));

    p.stars = kStars.at(index);
    p.obstacles = kObstacles.at(index);
    p.decoys = kDecoys.at(index);
    if (index >= kFirstGate && index % kGateEvery == kFirstGate % kGateEvery) p.gates = index >= kFirstTwoGates ? 2 : 1;

    p.background = kBackgrounds[std::min(index / kLevelsPerBackground, kLastBackground)];
    // To the hundredth, as the scene file writes it, so a face's pocket fits it exactly.
    p.faceRadius = std::round(lerp(kLargestFace, kSmallestFace, t) * kHundredths) / kHundredths;
    p.faceRestitution = lerp(kLiveliest, kDullest, t);
    // A saw tooth over each run of ten on a rising line: every tenth opens a little easier.
    const float tooth = static_cast<float>(index % kToothLength) / (kToothLength - 1) - 0.5f;
    p.spread = std::clamp(t * kSpreadRise + kToothHeight * tooth, 0.0f, 1.0f);
    p.slack = kSlack.at(index);
    p.minShots = kMinShots.at(index);
    return p;
}

}  // namespace smile::levelgen

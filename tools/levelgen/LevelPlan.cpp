#include "levelgen/LevelPlan.hpp"

#include <algorithm>
#include <cmath>

#include "level/BallGroups.hpp"

namespace smile::levelgen {

namespace {

// Where each prop first appears (scene suffix).
constexpr int kFirstStars = 1;
constexpr int kFirstObstacles = 4;
constexpr int kFirstDecoys = 7;
constexpr int kFirstGate = 18;
constexpr int kFirstTwoGates = 70;
constexpr int kMostStars = 3;  // the win panel shows at most three

constexpr const char* kBackgrounds[] = {"bg_level1", "bg_level2", "bg_level3", "bg_level4"};
constexpr int kLevelsPerBackground = 25;

constexpr float kLargestFace = 0.55f, kSmallestFace = 0.45f;
constexpr float kLiveliest = 0.65f, kDullest = 0.45f;

float lerp(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

LevelPlan LevelPlan::forIndex(int index) {
    LevelPlan p;
    p.index = index;
    const float t = static_cast<float>(index) / (kLevels - 1);  // 0 at the first level, 1 at the last
    p.tested = static_cast<int>(BallGroups::testedBalls(*BallGroups::ofLevel(index + 1)));

    p.stars = index < kFirstStars ? 0 : std::min(kMostStars, 1 + index / 35);
    p.obstacles = index < kFirstObstacles ? 0 : std::min(5, 1 + (index - kFirstObstacles) / 18);
    p.decoys = index < kFirstDecoys ? 0 : std::min(3, 1 + (index - kFirstDecoys) / 30);
    // Gates come every third level once introduced, so plain layouts stay in the mix.
    if (index >= kFirstGate && index % 3 == kFirstGate % 3) p.gates = index >= kFirstTwoGates ? 2 : 1;

    p.background = kBackgrounds[std::min(index / kLevelsPerBackground, 3)];
    // To the hundredth, as the scene file writes it, so a face's pocket fits it exactly.
    p.faceRadius = std::round(lerp(kLargestFace, kSmallestFace, t) * 100) / 100;
    p.faceRestitution = lerp(kLiveliest, kDullest, t);
    // A saw tooth over each run of ten on a rising line: every tenth opens a little easier.
    const float tooth = static_cast<float>(index % 10) / 9.0f - 0.5f;
    p.spread = std::clamp(t * 1.05f + 0.2f * tooth, 0.0f, 1.0f);
    p.slack = index < 10 ? 2 : index < 50 ? 1 : 0;
    p.minShots = index < 20 ? 1 : index < 45 ? 2 : index < 75 ? 3 : 4;
    return p;
}

}  // namespace smile::levelgen

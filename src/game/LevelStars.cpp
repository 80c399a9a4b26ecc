/*
 * Builds the old per-level star keys, moves their values into the best table and looks up pickup
 * counts by level.
 */
#include "game/LevelStars.hpp"

#include <algorithm>

namespace smile {

namespace {
constexpr const char* kStarsKeyPrefix = "Stars";
bool isLevel(int level) { return level >= kFirstLevel && level <= kLastLevel; }
}  // namespace

std::string starsKey(int level) {
    return isLevel(level) ? kStarsKeyPrefix + std::to_string(level) : std::string();
}

void carryOverStarKeys(IntStore& progress, BestStore& best) {
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        const std::string key = starsKey(level);
        if (!progress.has(key)) continue;
        // A negative stored count is passed on as 0: -3 becomes 0, 5 stays 5.
        best.raiseBest(level, std::max(progress.get(key), 0), 0);
        progress.erase(key);
    }
}

int starPickups(int level) {
    return isLevel(level) ? kStarPickupsByLevel[level] : 0;
}

}  // namespace smile

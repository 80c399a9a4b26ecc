#include "game/LevelStars.hpp"

namespace smile {

namespace {
constexpr const char* kStarsKeyPrefix = "Stars";
bool isLevel(int level) { return level >= kFirstLevel && level <= kLastLevel; }
}  // namespace

std::string starsKey(int level) {
    return isLevel(level) ? kStarsKeyPrefix + std::to_string(level) : std::string();
}

int starPickups(int level) {
    return isLevel(level) ? kStarPickupsByLevel[level] : 0;
}

}  // namespace smile

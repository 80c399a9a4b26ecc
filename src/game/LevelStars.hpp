#pragma once
// Best stars per level. The store key "Stars<K>" (K the level's number, 1 to 100: "Stars4" for
// the scene level03) holds the most star pickups collected in one win of level K. It is written
// at every win and only ever raised, with the durability of "SavedLevel".
//
// starPickups(K) is how many star pickups level K's scene holds. The table is counted from the
// level scene files when the game is built, so it follows the levels as they change.

#include <array>
#include <string>

#include "game/SceneCatalogue.hpp"

namespace smile {

/// Star pickups by level number; index 0 is no level. Written at build time.
extern const std::array<int, kLastLevel + 1> kStarPickupsByLevel;

/// "Stars<K>" for K in 1..100, empty otherwise.
std::string starsKey(int level);

/// Star pickups in level K's scene; 0 outside 1..100.
int starPickups(int level);

}  // namespace smile

#pragma once
// Best stars per level: the most star pickups collected in one win of level K (K the level's
// number, 1 to 100: 4 for the scene level03), kept in the best table (platform/api/BestStore.hpp)
// and raised at every win. Older games kept them as progress keys "Stars<K>"; those are moved
// into the best table once, at the first start.
//
// starPickups(K) is how many star pickups level K's scene holds. The table is counted from the
// level scene files when the game is built, so it follows the levels as they change.

#include <array>
#include <string>

#include "game/SceneCatalogue.hpp"
#include "platform/api/BestStore.hpp"
#include "platform/api/Store.hpp"

namespace smile {

/// Star pickups by level number; index 0 is no level. Written at build time.
extern const std::array<int, kLastLevel + 1> kStarPickupsByLevel;

/// The older games' progress key "Stars<K>" for K in 1..100, empty otherwise.
std::string starsKey(int level);

/// Moves every "Stars<K>" key of `progress` into `best` (as level K's stars, rating kept) and
/// takes it out of `progress`. The key goes only once its value is in `best`, so a run stopped
/// in between moves it again next time; nothing is lost or lowered.
void carryOverStarKeys(IntStore& progress, BestStore& best);

/// Star pickups in level K's scene; 0 outside 1..100.
int starPickups(int level);

}  // namespace smile

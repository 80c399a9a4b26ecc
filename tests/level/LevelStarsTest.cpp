// The star pickups the selection screen counts per level are those the level scenes hold: the
// table is counted from the files at build time, so a level changed without a rebuild, or a
// counting rule that differs from the loader's, shows here.

#include <gtest/gtest.h>

#include "game/SceneCatalogue.hpp"
#include "game/LevelStars.hpp"
#include "../support/Harness.hpp"

namespace smile {
namespace {

TEST(LevelStars, TheTableMatchesTheStarPickupsOfEveryLevelScene) {
    test::Harness h;
    int total = 0;
    for (int K = kFirstLevel; K <= kLastLevel; ++K) {
        const std::string scene = *levelSceneName(K);
        Result<SceneDef> def = h.engine().loader().loadByName(scene);
        ASSERT_TRUE(def.ok()) << def.error().message;
        int pickups = 0;
        for (const ObjectDef& o : def->objects)
            for (const BehaviourDef& b : o.behaviours) pickups += b.className == "Destroyer";
        EXPECT_EQ(starPickups(K), pickups)
            << "scenes/" << scene << ".json holds " << pickups << " star pickups, the built table says "
            << starPickups(K) << ": rebuild, or fix cmake/LevelStarPickups.cmake";
        total += pickups;
    }
    EXPECT_GT(total, 0) << "no level holds a star pickup";
    EXPECT_EQ(starPickups(0), 0);
    EXPECT_EQ(starPickups(kLastLevel + 1), 0);
}

}  // namespace
}  // namespace smile

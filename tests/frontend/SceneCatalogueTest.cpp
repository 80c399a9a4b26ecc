/*
 * Pins down the mapping between level numbers and scene names, and which names count as scenes at
 * all. Levels count from 1 but scene names from 00, so the number in a name is one below its
 * level. The functions are called directly, with no harness or loaded scene.
 */
#include <gtest/gtest.h>

#include "game/SceneCatalogue.hpp"

namespace smile {
namespace {

TEST(SceneCatalogue, LevelNumbersAndSceneNamesMapBothWays) {
    struct Case {
        int level;
        const char* scene;
    };
    // Both ends of the range, and the step where the leading zero goes: level 10 is level09, level
    // 11 is level10.
    const Case cases[] = {{1, "level00"}, {10, "level09"}, {11, "level10"}, {38, "level37"}, {100, "level99"}};
    for (const Case& c : cases) {
        EXPECT_EQ(levelSceneName(c.level), c.scene) << c.level;
        EXPECT_EQ(levelNumberFromScene(c.scene), c.level) << c.scene;
    }
    // The round trip over the whole range would catch two levels sharing a name, which the samples
    // above could miss.
    for (int k = kFirstLevel; k <= kLastLevel; ++k) EXPECT_EQ(levelNumberFromScene(*levelSceneName(k)), k);
}

TEST(SceneCatalogue, NumbersOutsideOneToHundredHaveNoScene) {
    for (int k : {0, 101, -1, -100, 1000}) EXPECT_FALSE(levelSceneName(k)) << k;
}

TEST(SceneCatalogue, OnlyExactLevelNamesAreLevels) {
    for (const char* name : {"level7", "level007", "level100", "Level07", "level0a", "level-1", "level 1",
                             "xlevel07", "level07 ", "", "levelSelection", "loadLevels"})
        EXPECT_FALSE(levelNumberFromScene(name)) << '"' << name << '"';
}

TEST(SceneCatalogue, KnowsEveryGameSceneAndNothingElse) {
    for (const char* name : {"Main_Menu", "levelSelection", "loadLevels", "setting", "store", "sandbox",
                             "playfield", "props", "level00", "level42", "level99"})
        EXPECT_TRUE(isCatalogueScene(name)) << name;
    for (const char* name : {"main_menu", "Setting", "level100", "level5", "../Main_Menu", "prefabs/level",
                             "Main_Menu.json", ""})
        EXPECT_FALSE(isCatalogueScene(name)) << name;
}

}  // namespace
}  // namespace smile

#pragma once
// The one table of scene names, and level numbering both ways: level K is scene "level" + (K-1)
// in two digits.

#include <optional>
#include <string>
#include <string_view>

namespace smile {

constexpr int kFirstLevel = 1;
constexpr int kLastLevel = 100;

// The scenes the game goes between; every one of them is in the catalogue.
constexpr const char* kMainMenuScene = "Main_Menu";
constexpr const char* kSelectionScene = "levelSelection";
constexpr const char* kLoadingScene = "loadLevels";
constexpr const char* kSettingScene = "setting";
constexpr const char* kStoreScene = "store";
/// The level editor (a catalogue scene like the menus).
constexpr const char* kEditorScene = "Level_Editor";
/// The name a player's own level plays under: never a file name, never in the catalogue (its
/// text comes from the editor or a level file). Its rules test every face its `balls` lists.
constexpr const char* kPlayerLevelScene = "My_Level";

// The two music loops: one under every menu screen, one under every level. The loading screen
// keeps whichever is playing.
constexpr const char* kMenuMusic = "music_menu";
constexpr const char* kLevelMusic = "music_level";

/// Scene names the game may load. Only these ever become file paths.
bool isCatalogueScene(std::string_view name);

/// "level00" for 1 ... "level99" for 100; nothing for numbers outside 1..100.
std::optional<std::string> levelSceneName(int levelNumber);

/// 1 for "level00" ... 100 for "level99"; nothing for any other name (compared exactly).
std::optional<int> levelNumberFromScene(std::string_view sceneName);

}  // namespace smile

#pragma once
// The names the game keeps its values under, in one place. Progress lives in the store
// (SceneContext::store()), the player's switches in the settings (SceneContext::settings()),
// the best per level in the best table (SceneContext::best(), by level number; the older
// "Stars<K>" keys it replaced are spelled by starsKey() in game/LevelStars.hpp). The sound
// service keeps its own two switches ("sound", "music").

namespace smile {

/// Store: the highest level won, only raised. w: gameMnanger. r: levelSelection, FirstShotHint.
inline constexpr const char* kSavedLevelKey = "SavedLevel";
/// Store: the total score, the program-start value of gameMnanger::ScoreString. w, r: gameMnanger.
inline constexpr const char* kTotalScoreKey = "TotalScore";
/// Settings: fullscreen, 0 or 1, off when absent. w: SettingMenu, the window. r: the window.
inline constexpr const char* kFullscreenKey = "fullscreen";
/// Settings: the language the player chose, game/Language.hpp's languageSetting(); absent: the
/// system's locale decides. w: none yet (the settings screen's choice is to come). r: the app.
inline constexpr const char* kLanguageKey = "language";

/// Settings: reduced motion, 0 or 1, off when absent: bursts shortened, the "+1" of a hit shown
/// in place. w: SettingMenu. r: particleDestroy, HitPop.
inline constexpr const char* kReducedMotionKey = "reducedMotion";

}  // namespace smile

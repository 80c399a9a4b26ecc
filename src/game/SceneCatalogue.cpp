#include "game/SceneCatalogue.hpp"

#include <array>

namespace smile {

namespace {

constexpr std::string_view kLevelPrefix = "level";
constexpr std::size_t kLevelDigits = 2;
constexpr int kDecimal = 10;

// Every scene that is not a level. The three sandboxes are developer scenes that no button loads
// ("props" holds one of every prop to try by hand).
constexpr std::array<std::string_view, 9> kNamedScenes = {
    kMainMenuScene, kSelectionScene, kLoadingScene, kSettingScene, kStoreScene, kEditorScene, "sandbox", "playfield", "props",
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool isCatalogueScene(std::string_view name) {
    for (std::string_view scene : kNamedScenes)
        if (name == scene) return true;
    return levelNumberFromScene(name).has_value();
}

std::optional<std::string> levelSceneName(int levelNumber) {
    if (levelNumber < kFirstLevel || levelNumber > kLastLevel) return std::nullopt;
    const int suffix = levelNumber - kFirstLevel;
    std::string name(kLevelPrefix);
    name += static_cast<char>('0' + suffix / kDecimal);
    name += static_cast<char>('0' + suffix % kDecimal);
    return name;
}

std::optional<int> levelNumberFromScene(std::string_view sceneName) {
    // Exactly "level" and two digits: "level7", "level007" and "Level07" are not levels.
    if (sceneName.size() != kLevelPrefix.size() + kLevelDigits) return std::nullopt;
    if (sceneName.substr(0, kLevelPrefix.size()) != kLevelPrefix) return std::nullopt;
    const char tens = sceneName[kLevelPrefix.size()];
    const char ones = sceneName[kLevelPrefix.size() + 1];
    if (!isDigit(tens) || !isDigit(ones)) return std::nullopt;
    return (tens - '0') * kDecimal + (ones - '0') + kFirstLevel;
}

}  // namespace smile

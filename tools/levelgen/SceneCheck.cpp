/*
 * Starts a game on the named scene, then hands the built scene to the level validator with its
 * file path.
 */
#include "levelgen/SceneCheck.hpp"

#include <filesystem>

#include "app/Game.hpp"
#include "level/LevelValidator.hpp"
#include "platform/engine/Scene.hpp"

namespace smile::levelgen {

SceneCheck::SceneCheck(std::string scenesDir) : scenesDir_(std::move(scenesDir)) {}

Status SceneCheck::level(const std::string& name) const {
    GameOptions options;
    options.scenesDir = scenesDir_;
    Game game(options);
    // Must succeed first: the validator below dereferences the scene this builds.
    if (Status s = game.start(name); !s) return s;
    const std::string file = (std::filesystem::path(scenesDir_) / (name + ".json")).string();
    return LevelValidator::check(*game.scene(), file);
}

}  // namespace smile::levelgen

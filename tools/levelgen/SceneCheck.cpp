#include "levelgen/SceneCheck.hpp"

#include <filesystem>

#include "app/GameSetup.hpp"
#include "frontend/SceneCatalogue.hpp"
#include "level/LevelValidator.hpp"
#include "platform/Engine.hpp"

namespace smile::levelgen {

SceneCheck::SceneCheck(std::string scenesDir) : scenesDir_(std::move(scenesDir)) {}

Status SceneCheck::level(const std::string& name) const {
    resetClassVariables();
    BehaviourRegistry registry;
    registerBehaviours(registry);
    EngineConfig config;
    config.scenesDir = scenesDir_;
    config.catalogue = isCatalogueScene;
    config.registry = &registry;
    Engine engine(config);
    if (Status s = engine.loadSceneNow(name); !s) return s;
    const std::string file = (std::filesystem::path(scenesDir_) / (name + ".json")).string();
    return LevelValidator::check(*engine.scene(), file);
}

}  // namespace smile::levelgen

#pragma once
// Loads a scene text with the game's own classes and returns the loader's refusal ("" when the
// scene loads): the props' bad designer values are tested through it.

#include <string>

#include "app/GameSetup.hpp"
#include "platform/api/Registry.hpp"
#include "platform/engine/SceneLoader.hpp"

namespace smile::test {

inline std::string loadError(const std::string& objects) {
    BehaviourRegistry registry;
    registerBehaviours(registry);
    const SceneLoader loader(".", [](std::string_view) { return false; }, registry);
    Result<SceneDef> r = loader.parse(R"({"objects": [)" + objects + "]}", "props.json", "props");
    return r.ok() ? std::string() : r.error().message;
}

struct BadProp {
    const char* what;
    std::string objects;  ///< the scene's objects, as JSON
    std::string expected; ///< the whole message
};

}  // namespace smile::test

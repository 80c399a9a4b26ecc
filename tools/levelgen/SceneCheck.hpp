#pragma once
// Loads a level scene from a folder through the game's own loader, builds it with the game's
// classes and runs the level validator: what the game would refuse, refused here first.

#include <string>

#include "platform/api/Result.hpp"

namespace smile::levelgen {

class SceneCheck {
public:
    explicit SceneCheck(std::string scenesDir);
    /// Ok when the catalogue scene `name` loads and is a sound level.
    Status level(const std::string& name) const;

private:
    std::string scenesDir_;
};

}  // namespace smile::levelgen

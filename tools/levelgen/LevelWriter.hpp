#pragma once
// Turns a level's layout into its scene file: the shared "level" prefab plus the level's own
// objects, one object a line so a designer can tune a level by hand.

#include <string>

#include "levelgen/LevelLayout.hpp"
#include "levelgen/LevelPlan.hpp"

namespace smile::levelgen {

class LevelWriter {
public:
    /// The scene text of a level with `chances` shots.
    static std::string sceneText(const LevelPlan& plan, const LevelContent& content, int chances);
};

}  // namespace smile::levelgen

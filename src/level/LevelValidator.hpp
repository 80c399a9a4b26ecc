#pragma once
// Checks a level scene against what the level rules rely on, so a broken level is refused
// before anyone plays it:
//   - the scene is a level ("level00" .. "level99") with exactly one level manager;
//   - its `balls` list has at least as many entries as the level's ball group tests;
//   - each tested entry names a different object carrying a ballMove face ball;
//   - an object is tagged "Player";
//   - every prop has the body it needs (a trigger area, a kinematic body ...).
// Works on a built scene (names already resolved by the loader), reads nothing else.

#include <string>
#include <vector>

#include "platform/api/Result.hpp"

namespace smile {

class SceneContext;

class LevelValidator {
public:
    /// Every problem found, each one line naming `file` and the field; empty when the level is
    /// sound.
    static std::vector<std::string> problems(const SceneContext& scene, const std::string& file);
    /// The problems joined into one error, or Ok.
    static Status check(const SceneContext& scene, const std::string& file);
};

}  // namespace smile

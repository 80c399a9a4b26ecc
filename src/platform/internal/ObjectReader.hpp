#pragma once
// Loading, step 3: every merged object read into plain definitions, checking each value and
// running every behaviour's fields through a fresh instance, then the names that fields refer to.

#include <string>

#include "platform/api/Registry.hpp"
#include "platform/engine/SceneDef.hpp"
#include "platform/internal/PrefabMerge.hpp"

namespace smile::loading {

SceneDef readObjects(Merged& merged, const std::string& name, const std::string& file,
                     const BehaviourRegistry& registry);

}  // namespace smile::loading

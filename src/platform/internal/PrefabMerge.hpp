#pragma once
// Loading, step 2: prefabs and the scene merged into one list of objects and templates (JSON
// merge patch). A scene object whose name matches a prefab object is merged into it; prefab
// objects come first, in prefab order.

#include <map>
#include <string>
#include <vector>

#include "platform/internal/LoadMessages.hpp"

namespace smile::loading {

/// An object or template after prefab merging, with the file it was first defined in.
struct MergedEntry {
    std::string name;
    OJson json = OJson::object();
    std::string prefab;  ///< empty for the scene's own objects
};

struct Merged {
    std::vector<MergedEntry> objects;
    std::map<std::string, std::size_t> objectIndex;
    std::vector<MergedEntry> templates;
    std::map<std::string, std::size_t> templateIndex;
    OJson top = OJson::object();  ///< camera, gravity
    std::vector<std::string> warnings;
};

/// Merges the parsed scene `doc` of file `file` with the prefabs it names (from scenesDir/prefabs).
Merged mergePrefabs(const OJson& doc, const std::string& file, const std::string& scenesDir);

}  // namespace smile::loading

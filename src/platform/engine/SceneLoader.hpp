#pragma once
// Scene files: JSON, loaded by catalogue name only, with prefab includes.
//
// File shape:
//   { "prefabs": ["level"],            // scenes/prefabs/level.json, merged first
//     "camera": {"position": [x,y,z], "size": 5, "minHalfWidth": 0, "background": [r,g,b]},
//     "gravity": [0, 0],
//     "objects": [ {"name": "...", "tag": "...", "position": [x,y,z], "layer": "ignoreRaycast",
//                   "sprite": {"asset": "...", "size": [w,h], "order": 0},
//                   "body": {"type": "dynamic|kinematic|static", "shape": "circle|box",
//                            "radius": r, "size": [w,h], "density": d, "friction": f,
//                            "restitution": e, "linearDamping": l, "sensor": false, ...},
//                   "rayBox": {"center": [x,y,z], "size": [w,h,d]},
//                   "particles": {"asset": "...", "count": n, "speed": s, "lifetime": t, "size": s},
//                   "behaviours": {"ClassName": {"field": value, ...}}} ],
//     "templates": { "name": { ...object... } } }
// A scene object whose name matches a prefab object is merged into it (JSON merge patch);
// prefab objects come first, in prefab order. Every error names the file, object and field.

#include <functional>
#include <string>
#include <string_view>

#include "platform/api/Registry.hpp"
#include "platform/api/Result.hpp"
#include "platform/engine/SceneDef.hpp"

namespace smile {

/// Which scene names may be loaded. Only these ever become file paths.
using SceneCatalogue = std::function<bool(std::string_view)>;

class SceneLoader {
public:
    SceneLoader(std::string scenesDir, SceneCatalogue catalogue, const BehaviourRegistry& registry);

    /// Loads and validates the catalogue scene `name` (scenesDir/name.json).
    Result<SceneDef> loadByName(std::string_view name) const;
    /// Loads and validates a scene file given directly (tests, --scene-file). The scene's name
    /// is the file's stem.
    Result<SceneDef> loadFile(const std::string& path) const;
    /// Parses and validates scene text; `file` is used in messages and for prefab lookup.
    Result<SceneDef> parse(std::string_view text, const std::string& file, const std::string& name) const;

    const std::string& scenesDir() const { return scenesDir_; }
    bool knows(std::string_view name) const { return catalogue_ && catalogue_(name); }

private:
    std::string scenesDir_;
    SceneCatalogue catalogue_;
    const BehaviourRegistry& registry_;
};

}  // namespace smile

#pragma once
// The shipped levels present right now (the set grows while levels are being made, so the
// benchmarks take what is there), and the one most like a typical level.

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/SceneCatalogue.hpp"
#include "platform/engine/SceneDef.hpp"
#include "BenchGame.hpp"

namespace smile::bench {

/// Level scene names with a file in scenes/, in order ("level00" ...).
inline std::vector<std::string> shippedLevels() {
    std::vector<std::string> names;
    for (int level = kFirstLevel; level <= kLastLevel; ++level) {
        const auto name = levelSceneName(level);
        if (name && std::filesystem::exists(std::filesystem::path(scenesDir()) / (*name + ".json")))
            names.push_back(*name);
    }
    return names;
}

/// Shipped levels to measure beside the bench scene: one from the middle of the set and one
/// late in it (the last tenth), each once; empty while none is shipped.
inline std::vector<std::string> middleAndLateLevels() {
    const std::vector<std::string> levels = shippedLevels();
    if (levels.empty()) return {};
    constexpr std::size_t kLateTenths = 9, kTenths = 10;
    const std::string middle = levels[levels.size() / 2];
    const std::string late = levels[levels.size() * kLateTenths / kTenths];
    if (late == middle) return {middle};
    return {middle, late};
}

/// Behaviour classes of a scene definition, with how many objects carry each.
inline std::map<std::string, int> classCounts(const SceneDef& def) {
    std::map<std::string, int> counts;
    for (const ObjectDef& o : def.objects)
        for (const BehaviourDef& b : o.behaviours) ++counts[b.className];
    return counts;
}

/// A shipped level with five faces, two sliding blocks and stars, else the last one shipped, or
/// nothing when no level is there yet.
inline std::optional<std::string> pickRealLevel() {
    constexpr int kTypicalFaces = 5;
    constexpr int kTypicalBlocks = 2;
    const std::vector<std::string> levels = shippedLevels();
    if (levels.empty()) return std::nullopt;
    BenchGame probe;
    for (const std::string& name : levels) {
        auto def = probe.engine().loader().loadByName(name);
        if (!def) continue;
        auto n = classCounts(*def);
        if (n["ballMove"] + n["changeSprites"] == kTypicalFaces && n["box_Move"] == kTypicalBlocks && n["Destroyer"] > 0)
            return name;
    }
    return levels.back();
}

}  // namespace smile::bench

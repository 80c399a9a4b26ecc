/*
 * Turns scene JSON into a SceneDef, or into a one-line Error. The three public loaders differ in
 * where the text and the scene's name come from; each then runs the same load() inside guarded(),
 * which turns its exceptions into the returned Error. Only loadByName asks the catalogue; the
 * other two take what the caller gives. Prefabs are looked up through scenesDir_ in every case.
 */
#include "platform/engine/SceneLoader.hpp"

#include <exception>
#include <filesystem>

#include "platform/internal/LoadMessages.hpp"
#include "platform/internal/ObjectReader.hpp"
#include "platform/internal/PrefabMerge.hpp"
#include "platform/internal/SceneText.hpp"

// Loading runs in three steps, so a bad file never half-builds a scene: read and parse each file
// (SceneText), merge prefabs and the scene (PrefabMerge), read every object into plain
// definitions (ObjectReader). The first problem ends the load.

namespace smile {

namespace {

namespace fs = std::filesystem;
using namespace loading;

SceneDef load(std::string_view text, const std::string& file, const std::string& name, const std::string& scenesDir,
              const BehaviourRegistry& registry) {
    Merged merged = mergePrefabs(parseDocument(text, file), file, scenesDir);
    return readObjects(merged, name, file, registry);
}

// Handler order matters: nlohmann's exception derives from std::exception, so it must be caught
// first or plainWhat() would never run. A LoadFailure message goes out without the label; the
// other two get it in front.
template <class F>
Result<SceneDef> guarded(const std::string& label, F&& load) {
    try {
        return load();
    } catch (const LoadFailure& f) {
        return Error{oneLine(f.message)};
    } catch (const nlohmann::json::exception& e) {
        return Error{oneLine(label + ": " + plainWhat(e.what()))};
    } catch (const std::exception& e) {
        return Error{oneLine(label + ": " + e.what())};
    }
}

}  // namespace

SceneLoader::SceneLoader(std::string scenesDir, SceneCatalogue catalogue, const BehaviourRegistry& registry)
    : scenesDir_(std::move(scenesDir)), catalogue_(std::move(catalogue)), registry_(registry) {}

Result<SceneDef> SceneLoader::loadByName(std::string_view name) const {
    // Both refusals come before any path exists.
    if (!isSceneName(name)) return Error{"scene " + q(name) + ": not a scene name (letters, digits and '_' only)"};
    if (!knows(name)) return Error{"scene " + q(name) + ": not in the scene catalogue"};
    const std::string file = std::string(name) + ".json";
    // The label goes into messages; the file itself is opened through scenesDir_ below.
    const std::string label = inDir(dirLabel(scenesDir_), file);
    return guarded(label, [&]() -> Result<SceneDef> {
        std::string text = readFileText((fs::path(scenesDir_) / file).string(), label);
        return load(text, label, std::string(name), scenesDir_, registry_);
    });
}

Result<SceneDef> SceneLoader::loadFile(const std::string& path) const {
    return guarded(path, [&]() -> Result<SceneDef> {
        std::string text = readFileText(path, path);
        // stem() drops the folder and the last extension only: "a/intro.test.json" gives the scene
        // name "intro.test".
        return load(text, path, fs::path(path).stem().string(), scenesDir_, registry_);
    });
}

Result<SceneDef> SceneLoader::parse(std::string_view text, const std::string& file, const std::string& name) const {
    return guarded(file, [&]() -> Result<SceneDef> { return load(text, file, name, scenesDir_, registry_); });
}

}  // namespace smile

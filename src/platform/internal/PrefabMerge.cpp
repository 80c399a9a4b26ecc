/*
 * Flattens a scene and the prefabs it names into one set of objects, templates and top-level
 * settings. The walk is depth-first: a document's prefabs are merged before its own entries, so
 * the including file patches what it includes. The chain of open prefabs catches cycles and limits
 * depth, while a separate set of names already merged keeps a shared prefab from being applied
 * again. Both index maps hold positions in their vectors, so entries may be appended but not
 * reordered or erased during the walk.
 */
#include "platform/internal/PrefabMerge.hpp"

#include <algorithm>
#include <filesystem>
#include <set>

#include "platform/internal/SceneText.hpp"

namespace smile::loading {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kMaxPrefabDepth = 8;

class PrefabMerger {
public:
    PrefabMerger(const std::string& scenesDir, std::string file) : scenesDir_(scenesDir), file_(std::move(file)) {}

    // Merges one document into `m`, recursing through includePrefab. `prefab` is empty for the
    // scene itself and is recorded on entries first defined here; `chain` holds the prefabs
    // currently open, outermost first.
    void include(const OJson& doc, const std::string& label, const std::string& prefab,
                 std::vector<std::string>& chain, Merged& m) {
        if (!doc.is_object()) failWith(label + ": expected a JSON object at the top, got " + describe(doc));
        if (auto it = doc.find("prefabs"); it != doc.end() && !it->is_null()) {
            if (!it->is_array()) failWith(label + ": field 'prefabs': expected an array of prefab names, got " + describe(*it));
            for (const OJson& p : *it) includePrefab(p, label, chain, m);
        }
        mergeEntries(doc, "objects", label, prefab, m.objects, m.objectIndex);
        mergeEntries(doc, "templates", label, prefab, m.templates, m.templateIndex);
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            // A non-object value replaces the setting whole, so a null camera in the scene cancels
            // one set by a prefab. Objects combine by field: {"a":1,"b":2} patched with {"b":3}
            // gives {"a":1,"b":3}.
            if (key == "camera" || key == "gravity") m.top[key].merge_patch(it.value());
            else if (key != "prefabs" && key != "objects" && key != "templates")
                m.warnings.push_back(label + ": field " + q(key) + ": unknown field, ignored");
        }
    }

private:
    void includePrefab(const OJson& p, const std::string& label, std::vector<std::string>& chain, Merged& m) {
        // Only a plain name ever becomes a path.
        if (!p.is_string() || !isSceneName(p.get_ref<const std::string&>()))
            failWith(label + ": field 'prefabs': expected a prefab name of letters, digits and '_', got " + describe(p));
        const std::string name = p.get<std::string>();
        // This must come before the included_ test: a prefab still open is already in that set, so
        // a cycle would otherwise be skipped silently. If a includes b and b includes a, the
        // message shows a -> b -> a.
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            std::string cycle;
            for (const auto& c : chain) cycle += c + " -> ";
            failWith(label + ": prefab " + q(name) + ": prefabs include each other: " + cycle + name);
        }
        // The chain is empty while the scene's own prefabs are read, so an eighth level still
        // passes (size 7) and a ninth is refused (size 8).
        if (chain.size() >= kMaxPrefabDepth)
            failWith(label + ": prefab " + q(name) + ": prefabs nested deeper than " + std::to_string(kMaxPrefabDepth));
        // A prefab reached twice (two prefabs sharing one) is merged once: a second merge would
        // undo the patches made to its objects in between.
        if (!included_.insert(name).second) return;
        const std::string shown = inDir(dirLabel(scenesDir_), "prefabs/" + name + ".json");
        const std::string prefabLabel = file_ + ": prefab " + q(name) + " (" + shown + ")";
        const std::string path = (fs::path(scenesDir_) / "prefabs" / (name + ".json")).string();
        OJson doc = parseDocument(readFileText(path, prefabLabel), prefabLabel);
        // The name stays on the chain only while its document is merged, so two siblings that
        // share a prefab are not mistaken for a cycle.
        chain.push_back(name);
        include(doc, prefabLabel, name, chain, m);
        chain.pop_back();
    }

    /// Objects come as an array of named objects, templates as an object keyed by name. A name seen
    /// before (in a prefab) is merge-patched; a name twice in one file is an error.
    void mergeEntries(const OJson& doc, const std::string& key, const std::string& label, const std::string& prefab,
                      std::vector<MergedEntry>& entries, std::map<std::string, std::size_t>& index) {
        auto it = doc.find(key);
        if (it == doc.end() || it->is_null()) return;
        const bool isObjects = key == "objects";
        // Names seen in this call only: a repeat here is an error, while a match in `index` comes
        // from an earlier document and is patched.
        std::set<std::string> here;
        auto add = [&](const std::string& name, const OJson& value, const std::string& where) {
            if (!value.is_object()) failWith(where + ": expected an object, got " + describe(value));
            if (!here.insert(name).second) failWith(where + ": duplicate name in one file");
            auto found = index.find(name);
            if (found != index.end()) {
                // The entry keeps its position and its original `prefab`. A null in the patch
                // removes the field, and an array replaces the old one whole.
                entries[found->second].json.merge_patch(value);
                return;
            }
            // Taken before the push_back below, so the size equals the position the new entry will
            // get.
            index[name] = entries.size();
            MergedEntry e{name, OJson::object(), prefab};
            e.json.merge_patch(value);  // drops nulls, as a patch onto a prefab object would
            entries.push_back(std::move(e));
        };
        if (isObjects) {
            if (!it->is_array()) failWith(label + ": field 'objects': expected an array of objects, got " + describe(*it));
            std::size_t i = 0;
            for (const OJson& o : *it) {
                // Errors found before the name is known cite the zero-based position; later ones
                // cite the name.
                const std::string at = label + ": objects[" + std::to_string(i++) + "]";
                if (!o.is_object()) failWith(at + ": expected an object, got " + describe(o));
                auto n = o.find("name");
                if (n == o.end() || n->is_null()) failWith(at + ": field 'name': missing (required)");
                if (!n->is_string() || n->get_ref<const std::string&>().empty())
                    failWith(at + ": field 'name': expected a non-empty object name, got " + describe(*n));
                const std::string name = n->get<std::string>();
                add(name, o, label + ": object " + q(name));
            }
        } else {
            if (!it->is_object())
                failWith(label + ": field 'templates': expected an object of named templates, got " + describe(*it));
            for (auto t = it->begin(); t != it->end(); ++t) {
                if (t.key().empty()) failWith(label + ": field 'templates': a template needs a non-empty name");
                add(t.key(), t.value(), label + ": template " + q(t.key()));
            }
        }
    }

    // A reference, so the caller's string must outlive the merger; mergePrefabs uses the merger
    // only within one expression.
    const std::string& scenesDir_;
    std::string file_;
    std::set<std::string> included_;
};

}  // namespace

// If prefab p defines x, and the scene defines x and y, the result lists x (prefab "p", patched by
// the scene) and then y (prefab "").
Merged mergePrefabs(const OJson& doc, const std::string& file, const std::string& scenesDir) {
    Merged merged;
    std::vector<std::string> chain;
    PrefabMerger(scenesDir, file).include(doc, file, "", chain, merged);
    return merged;
}

}  // namespace smile::loading

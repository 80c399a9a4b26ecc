/*
 * Turns the text of a scene and of the prefabs it names into a SceneDef, or into an Error of one
 * line. loadByName, loadFile and parse differ in where the text and its label come from; each runs
 * a fresh LoadJob inside guarded(), where thrown failures become the returned Error. In the job,
 * include() calls itself through includePrefab() to gather everything into one Merged, and build()
 * then reads that through Section objects. Warnings and name references collect in vectors handed
 * down the calls, and the references are checked last, so an object may refer to one that comes
 * after it.
 */
#include "platform/SceneLoader.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>

#include <box2d/b2_common.h>

#include "platform/FieldJson.hpp"

// Loading runs in three steps, so a bad file never half-builds a scene:
//   1. read and parse each file (size, emptiness and nesting are checked before the parser sees
//      the text: nesting is refused from a plain bracket count, so no recursive walk ever meets a
//      pathological document);
//   2. merge prefabs and the scene into one list of objects and templates (JSON merge patch);
//   3. read every object into plain definitions, checking each value and running every behaviour's
//      fields through a fresh instance, then check the names that fields refer to.
// The first problem ends the load; it travels as a LoadFailure inside this file only.

namespace smile {

namespace {

namespace fs = std::filesystem;
using OJson = nlohmann::ordered_json;  // keeps file order: objects and behaviours build in it
using Json = nlohmann::json;

// Applies to each file, not to a scene and its prefabs together. Two messages spell the limit out
// as "16 MiB" and have to change with it.
constexpr std::uintmax_t kMaxSceneFileBytes = 16u * 1024u * 1024u;
constexpr int kMaxNesting = 64;
// Counts prefabs only, since the scene itself is never put on the chain: eight nested inside one
// another load, a ninth is refused.
constexpr std::size_t kMaxPrefabDepth = 8;
constexpr std::size_t kMaxSceneNameLength = 64;
// Counted in bytes: a name of 64 is shown whole, one of 65 as its first 64 followed by "...".
constexpr std::size_t kMaxQuotedLength = 64;
constexpr int kMaxParticleCount = 256;
/// Smaller shapes make degenerate Box2D polygons (its asserts are on in Debian's build).
constexpr float kMinBodyExtent = b2_linearSlop;
/// Bound on positions, sizes and physics coefficients, so Box2D's float arithmetic (areas, masses,
/// friction mixing) stays finite; levels are a few units across.
constexpr float kMaxWorldValue = 1e6f;

// Does not derive from std::exception, so a handler for that type misses it; guarded() catches it
// by name.
struct LoadFailure {
    std::string message;
};

[[noreturn]] void failWith(std::string message) { throw LoadFailure{std::move(message)}; }

/// Designer text inside a message: quoted, control characters shown as '?', long names cut.
std::string q(std::string_view s) {
    std::string out = "'";
    std::size_t n = 0;
    for (char c : s) {
        if (++n > kMaxQuotedLength) {
            out += "...";
            break;
        }
        // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative
        // there, count as below 0x20 and turn into '?'.
        out += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    return out + "'";
}

// Converting to Json copies the value with everything beneath it, which is fine here because each
// call sits on a path that is already failing.
std::string describe(const OJson& j) { return fieldjson::describe(Json(j)); }

// to_chars gives the shortest text that reads back as the same float, so 0.1f shows as "0.1" where
// std::to_string would give "0.100000", and the upper world bound shows as "1e+06".
std::string numberText(float v) {
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc{} ? std::string(buf, end) : std::to_string(v);
}

/// "scenes" for "/work/main/scenes/": messages name files the way a designer sees the tree.
std::string dirLabel(const std::string& dir) {
    // Works on the text alone and never looks at the disk. A trailing slash survives normalising
    // and leaves the filename empty, so one step up to the parent is what yields "scenes".
    fs::path p = fs::path(dir).lexically_normal();
    if (!p.has_filename() && p.has_parent_path()) p = p.parent_path();
    return p.filename().string();
}

// An empty label drops the slash too; otherwise the message would seem to name a file at the root.
std::string inDir(const std::string& label, const std::string& rest) { return label.empty() ? rest : label + "/" + rest; }

// Guards prefab names as well as scene names. A name that passes has no dot or separator, so
// joined to a folder it can only mean an entry directly inside it. Letters are compared by range,
// which keeps the locale out of it.
bool isSceneName(std::string_view s) {
    if (s.empty() || s.size() > kMaxSceneNameLength) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

/// Messages are one line, whatever a library put into them.
std::string oneLine(std::string s) {
    std::replace_if(s.begin(), s.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return s;
}

/// nlohmann's what() without its "[json.exception.parse_error.101] " prefix.
std::string plainWhat(const char* what) {
    std::string s = what;
    if (!s.empty() && s[0] == '[') {
        // The prefix goes only when both its brackets are found; other texts are kept whole.
        auto close = s.find("] ");
        if (close != std::string::npos) s.erase(0, close + 2);
    }
    return s;
}

std::string lineColumn(std::string_view text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Repeats the size and emptiness checks of readFileText() because text given to SceneLoader::parse
// never passes through there.
void checkText(std::string_view text, const std::string& label) {
    if (text.size() > kMaxSceneFileBytes) failWith(label + ": file is larger than 16 MiB");
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos) failWith(label + ": empty file");
    // Bracket depth outside strings. Unbalanced text is left to the parser to report.
    int depth = 0;
    bool inString = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // An escape covers exactly one character. After a backslash, a quote does not end the
            // string, so brackets behind it stay uncounted; after two backslashes the next quote
            // does end it.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Incremented before the comparison, so 64 open brackets pass and the 65th fails,
            // reported at its own position.
            if (++depth > kMaxNesting)
                failWith(label + ": " + lineColumn(text, i) + ": nested deeper than " + std::to_string(kMaxNesting) +
                         " levels");
        } else if (c == ']' || c == '}') {
            // Stray closing brackets can take the count below zero. That does no harm: the parser
            // stops at the first of them and never walks what follows.
            --depth;
        }
    }
}

// Both handlers end in failWith(), so a caller gets either a whole document or a LoadFailure that
// starts with the label.
OJson parseDocument(std::string_view text, const std::string& label) {
    checkText(text, label);
    try {
        return OJson::parse(text.begin(), text.end());
    } catch (const nlohmann::json::parse_error& e) {
        // "parse error at line 3, column 5: syntax error while parsing ..."
        std::string what = plainWhat(e.what());
        const std::string at = "parse error at ";
        if (what.rfind(at, 0) == 0) what.erase(0, at.size());
        failWith(label + ": " + what);
    } catch (const nlohmann::json::out_of_range& e) {
        // A number too large for a double (1e999) carries no position; find its text instead.
        std::string what = plainWhat(e.what());
        // The library quotes the offending number in its message. If the quotes are missing, or
        // the text between them is not found in the document, the plain message below is used
        // without a position.
        auto open = what.find('\''), close = what.rfind('\'');
        if (open != std::string::npos && close > open + 1) {
            std::string token = what.substr(open + 1, close - open - 1);
            auto at = text.find(token);
            if (at != std::string_view::npos)
                failWith(label + ": " + lineColumn(text, at) + ": number out of range: " + token);
        }
        failWith(label + ": " + what);
    }
}

std::string readFileText(const std::string& path, const std::string& label) {
    std::error_code ec;
    auto status = fs::status(path, ec);
    // Tested before `ec`, because a missing file may set the error code too and would then be
    // reported with the vaguer "cannot open file".
    if (status.type() == fs::file_type::not_found) failWith(label + ": no such file");
    if (ec) failWith(label + ": cannot open file: " + ec.message());
    // Keeps folders, pipes and devices away from the steps below: their size says nothing useful,
    // and opening a pipe could block.
    if (!fs::is_regular_file(status)) failWith(label + ": not a regular file");
    auto size = fs::file_size(path, ec);
    if (ec) failWith(label + ": cannot read file: " + ec.message());
    if (size > kMaxSceneFileBytes)
        failWith(label + ": file is larger than 16 MiB (" + std::to_string(size) + " bytes)");
    if (size == 0) failWith(label + ": empty file");
    std::ifstream in(path, std::ios::binary);
    if (!in) failWith(label + ": cannot open file");
    std::string text(static_cast<std::size_t>(size), '\0');
    in.read(text.data(), static_cast<std::streamsize>(size));
    // The file may have shrunk since its size was taken. Without this cut the rest of the buffer
    // would reach the parser as NUL bytes; if nothing at all was read, checkText() reports an
    // empty file.
    text.resize(static_cast<std::size_t>(in.gcount()));
    return text;
}

/// Allowed values of a number: lo..hi, lo itself excluded when `aboveLo`.
struct Range {
    float lo, hi;
    // Separates kPositive, which refuses 0, from kNonNegative, which takes it. The upper bound is
    // always allowed.
    bool aboveLo = false;
};
constexpr Range kAnyWorld{-kMaxWorldValue, kMaxWorldValue};
constexpr Range kNonNegative{0, kMaxWorldValue};
constexpr Range kPositive{0, kMaxWorldValue, true};
constexpr Range kBodyExtent{kMinBodyExtent, kMaxWorldValue};

/// One JSON object of the scene (an object, its body, the camera ...): reads its keys, checks
/// them, and warns about keys nobody read. `path` prefixes field names ("body.").
class Section {
public:
    // Keeps references to the JSON and to the warnings, and get() hands out pointers into that
    // JSON, so a Section must not outlive either of them.
    Section(const OJson& j, std::string where, std::string path, std::vector<std::string>& warnings)
        : j_(j), where_(std::move(where)), path_(std::move(path)), warnings_(warnings) {
        if (!j_.is_object()) {
            // For the path "body." the trailing dot is cut and the message names the field 'body';
            // an empty path means the whole entry, called 'object'.
            std::string self = path_.empty() ? std::string("object") : path_.substr(0, path_.size() - 1);
            failWith(where_ + ": field '" + self + "': expected an object, got " + describe(j_));
        }
    }

    /// The value of `key`, or nullptr when absent or null.
    const OJson* get(const std::string& key) {
        // Recorded even when the key is absent or null, so finish() stays silent about a known key
        // that is set to null.
        read_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() || it->is_null() ? nullptr : &*it;
    }

    // False means the key was absent or null and `out` still holds the caller's default. A value
    // of the wrong kind does not return at all: check() throws. The other readers below follow the
    // same rule.
    template <class T>
    bool read(const std::string& key, T& out) {
        const OJson* v = get(key);
        if (!v) return false;
        check(key, fieldjson::read(Json(*v), out));
        return true;
    }
    bool readColor(const std::string& key, Color& out) {
        const OJson* v = get(key);
        if (!v) return false;
        check(key, fieldjson::readColor(Json(*v), out));
        return true;
    }
    bool readAsset(const std::string& key, std::string& out) {
        const OJson* v = get(key);
        if (!v) return false;
        check(key, fieldjson::readAssetName(Json(*v), out));
        return true;
    }
    // The number goes through a local, so `out` changes only after the range check. The check sees
    // the float, while the message quotes the value as the file has it.
    bool readNumber(const std::string& key, float& out, Range r) {
        const OJson* v = get(key);
        if (!v) return false;
        float f = 0;
        check(key, fieldjson::read(Json(*v), f));
        inRange(key, *v, f, r);
        out = f;
        return true;
    }
    bool readVec2(const std::string& key, Vec2& out, Range r) {
        const OJson* v = get(key);
        if (!v) return false;
        Vec2 p;
        check(key, fieldjson::read(Json(*v), p));
        inRange(key, *v, p.x, r);
        inRange(key, *v, p.y, r);
        out = p;
        return true;
    }
    // Each component has to lie in the range by itself: a ray box size of 1, 1, 0 fails under
    // kPositive because of its z.
    bool readVec3(const std::string& key, Vec3& out, Range r) {
        const OJson* v = get(key);
        if (!v) return false;
        Vec3 p;
        check(key, fieldjson::read(Json(*v), p));
        inRange(key, *v, p.x, r);
        inRange(key, *v, p.y, r);
        inRange(key, *v, p.z, r);
        out = p;
        return true;
    }
    /// A string naming one of `choices`.
    template <class E>
    bool readChoice(const std::string& key, E& out, std::initializer_list<std::pair<const char*, E>> choices) {
        // The match is exact, including case. The list of names grows as choices fail to match, so
        // it is complete when the loop runs out, as in: expected one of "circle", "box".
        std::string s;
        if (!read(key, s)) return false;
        std::string list;
        for (auto& [name, value] : choices) {
            if (s == name) {
                out = value;
                return true;
            }
            list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        fail(key, "expected one of " + list + ", got " + describe(*get(key)));
    }

    // Public so that readers with rules of their own, such as the particle count, report in the
    // same form. With path "body." and key "radius" the message names the field 'body.radius'.
    [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
        failWith(where_ + ": field " + q(path_ + key) + ": " + problem);
    }

    /// Warns about every key that was never read.
    void finish() {
        // Call this after the last read, since a key read later would already have been reported
        // as unknown. It is a separate call and not part of a destructor, so a load that fails
        // midway adds no such warnings.
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!read_.count(it.key()))
                warnings_.push_back(where_ + ": field " + q(path_ + it.key()) + ": unknown field, ignored");
    }

private:
    // The fieldjson readers return the problem as text, and an empty string means the value was
    // good.
    void check(const std::string& key, const std::string& problem) const {
        if (!problem.empty()) fail(key, problem);
    }
    void inRange(const std::string& key, const OJson& v, float f, Range r) const {
        // Written as negated comparisons so that NaN, which compares false with everything, is
        // refused instead of slipping through.
        if (r.aboveLo ? !(f > r.lo) : !(f >= r.lo))
            fail(key, std::string(r.aboveLo ? "must be above " : "must be at least ") + numberText(r.lo) + ", got " +
                          describe(v));
        if (!(f <= r.hi)) fail(key, "must be at most " + numberText(r.hi) + ", got " + describe(v));
    }

    const OJson& j_;
    std::string where_, path_;
    std::vector<std::string>& warnings_;
    std::set<std::string> read_;
};

/// A name a behaviour field refers to, checked once every object and template is known.
struct Reference {
    std::string where;  ///< "file: object 'X'"
    std::string field;  ///< "Class.field"
    bool isTemplate = false;
    std::vector<std::string> names;
};

/// Picks the Template and ObjectList fields out of a behaviour whose fields were just applied.
class ReferenceCollector final : public FieldVisitor {
public:
    using FieldVisitor::field;
    // Meant for an instance whose fields are already applied: it reads the values it is shown and
    // leaves them as they are.
    ReferenceCollector(std::string where, std::string className, std::vector<Reference>& out)
        : where_(std::move(where)), class_(std::move(className)), out_(out) {}

    void field(std::string_view name, Template& v, Need) override {
        // An empty name means the field refers to no template, which is allowed. The single name
        // goes into a list so that build() can check both kinds of reference in one loop.
        if (!v.name.empty()) out_.push_back({where_, class_ + "." + std::string(name), true, {v.name}});
    }
    void field(std::string_view name, ObjectList& v, Need) override {
        if (!v.names.empty()) out_.push_back({where_, class_ + "." + std::string(name), false, v.names});
    }

private:
    std::string where_, class_;
    std::vector<Reference>& out_;
};

/// An object or template after prefab merging, with the file it was first defined in.
struct MergedEntry {
    std::string name;
    OJson json = OJson::object();
    std::string prefab;  ///< empty for the scene's own objects
};

// The vectors keep the order in which names first appeared, and the maps give each name's position
// there. Entries are only appended or patched in place, so a stored position stays right.
struct Merged {
    std::vector<MergedEntry> objects;
    std::map<std::string, std::size_t> objectIndex;
    std::vector<MergedEntry> templates;
    std::map<std::string, std::size_t> templateIndex;
    OJson top = OJson::object();  ///< camera, gravity
    std::vector<std::string> warnings;
};

// Good for one load: the set of merged prefabs is never cleared, so a second run would skip them.
// It refers to the caller's folder string and registry, which must outlive it.
class LoadJob {
public:
    LoadJob(const std::string& scenesDir, const BehaviourRegistry& registry, std::string file)
        : scenesDir_(scenesDir), registry_(registry), file_(std::move(file)) {}

    SceneDef run(std::string_view text, const std::string& name) {
        Merged merged;
        // Holds the prefabs now being read, outermost first. It starts empty, so a prefab may bear
        // the same name as the scene without counting as a cycle.
        std::vector<std::string> chain;
        include(parseDocument(text, file_), file_, "", chain, merged);
        return build(merged, name);
    }

private:
    // --- step 2: prefabs and merging ---

    void include(const OJson& doc, const std::string& label, const std::string& prefab,
                 std::vector<std::string>& chain, Merged& m) {
        if (!doc.is_object()) failWith(label + ": expected a JSON object at the top, got " + describe(doc));
        // Prefabs must be merged before the file's own entries, because the later merge wins. If a
        // prefab gives Ball a body with radius 0.5 and density 1, and the scene's Ball has only
        // radius 0.3, the result is radius 0.3 and density 1. Among several prefabs, a later one
        // patches an earlier one.
        if (auto it = doc.find("prefabs"); it != doc.end() && !it->is_null()) {
            if (!it->is_array()) failWith(label + ": field 'prefabs': expected an array of prefab names, got " + describe(*it));
            for (const OJson& p : *it) includePrefab(p, label, chain, m);
        }
        mergeEntries(doc, "objects", label, prefab, m.objects, m.objectIndex);
        mergeEntries(doc, "templates", label, prefab, m.templates, m.templateIndex);
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            // The first use creates a null that the patch then fills. A null in the file wipes
            // what a prefab set, and Section::get() later treats it as absent, so the default
            // applies again.
            if (key == "camera" || key == "gravity") m.top[key].merge_patch(it.value());
            else if (key != "prefabs" && key != "objects" && key != "templates")
                m.warnings.push_back(label + ": field " + q(key) + ": unknown field, ignored");
        }
    }

    void includePrefab(const OJson& p, const std::string& label, std::vector<std::string>& chain, Merged& m) {
        // Only a plain name ever becomes a path.
        if (!p.is_string() || !isSceneName(p.get_ref<const std::string&>()))
            failWith(label + ": field 'prefabs': expected a prefab name of letters, digits and '_', got " + describe(p));
        const std::string name = p.get<std::string>();
        // Has to come before the test for prefabs already merged: a prefab on the chain is in that
        // set as well, so a cycle would otherwise be skipped without a word. If a includes b and b
        // includes a, the message ends in "a -> b -> a".
        if (std::find(chain.begin(), chain.end(), name) != chain.end()) {
            std::string cycle;
            for (const auto& c : chain) cycle += c + " -> ";
            failWith(label + ": prefab " + q(name) + ": prefabs include each other: " + cycle + name);
        }
        // Also bounds the recursion between include() and includePrefab(), in which each level
        // keeps a parsed document alive.
        if (chain.size() >= kMaxPrefabDepth)
            failWith(label + ": prefab " + q(name) + ": prefabs nested deeper than " + std::to_string(kMaxPrefabDepth));
        // A prefab reached twice (two prefabs sharing one) is merged once: a second merge would
        // undo the patches made to its objects in between.
        if (!included_.insert(name).second) return;
        const std::string shown = inDir(dirLabel(scenesDir_), "prefabs/" + name + ".json");
        // Starts with the scene's own file, so a problem inside a prefab still shows which scene
        // was being loaded.
        const std::string prefabLabel = file_ + ": prefab " + q(name) + " (" + shown + ")";
        const std::string path = (fs::path(scenesDir_) / "prefabs" / (name + ".json")).string();
        OJson doc = parseDocument(readFileText(path, prefabLabel), prefabLabel);
        // The chain must cover exactly the files being included. A failure skips the pop, but it
        // ends the whole job, so the leftover name is never seen.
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
        // Made anew on each call, so it spans one file and one kind: an object and a template may
        // share a name, while `index` spans all files merged so far.
        std::set<std::string> here;
        auto add = [&](const std::string& name, const OJson& value, const std::string& where) {
            if (!value.is_object()) failWith(where + ": expected an object, got " + describe(value));
            if (!here.insert(name).second) failWith(where + ": duplicate name in one file");
            auto found = index.find(name);
            if (found != index.end()) {
                // Patched where it stands, so an object keeps its place in the build order and the
                // prefab it was first credited to, even when the scene changes it.
                entries[found->second].json.merge_patch(value);
                return;
            }
            // Taken before the push, when the size equals the position the new entry will get:
            // with three entries present, it is 3.
            index[name] = entries.size();
            MergedEntry e{name, OJson::object(), prefab};
            e.json.merge_patch(value);  // drops nulls, as a patch onto a prefab object would
            entries.push_back(std::move(e));
        };
        if (isObjects) {
            if (!it->is_array()) failWith(label + ": field 'objects': expected an array of objects, got " + describe(*it));
            std::size_t i = 0;
            for (const OJson& o : *it) {
                // An object without a usable name can only be pointed out by its position, counted
                // from 0; once the name is known, messages use that instead.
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

    // --- step 3: definitions ---

    SceneDef build(Merged& m, const std::string& name) {
        SceneDef def;
        def.name = name;
        def.file = file_;
        // Moved over first, since the readers below add to the same list and the warnings from
        // merging should come before theirs.
        def.warnings = std::move(m.warnings);
        readTop(m.top, def);
        std::vector<Reference> refs;
        for (const MergedEntry& t : m.templates) {
            auto o = std::make_shared<ObjectDef>(readObject(t, true, def.warnings, refs));
            def.templates[t.name] = std::move(o);
        }
        def.objects.reserve(m.objects.size());
        for (const MergedEntry& e : m.objects) def.objects.push_back(readObject(e, false, def.warnings, refs));
        // Runs after every entry has been read, which is what lets templates and objects refer to
        // each other in any order. A template field is looked up among templates only, an object
        // list among objects only.
        for (const Reference& r : refs) {
            for (const std::string& n : r.names) {
                bool known = r.isTemplate ? def.templates.count(n) != 0 : m.objectIndex.count(n) != 0;
                if (!known)
                    failWith(r.where + ": field " + q(r.field) + ": no " + (r.isTemplate ? "template" : "object") +
                             " named " + q(n) + " in the scene");
            }
        }
        return def;
    }

    void readTop(const OJson& top, SceneDef& def) {
        // Needs no finish(): include() puts only camera and gravity into `top` and has already
        // warned about other keys, naming the file they were in.
        Section s(top, file_, "", def.warnings);
        if (const OJson* c = s.get("camera")) {
            Section cam(*c, file_, "camera.", def.warnings);
            cam.readVec3("position", def.camera.position, kAnyWorld);
            cam.readNumber("size", def.camera.orthographicSize, kPositive);
            cam.readNumber("minHalfWidth", def.camera.minHalfWidth, kNonNegative);
            cam.readColor("background", def.camera.background);
            cam.finish();
        }
        s.readVec2("gravity", def.gravity, kAnyWorld);
    }

    ObjectDef readObject(const MergedEntry& e, bool isTemplate, std::vector<std::string>& warnings,
                         std::vector<Reference>& refs) {
        // Becomes, for example, "scenes/level.json: object 'Ball' (from prefab 'toys')", and
        // stands before every message about this entry and its parts.
        std::string where = file_ + (isTemplate ? ": template " : ": object ") + q(e.name);
        if (!e.prefab.empty()) where += " (from prefab " + q(e.prefab) + ")";
        ObjectDef def;
        def.name = e.name;
        Section s(e.json, where, "", warnings);
        // Reading the name here also keeps finish() from calling it unknown. For an object
        // mergeEntries() has checked it already; for a template it earns a warning unless it
        // repeats the key.
        if (const OJson* n = s.get("name"); n && isTemplate && !(n->is_string() && n->get<std::string>() == e.name))
            warnings.push_back(where + ": field 'name': a template is named by its key; ignored");
        s.read("tag", def.tag);
        s.readVec3("position", def.position, kAnyWorld);
        s.readChoice("layer", def.ignoreRaycast, {{"default", false}, {"ignoreRaycast", true}});
        if (const OJson* j = s.get("sprite")) def.sprite = readSprite(*j, where, warnings);
        if (const OJson* j = s.get("body")) def.body = readBody(*j, where, warnings);
        if (const OJson* j = s.get("rayBox")) {
            Section r(*j, where, "rayBox.", warnings);
            RayBox box;
            r.readVec3("center", box.center, kAnyWorld);
            // A ray box without a size is refused, whether the key is absent or null; its centre
            // may be left out.
            if (!r.readVec3("size", box.size, kPositive)) r.fail("size", "missing (required)");
            r.finish();
            def.rayBox = box;
        }
        if (const OJson* j = s.get("particles")) def.particles = readParticles(*j, where, warnings);
        if (const OJson* j = s.get("behaviours")) {
            if (!j->is_object())
                s.fail("behaviours", "expected an object keyed by class name, got " + describe(*j));
            for (auto b = j->begin(); b != j->end(); ++b) {
                // The behaviours keep the order of the file, but the fields inside each one become
                // a plain Json, which sorts them by key. As the class name is the key, an object
                // holds a class at most once.
                BehaviourDef bd{b.key(), Json(b.value())};
                checkBehaviour(bd, where, warnings, refs);
                def.behaviours.push_back(std::move(bd));
            }
        }
        s.finish();
        return def;
    }

    /// Runs the fields through a fresh instance: the same code that will set them at build.
    void checkBehaviour(const BehaviourDef& bd, const std::string& where, std::vector<std::string>& warnings,
                        std::vector<Reference>& refs) {
        // The instance lives for this check alone; the definition keeps just the class name and
        // the JSON fields.
        std::unique_ptr<Behaviour> b = registry_.create(bd.className);
        if (!b) failWith(where + ": behaviour " + q(bd.className) + ": unknown class");
        Status applied = applyFields(*b, bd.fields, where, &warnings);
        if (!applied) failWith(applied.error().message);
        ReferenceCollector collect(where, bd.className, refs);
        // Has to follow applyFields(): before it, the collector would see the defaults of the
        // class instead of the names written in the file.
        b->bindFields(collect);
    }

    SpriteDef readSprite(const OJson& j, const std::string& where, std::vector<std::string>& warnings) {
        Section s(j, where, "sprite.", warnings);
        SpriteDef d;
        s.readAsset("asset", d.asset);
        // A size of 0 is accepted here, unlike a body's size, which must reach kMinBodyExtent.
        s.readVec2("size", d.size, kNonNegative);
        s.read("order", d.order);
        s.read("visible", d.visible);
        s.readColor("tint", d.tint);
        s.finish();
        return d;
    }

    BodyDef readBody(const OJson& j, const std::string& where, std::vector<std::string>& warnings) {
        using T = BodyDef::Type;
        using S = BodyDef::Shape;
        Section s(j, where, "body.", warnings);
        BodyDef d;
        s.readChoice("type", d.type, {{"dynamic", T::Dynamic}, {"kinematic", T::Kinematic}, {"static", T::Static}});
        s.readChoice("shape", d.shape, {{"circle", S::Circle}, {"box", S::Box}});
        // Radius and size are both checked whatever the shape, so a circle with a size out of
        // range fails as well.
        s.readNumber("radius", d.radius, kBodyExtent);
        s.readVec2("size", d.size, kBodyExtent);
        s.readNumber("density", d.density, kNonNegative);
        s.readNumber("friction", d.friction, kNonNegative);
        s.readNumber("restitution", d.restitution, kNonNegative);
        s.readNumber("linearDamping", d.linearDamping, kNonNegative);
        s.readNumber("angularDamping", d.angularDamping, kNonNegative);
        // The one coefficient of a body that may be negative.
        s.readNumber("gravityScale", d.gravityScale, kAnyWorld);
        s.read("sensor", d.sensor);
        s.read("fixedRotation", d.fixedRotation);
        s.read("bullet", d.bullet);
        s.finish();
        return d;
    }

    ParticleEmitter readParticles(const OJson& j, const std::string& where, std::vector<std::string>& warnings) {
        Section s(j, where, "particles.", warnings);
        ParticleEmitter p;
        s.readAsset("asset", p.asset);
        // Checked by hand because Range is made for floats. 0 and 256 pass, 257 fails, and an
        // absent count keeps its default unchecked.
        if (s.read("count", p.count) && (p.count < 0 || p.count > kMaxParticleCount))
            s.fail("count", "must be 0.." + std::to_string(kMaxParticleCount) + ", got " + std::to_string(p.count));
        s.readNumber("speed", p.speed, kNonNegative);
        s.readNumber("lifetime", p.lifetime, kPositive);
        s.readNumber("size", p.size, kPositive);
        s.readColor("color", p.color);
        s.finish();
        return p;
    }

    const std::string& scenesDir_;
    const BehaviourRegistry& registry_;
    std::string file_;
    // A name enters before its file is read and stays for the whole job, unlike the chain, which
    // shrinks again as each prefab is done.
    std::set<std::string> included_;
};

template <class F>
Result<SceneDef> guarded(const std::string& label, F&& load) {
    // The JSON handler must stand before the general one, as its exceptions derive from
    // std::exception and would lose the trimming of their prefix. LoadFailure messages already
    // carry their label, so it is added only to the other two.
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
    // A separate refusal, so that a well-formed name missing from the catalogue is not reported as
    // misspelt.
    if (!knows(name)) return Error{"scene " + q(name) + ": not in the scene catalogue"};
    const std::string file = std::string(name) + ".json";
    // For messages only, such as "scenes/level1.json"; the file is opened through the full folder
    // path.
    const std::string label = inDir(dirLabel(scenesDir_), file);
    return guarded(label, [&]() -> Result<SceneDef> {
        std::string text = readFileText((fs::path(scenesDir_) / file).string(), label);
        return LoadJob(scenesDir_, registry_, label).run(text, std::string(name));
    });
}

// Takes the path as given, without the name and catalogue checks of loadByName(). The scene is
// named after the file, "level1" for "/tmp/level1.json", but its prefabs still come from the
// loader's own scenes folder and not from beside the file.
Result<SceneDef> SceneLoader::loadFile(const std::string& path) const {
    return guarded(path, [&]() -> Result<SceneDef> {
        std::string text = readFileText(path, path);
        return LoadJob(scenesDir_, registry_, path).run(text, fs::path(path).stem().string());
    });
}

// `file` serves as the label in messages and is never opened. The disk is still read when the text
// names prefabs.
Result<SceneDef> SceneLoader::parse(std::string_view text, const std::string& file, const std::string& name) const {
    return guarded(file, [&]() -> Result<SceneDef> { return LoadJob(scenesDir_, registry_, file).run(text, name); });
}

}  // namespace smile

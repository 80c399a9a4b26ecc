/*
 * Turns merged scene JSON into a SceneDef, ending the load at the first bad value through failWith
 * and gathering lesser problems as warnings. JSON objects are read through a Section, which
 * remembers the keys it was asked for so that the leftovers can be reported. A behaviour's fields
 * are applied to a real instance, which becomes its prototype, and the names those fields mention
 * are collected on the way. The names are resolved only after the templates and objects have been
 * read, because a field may name something that comes later.
 */
#include "platform/internal/ObjectReader.hpp"

#include <box2d/b2_common.h>

#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/internal/FieldJson.hpp"

namespace smile::loading {

namespace {

// Inclusive bound on an emitter's count, enforced in readParticles.
constexpr int kMaxParticleCount = 256;
// What the fixed step still steps in a frame's time on a modest machine, even piled on one point.
constexpr std::size_t kMaxDynamicBodies = 256;
/// Smaller shapes make degenerate Box2D polygons (its asserts are on in Debian's build).
constexpr float kMinBodyExtent = b2_linearSlop;
/// Bound on positions, sizes and physics coefficients, so Box2D's float arithmetic (areas, masses,
/// friction mixing) stays finite; levels are a few units across.
constexpr float kMaxWorldValue = 1e6f;

/// Allowed values of a number: lo..hi, lo itself excluded when `aboveLo`.
struct Range {
    float lo, hi;
    bool aboveLo = false;
};
// Signed range for positions, offsets, gravity and gravityScale, where a negative value is
// meaningful.
constexpr Range kAnyWorld{-kMaxWorldValue, kMaxWorldValue};
constexpr Range kNonNegative{0, kMaxWorldValue};
// Zero itself is refused here, unlike in kNonNegative: 0 fails, 0.001 passes.
constexpr Range kPositive{0, kMaxWorldValue, true};
constexpr Range kBodyExtent{kMinBodyExtent, kMaxWorldValue};

/// One JSON object of the scene (an object, its body, the camera ...): reads its keys, checks
/// them, and warns about keys nobody read. `path` prefixes field names ("body.").
class Section {
public:
    // The JSON and the warnings list are held by reference, so both must outlive the Section.
    Section(const OJson& j, std::string where, std::string path, std::vector<std::string>& warnings)
        : j_(j), where_(std::move(where)), path_(std::move(path)), warnings_(warnings) {
        if (!j_.is_object()) {
            // The path ends in a dot, so "body." is reported as body; the object itself has an
            // empty path and is reported as object.
            std::string self = path_.empty() ? std::string("object") : path_.substr(0, path_.size() - 1);
            failWith(where_ + ": field '" + self + "': expected an object, got " + describe(j_));
        }
    }

    /// The value of `key`, or nullptr when absent or null.
    const OJson* get(const std::string& key) {
        // The key is recorded before the lookup, so a key that is present but null counts as read
        // and draws no unknown-field warning.
        read_.insert(key);
        auto it = j_.find(key);
        return it == j_.end() || it->is_null() ? nullptr : &*it;
    }

    // Returns false when the key is absent or null, leaving `out` at the default the caller gave
    // it. A value of the wrong type does not return at all, since check ends the load; true
    // therefore means `out` was written.
    template <class T>
    bool read(const std::string& key, T& out) {
        const OJson* v = get(key);
        if (!v) return false;
        // The shared readers take the plain nlohmann::json type, so the order-keeping value is
        // converted first.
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
    bool readNumber(const std::string& key, float& out, Range r) {
        const OJson* v = get(key);
        if (!v) return false;
        // Read into a local so that `out` is assigned only after both the type and the range have
        // passed.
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
        // Each component is tested against the same range, but the whole array is handed over, so
        // the message shows the value as the designer wrote it.
        inRange(key, *v, p.x, r);
        inRange(key, *v, p.y, r);
        out = p;
        return true;
    }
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
        std::string s;
        if (!read(key, s)) return false;
        std::string list;
        for (auto& [name, value] : choices) {
            if (s == name) {
                out = value;
                return true;
            }
            // Builds the list for the failure message as the loop goes: the first name opens with
            // a quote, later ones with a comma, giving "circle", "box". It is used only when no
            // choice matched.
            list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
        }
        // The dereference cannot hit null, because the read above has already found this key.
        fail(key, "expected one of " + list + ", got " + describe(*get(key)));
    }

    // Joins path and key, so "body." and "radius" are reported as body.radius.
    [[noreturn]] void fail(const std::string& key, const std::string& problem) const {
        failWith(where_ + ": field " + q(path_ + key) + ": " + problem);
    }

    /// Warns about every key that was never read.
    void finish() {
        // Call this after the last read of the section, or keys still to be read would be reported
        // as unknown. Keys inside a nested object are that object's own Section's business.
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!read_.count(it.key()))
                warnings_.push_back(where_ + ": field " + q(path_ + it.key()) + ": unknown field, ignored");
    }

private:
    void check(const std::string& key, const std::string& problem) const {
        if (!problem.empty()) fail(key, problem);
    }
    void inRange(const std::string& key, const OJson& v, float f, Range r) const {
        // The comparisons are negated so that a NaN would fail them too. With kPositive a 0 fails
        // as "must be above 0"; with kNonNegative the same 0 passes.
        if (r.aboveLo ? !(f > r.lo) : !(f >= r.lo))
            fail(key, std::string(r.aboveLo ? "must be above " : "must be at least ") + numberText(r.lo) + ", got " +
                          describe(v));
        if (!(f <= r.hi)) fail(key, "must be at most " + numberText(r.hi) + ", got " + describe(v));
    }

    const OJson& j_;
    std::string where_, path_;
    std::vector<std::string>& warnings_;
    // Keys asked for so far, whether or not the JSON has them; finish compares the JSON against
    // this set.
    std::set<std::string> read_;
};

/// A name a behaviour field refers to, checked once every object and template is known.
struct Reference {
    std::string where;  ///< "file: object 'X'"
    std::string field;  ///< "Class.field"
    bool isTemplate = false;
    // Holds a single name for a Template field, or the whole list for an ObjectList.
    std::vector<std::string> names;
    bool inTemplate = false;  ///< the referring behaviour belongs to a template
    std::string ofClass;      ///< a list's entries must carry a behaviour of this class
};

/// Picks the Template and ObjectList fields out of a behaviour whose fields were just applied.
class ReferenceCollector final : public FieldVisitor {
public:
    using FieldVisitor::field;
    ReferenceCollector(std::string where, std::string className, bool inTemplate, std::vector<Reference>& out)
        : where_(std::move(where)), class_(std::move(className)), inTemplate_(inTemplate), out_(out) {}

    // An empty name means nothing is referred to, so no reference is recorded and no lookup can
    // fail. Need is ignored because applyFields has already dealt with required fields. The class
    // requirement stays empty, which keeps templates out of the behaviour check in build.
    void field(std::string_view name, Template& v, Need) override {
        if (!v.name.empty())
            out_.push_back({where_, class_ + "." + std::string(name), true, {v.name}, inTemplate_, {}});
    }
    void field(std::string_view name, ObjectList& v, Need) override {
        if (!v.names.empty())
            out_.push_back({where_, class_ + "." + std::string(name), false, v.names, inTemplate_, v.ofClass});
    }

private:
    std::string where_, class_;
    bool inTemplate_;
    std::vector<Reference>& out_;
};

// Reads one scene: build drives the other methods and owns the order, while refs and warnings are
// passed down by reference and fill up as entries are read.
class ObjectReader {
public:
    ObjectReader(const BehaviourRegistry& registry, std::string file) : registry_(registry), file_(std::move(file)) {}

    SceneDef build(Merged& m, const std::string& name) {
        SceneDef def;
        def.name = name;
        def.file = file_;
        // Moved before any reading, so the merge warnings come first in the list and the Sections
        // append to the definition's own copy.
        def.warnings = std::move(m.warnings);
        readTop(m.top, def);
        std::vector<Reference> refs;
        for (const MergedEntry& t : m.templates) {
            auto o = std::make_shared<ObjectDef>(readObject(t, true, def.warnings, refs));
            def.templates[t.name] = std::move(o);
        }
        def.objects.reserve(m.objects.size());
        // Appending in merged order keeps positions equal to those in m.objectIndex, which the
        // behaviour check below uses to index def.objects. Skipping or reordering an entry here
        // would make that check look at the wrong object.
        for (const MergedEntry& e : m.objects) def.objects.push_back(readObject(e, false, def.warnings, refs));
        checkDynamicBodies(def);
        // Runs last because a reference may point forward, for example from the first object to
        // the last.
        for (const Reference& r : refs) {
            // A spawned copy that spawns again on its own contacts multiplies every frame.
            if (r.isTemplate && r.inTemplate)
                failWith(r.where + ": field " + q(r.field) + ": a template may not spawn templates itself");
            for (const std::string& n : r.names) {
                // Templates and objects are separate name spaces: a Template field naming a scene
                // object is still reported as unknown, and so is an ObjectList entry naming a
                // template.
                bool known = r.isTemplate ? def.templates.count(n) != 0 : m.objectIndex.count(n) != 0;
                if (!known)
                    failWith(r.where + ": field " + q(r.field) + ": no " + (r.isTemplate ? "template" : "object") +
                             " named " + q(n) + " in the scene");
                // Only reached for a known name, so at() finds its entry; template references
                // never get this far into the condition because their ofClass is empty.
                if (!r.ofClass.empty() && !hasBehaviour(def.objects[m.objectIndex.at(n)], r.ofClass))
                    failWith(r.where + ": field " + q(r.field) + ": object " + q(n) + " has no " + q(r.ofClass) +
                             " behaviour");
            }
        }
        return def;
    }

private:
    static bool hasBehaviour(const ObjectDef& o, const std::string& className) {
        for (const BehaviourDef& b : o.behaviours)
            if (b.className == className) return true;
        return false;
    }

    void readTop(const OJson& top, SceneDef& def) {
        Section s(top, file_, "", def.warnings);
        if (const OJson* c = s.get("camera")) {
            Section cam(*c, file_, "camera.", def.warnings);
            cam.readVec3("position", def.camera.position, kAnyWorld);
            // The size must be above 0, while minHalfWidth may be 0.
            cam.readNumber("size", def.camera.orthographicSize, kPositive);
            cam.readNumber("minHalfWidth", def.camera.minHalfWidth, kNonNegative);
            cam.readColor("background", def.camera.background);
            cam.finish();
        }
        s.readVec2("gravity", def.gravity, kAnyWorld);
    }

    ObjectDef readObject(const MergedEntry& e, bool isTemplate, std::vector<std::string>& warnings,
                         std::vector<Reference>& refs) {
        // Prefix for the messages about this entry: the file, then template or object with its
        // name, then the prefab if it came from one.
        std::string where = file_ + (isTemplate ? ": template " : ": object ") + q(e.name);
        if (!e.prefab.empty()) where += " (from prefab " + q(e.prefab) + ")";
        ObjectDef def;
        def.name = e.name;
        Section s(e.json, where, "", warnings);
        // Asking for "name" marks it as read for objects and templates alike, so finish stays
        // quiet about it. The name in use is the entry's own; a template is warned only if the
        // value is not a string or differs from its key.
        if (const OJson* n = s.get("name"); n && isTemplate && !(n->is_string() && n->get<std::string>() == e.name))
            warnings.push_back(where + ": field 'name': a template is named by its key; ignored");
        s.read("tag", def.tag);
        s.readVec3("position", def.position, kAnyWorld);
        // The designer's text maps straight to a flag: "ignoreRaycast" sets it, "default" clears
        // it, and an absent key leaves the definition's default.
        s.readChoice("layer", def.ignoreRaycast, {{"default", false}, {"ignoreRaycast", true}});
        if (const OJson* j = s.get("sprite")) def.sprite = readSprite(*j, where, warnings);
        if (const OJson* j = s.get("body")) def.body = readBody(*j, where, warnings);
        if (const OJson* j = s.get("rayBox")) {
            Section r(*j, where, "rayBox.", warnings);
            RayBox box;
            r.readVec3("center", box.center, kAnyWorld);
            // The center may be left out, but a box without a size ends the load; a null size
            // counts as missing too.
            if (!r.readVec3("size", box.size, kPositive)) r.fail("size", "missing (required)");
            r.finish();
            def.rayBox = box;
        }
        if (const OJson* j = s.get("particles")) def.particles = readParticles(*j, where, warnings);
        if (const OJson* j = s.get("behaviours")) {
            if (!j->is_object())
                s.fail("behaviours", "expected an object keyed by class name, got " + describe(*j));
            // The ordered JSON type keeps file order, so behaviours enter the definition in the
            // order the designer wrote them.
            for (auto b = j->begin(); b != j->end(); ++b) {
                BehaviourDef bd;
                bd.className = b.key();
                // Kept as shared, constant data in the plain JSON type that applyFields takes.
                bd.fields = std::make_shared<const FieldValues>(FieldValues{Json(b.value())});
                checkBehaviour(bd, where, isTemplate, warnings, refs);
                def.behaviours.push_back(std::move(bd));
            }
        }
        // Has to follow the reads above, including those of sprite, body and the other nested
        // keys.
        s.finish();
        return def;
    }

    /// Every dynamic body is stepped every physics step; past this a frame takes longer than it lasts.
    void checkDynamicBodies(const SceneDef& def) {
        // Counts bodies of scene objects only; templates are not part of the sum. Kinematic and
        // static bodies do not count either. 256 dynamic bodies pass and 257 end the load.
        std::size_t dynamic = 0;
        for (const ObjectDef& o : def.objects)
            if (o.body && o.body->type == BodyDef::Type::Dynamic) ++dynamic;
        if (dynamic > kMaxDynamicBodies)
            failWith(file_ + ": " + std::to_string(dynamic) + " dynamic bodies, at most " +
                     std::to_string(kMaxDynamicBodies) + " (more cannot be stepped within a frame)");
    }

    /// Runs the fields through a fresh instance, which the definition keeps as the prototype the
    /// scene copies.
    void checkBehaviour(BehaviourDef& bd, const std::string& where, bool isTemplate,
                        std::vector<std::string>& warnings, std::vector<Reference>& refs) {
        // The order matters: the fields are applied first, so that checkFields judges the scene's
        // values rather than the defaults and the collector finds the names filled in. The
        // instance is handed over last, as `b` is empty afterwards.
        std::unique_ptr<Behaviour> b = registry_.create(bd.className);
        if (!b) failWith(where + ": behaviour " + q(bd.className) + ": unknown class");
        Status applied = applyFields(*b, bd.fields->json, where, &warnings);
        // Passed on without a prefix, because applyFields was given `where` and puts it into its
        // message.
        if (!applied) failWith(applied.error().message);
        if (std::optional<FieldProblem> p = b->checkFields())
            failWith(where + ": field " + q(bd.className + "." + p->field) + ": " + p->problem);
        ReferenceCollector collect(where, bd.className, isTemplate, refs);
        // A second pass over the same bound fields, this time only reading: the collector
        // overrides the Template and ObjectList overloads to note their names.
        b->bindFields(collect);
        bd.copy = registry_.copier(bd.className);
        bd.prototype = std::move(b);
    }

    SpriteDef readSprite(const OJson& j, const std::string& where, std::vector<std::string>& warnings) {
        Section s(j, where, "sprite.", warnings);
        SpriteDef d;
        s.readAsset("asset", d.asset);
        // A component of 0 is accepted here, unlike the size of a rayBox or a body.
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
        // Radius and size are both read and checked whatever the shape is, so a box with a radius
        // that is too small still ends the load.
        s.readNumber("radius", d.radius, kBodyExtent);
        s.readVec2("size", d.size, kBodyExtent);
        s.readNumber("density", d.density, kNonNegative);
        s.readNumber("friction", d.friction, kNonNegative);
        s.readNumber("restitution", d.restitution, kNonNegative);
        s.readNumber("linearDamping", d.linearDamping, kNonNegative);
        s.readNumber("angularDamping", d.angularDamping, kNonNegative);
        // The one coefficient here that may be negative, which turns gravity around for this body.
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
        // An absent count skips the range test and keeps the default. The test is written out
        // because readNumber handles floats only; 0 and 256 pass, -1 and 257 fail.
        if (s.read("count", p.count) && (p.count < 0 || p.count > kMaxParticleCount))
            s.fail("count", "must be 0.." + std::to_string(kMaxParticleCount) + ", got " + std::to_string(p.count));
        s.readNumber("speed", p.speed, kNonNegative);
        // Lifetime and size must be above 0, whereas a speed of 0 is allowed.
        s.readNumber("lifetime", p.lifetime, kPositive);
        s.readNumber("size", p.size, kPositive);
        s.readColor("color", p.color);
        s.finish();
        return p;
    }

    const BehaviourRegistry& registry_;
    std::string file_;
};

}  // namespace

// Takes `merged` as non-const because its warnings are moved into the result; do not read them
// from it afterwards. Problems that end the load leave as the LoadFailure exception, so a returned
// definition has passed every check made here.
SceneDef readObjects(Merged& merged, const std::string& name, const std::string& file,
                     const BehaviourRegistry& registry) {
    return ObjectReader(registry, file).build(merged, name);
}

}  // namespace smile::loading

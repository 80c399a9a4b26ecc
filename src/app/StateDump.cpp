/*
 * Builds JSON snapshots of a running game from the engine, its scene's objects and its draw list,
 * reading them without changing them. Three separate builders cover the overall state, the live
 * objects and the drawn items, and a last step turns such a value into text. Ordered JSON keeps
 * members in the order they are added, so the order of the assignments is the order in the output.
 */
#include "app/StateDump.hpp"

#include <cmath>
#include <map>

#include "platform/engine/Engine.hpp"
#include "platform/internal/FieldJson.hpp"

namespace smile {

namespace {

// Game time is a sum of float frame times; a microsecond is finer than any wait in the game and
// keeps the dump readable (0.2, not 0.20000000298).
constexpr double kTimeResolution = 1e6;

nlohmann::json varJson(const VarValue& v) {
    if (auto b = std::get_if<bool>(&v)) return *b;
    if (auto i = std::get_if<std::int32_t>(&v)) return *i;
    // An unset string becomes null, which stays distinct from an empty one, written as "".
    const auto& text = std::get<std::optional<std::string>>(v);
    return text ? nlohmann::json(*text) : nlohmann::json(nullptr);
}

nlohmann::json vec3(Vec3 p) { return {floatToJson(p.x), floatToJson(p.y), floatToJson(p.z)}; }

const char* kindName(DrawKind k) {
    switch (k) {
    case DrawKind::Picture: return "picture";
    case DrawKind::Button: return "button";
    case DrawKind::Label: return "label";
    }
    // Reached only by a value outside the cases above, so the caller still gets a valid string.
    return "picture";
}

}  // namespace

nlohmann::ordered_json stateJson(Engine& engine, const VarRegistry& vars) {
    nlohmann::ordered_json j;
    j["frame"] = engine.frameCount();
    j["scene"] = engine.scene() ? nlohmann::ordered_json(engine.scene()->name()) : nlohmann::ordered_json(nullptr);
    j["timeScale"] = floatToJson(engine.timeScale());
    j["gameTime"] = std::round(engine.gameTime() * kTimeResolution) / kTimeResolution;
    nlohmann::ordered_json v = nlohmann::ordered_json::object();
    for (const auto& e : vars.entries()) v[e.name] = nlohmann::ordered_json(varJson(e.get()));
    j["vars"] = std::move(v);
    // Appended, not looked up: the keys come sorted and unique, and an ordered object's lookup
    // is a scan, which made a store of many keys take seconds to dump.
    const std::map<std::string, std::int32_t> stored = engine.store().all();
    nlohmann::ordered_json::object_t s;
    s.reserve(stored.size());
    for (const auto& [key, value] : stored) s.emplace_back(key, value);
    j["store"] = std::move(s);
    nlohmann::ordered_json::object_t best;
    // JSON keys are text, so level 7 is stored under "7". Appending skips the duplicate check,
    // which relies on each level coming once.
    for (const auto& [level, b] : engine.best().allBest())
        best.emplace_back(std::to_string(level), nlohmann::ordered_json{{"stars", b.stars}, {"rating", b.rating}});
    j["best"] = std::move(best);
    return j;
}

nlohmann::ordered_json objectsJson(Scene* scene) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    // Without a scene the result is an empty array, not null, so readers can loop over it either
    // way.
    if (!scene) return list;
    for (const auto& o : scene->objects()) {
        if (o->destroyed()) continue;
        nlohmann::ordered_json j;
        j["name"] = o->name();
        j["tag"] = o->tag();
        j["position"] = vec3(o->position());
        const SpriteRenderer* sr = o->spriteRenderer();
        // Null here means no renderer or an empty field name; a null asset means no renderer.
        j["sprite"] = sr && !sr->shown.field.empty() ? nlohmann::ordered_json(sr->shown.field) : nlohmann::ordered_json(nullptr);
        j["asset"] = sr ? nlohmann::ordered_json(sr->shown.asset) : nlohmann::ordered_json(nullptr);
        // Null means the object has no body, while false means it has one that is not kinematic.
        j["kinematic"] = o->body() ? nlohmann::ordered_json(o->body()->isKinematic()) : nlohmann::ordered_json(nullptr);
        nlohmann::ordered_json fields = nlohmann::ordered_json::object();
        // Keyed by class name, so an object has one entry per behaviour class.
        for (const auto& b : o->behaviours()) fields[b->className()] = nlohmann::ordered_json(dumpFields(*b));
        j["fields"] = std::move(fields);
        list.push_back(std::move(j));
    }
    return list;
}

nlohmann::ordered_json drawsJson(const DrawList& draws) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& d : draws) {
        nlohmann::ordered_json j;
        j["kind"] = kindName(d.kind);
        j["name"] = d.name;
        j["rect"] = {floatToJson(d.rect.x), floatToJson(d.rect.y), floatToJson(d.rect.w), floatToJson(d.rect.h)};
        if (d.kind == DrawKind::Label) j["text"] = d.text;
        // Written only when true, so a missing member means false; shownIn is likewise present
        // only for partly shown items.
        if (d.onTop) j["onTop"] = true;
        if (d.partlyShown) {
            // Where the art shows: the rest lies under buttons handled before it.
            nlohmann::ordered_json parts = nlohmann::ordered_json::array();
            for (const Rect& p : d.shownIn)
                parts.push_back({floatToJson(p.x), floatToJson(p.y), floatToJson(p.w), floatToJson(p.h)});
            j["shownIn"] = std::move(parts);
        }
        list.push_back(std::move(j));
    }
    return list;
}

// Indent -1 gives compact output, and line breaks inside strings are escaped, so the text stays on
// one line.
std::string jsonLine(const nlohmann::ordered_json& j) {
    return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace smile

#pragma once
// Designer fields over JSON: the two binders the scene loader, the scene and the state dump use,
// plus the value readers they share with the loader.
//
// Field values in a scene file:
//   int          an integer within 32 bits          float     any number, finite as a float
//   bool         true / false                       Vec2/Vec3 [x, y] / [x, y, z], finite
//   string       text                               Texture/Sprite  an asset name
//   ButtonStyle  "N" (N, N_hover, N_pressed) or {"normal", "hover", "pressed"}
//   LabelStyle   {"font", "size", "color": [r,g,b(,a)], "align": "left|center|right"}
//   Template     a template name of the scene       ObjectList ["object name", ...]
// Asset names are letters, digits, '_' and '-' only (they become file names in the renderers);
// an empty name means no picture. A JSON null counts as an absent field.

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/api/Behaviour.hpp"
#include "platform/api/Result.hpp"

namespace smile {

/// A behaviour's fields as its scene file gives them (BehaviourDef::fields).
struct FieldValues {
    nlohmann::json json = nlohmann::json::object();
};

/// Sets every bound field of `b` from `fields` (a JSON object). A Required field that is missing,
/// or any field of the wrong type, is an error: one line, `where: field 'Class.name': problem`.
/// Unknown fields are appended to `warnings` (when given) and otherwise ignored. The designer
/// field name is stored into the `field` member of Texture, Sprite, ButtonStyle, LabelStyle,
/// Template and ObjectList even when the field is absent. Template and ObjectList names are
/// only read here; whether they exist in the scene is the loader's check.
Status applyFields(Behaviour& b, const nlohmann::json& fields, const std::string& where,
                   std::vector<std::string>* warnings);

/// Every bound field of `b` as a JSON object, in a form `applyFields` reads back: numbers, bools,
/// [x,y(,z)], assets by asset name, button styles by their normal name (an object when the hover
/// and pressed images are not the derived ones), label styles as objects, templates by name and
/// object lists as arrays of names.
nlohmann::json dumpFields(Behaviour& b);

/// A float as the JSON number of its shortest decimal form (0.1f dumps as 0.1, not 0.100000001).
nlohmann::json floatToJson(float v);

/// Value readers shared with the scene loader. Each returns an empty string on success, or the
/// problem as a message tail ("expected an integer, got \"five\""); `out` is only written on
/// success.
namespace fieldjson {
std::string read(const nlohmann::json& j, std::int32_t& out);
std::string read(const nlohmann::json& j, float& out);
std::string read(const nlohmann::json& j, bool& out);
std::string read(const nlohmann::json& j, Vec2& out);
std::string read(const nlohmann::json& j, Vec3& out);
std::string read(const nlohmann::json& j, std::string& out);
/// [r, g, b] or [r, g, b, a], integers 0..255.
std::string readColor(const nlohmann::json& j, Color& out);
/// A string of letters, digits, '_' and '-', or empty.
std::string readAssetName(const nlohmann::json& j, std::string& out);
/// True for a non-empty name of letters, digits, '_' and '-'.
bool isAssetName(const std::string& s);
/// A short one-line rendering of a value for messages.
std::string describe(const nlohmann::json& j);
}  // namespace fieldjson

}  // namespace smile

#pragma once
// The headless runner's JSON views of a running game. Shapes are a contract with scripts and
// outside tools: add members, never change existing ones.

#include <string>

#include <nlohmann/json.hpp>

#include "platform/api/DrawList.hpp"
#include "platform/api/Registry.hpp"

namespace smile {

class Engine;
class Scene;

/// {"frame","scene","timeScale","gameTime","vars":{"Class.field":...},"store":{...}}
nlohmann::ordered_json stateJson(Engine& engine, const VarRegistry& vars);
/// [{"name","tag","position":[x,y,z],"sprite","asset","kinematic","fields":{"Class":{...}}}]
nlohmann::ordered_json objectsJson(Scene* scene);
/// [{"kind","name","rect":[x,y,w,h]} (+"text" for labels)]
nlohmann::ordered_json drawsJson(const DrawList& draws);
/// One output line's JSON text. Bytes that are not UTF-8 (a store key typed into a script) come
/// out as U+FFFD instead of failing the dump.
std::string jsonLine(const nlohmann::ordered_json& j);

}  // namespace smile

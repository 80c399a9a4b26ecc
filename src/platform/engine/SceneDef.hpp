#pragma once
// Plain definitions parsed from a scene file. All members have defaults; a definition is
// validated whole before any object is created, so a bad file never half-builds a scene.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/Math.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/Registry.hpp"
#include "platform/engine/Camera.hpp"

namespace smile {

struct BodyDef {
    enum class Type { Static, Dynamic, Kinematic };
    enum class Shape { Circle, Box };
    Type type = Type::Dynamic;
    Shape shape = Shape::Circle;
    float radius = 0.5f;       ///< circle, world units
    Vec2 size{1, 1};           ///< box, full width and height
    float density = 1;
    float friction = 0.2f;
    float restitution = 0;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    float gravityScale = 1;
    bool sensor = false;
    bool fixedRotation = false;
    bool bullet = false;
};

struct SpriteDef {
    std::string asset;
    Vec2 size{1, 1};
    int order = 0;
    bool visible = true;
    Color tint{};
};

struct FieldValues;  // the file's JSON, in platform/internal/FieldJson.hpp

struct BehaviourDef {
    std::string className;
    std::shared_ptr<const FieldValues> fields;  ///< as the file has them; set by the loader
    /// An instance with the fields applied and validated, set by the loader; every object built
    /// from this definition gets a copy, so no field is read from JSON twice.
    std::shared_ptr<const Behaviour> prototype;
    BehaviourRegistry::Copier copy = nullptr;
};

struct ObjectDef {
    std::string name;
    std::string tag;
    Vec3 position;
    bool ignoreRaycast = false;
    std::optional<SpriteDef> sprite;
    std::optional<BodyDef> body;
    std::optional<RayBox> rayBox;
    std::optional<ParticleEmitter> particles;
    std::vector<BehaviourDef> behaviours;
};

struct SceneDef {
    std::string name;
    std::string file;  ///< for error messages
    Camera camera;
    Vec2 gravity{0, 0};
    std::vector<ObjectDef> objects;
    std::map<std::string, std::shared_ptr<const ObjectDef>> templates;
    std::vector<std::string> warnings;  ///< unknown fields and the like
};

}  // namespace smile

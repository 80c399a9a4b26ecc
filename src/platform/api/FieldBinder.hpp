#pragma once
// Designer-set fields are declared once per behaviour class, as name -> member. The same
// declaration serves loading a scene, validating it, and dumping an object's state.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/Assets.hpp"
#include "platform/api/Math.hpp"

namespace smile {

using ObjectId = std::uint32_t;
constexpr ObjectId kNoObject = 0;

/// A designer-set list of other scene objects, given by name in the scene file and resolved to
/// ids when the scene is built. Use `SceneContext::find` to reach an entry.
struct ObjectList {
    std::string field;
    /// When set, every named object must carry a behaviour of this class (checked at load).
    std::string ofClass;
    std::vector<std::string> names;
    std::vector<ObjectId> ids;
};

enum class Need { Required, Optional };

class FieldBinder {
public:
    virtual ~FieldBinder() = default;
    virtual void field(std::string_view name, std::int32_t& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, float& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, bool& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, Vec2& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, Vec3& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, std::string& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, Texture& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, ButtonStyle& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, LabelStyle& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, Template& v, Need need = Need::Required) = 0;
    virtual void field(std::string_view name, ObjectList& v, Need need = Need::Required) = 0;
};

/// A binder that ignores every field: derive from it to visit only some kinds of field.
class FieldVisitor : public FieldBinder {
public:
    void field(std::string_view, std::int32_t&, Need) override {}
    void field(std::string_view, float&, Need) override {}
    void field(std::string_view, bool&, Need) override {}
    void field(std::string_view, Vec2&, Need) override {}
    void field(std::string_view, Vec3&, Need) override {}
    void field(std::string_view, std::string&, Need) override {}
    void field(std::string_view, Texture&, Need) override {}
    void field(std::string_view, ButtonStyle&, Need) override {}
    void field(std::string_view, LabelStyle&, Need) override {}
    void field(std::string_view, Template&, Need) override {}
    void field(std::string_view, ObjectList&, Need) override {}
};

}  // namespace smile

#pragma once
// A scene object: name, tag, position and optional platform components, plus its behaviours.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/api/Behaviour.hpp"
#include "platform/api/Body.hpp"
#include "platform/api/Components.hpp"
#include "platform/api/FieldBinder.hpp"
#include "platform/api/Math.hpp"

namespace smile {

/// Axis-aligned 3D box that the pointer ray can hit.
struct RayBox {
    Vec3 center;
    Vec3 size;
};

class Object {
public:
    ObjectId id() const { return id_; }
    const std::string& name() const { return name_; }
    const std::string& tag() const { return tag_; }

    /// With a body, x and y follow the body; z is kept by the object.
    Vec3 position() const;
    /// Moves the object (and teleports its body).
    void setPosition(Vec3 p);

    Body* body() { return body_ ? &*body_ : nullptr; }
    const Body* body() const { return body_ ? &*body_ : nullptr; }
    SpriteRenderer* spriteRenderer() { return sprite_ ? &*sprite_ : nullptr; }
    const SpriteRenderer* spriteRenderer() const { return sprite_ ? &*sprite_ : nullptr; }
    LineRenderer& addLineRenderer() { return line_.emplace(); }
    LineRenderer* lineRenderer() { return line_ ? &*line_ : nullptr; }
    const LineRenderer* lineRenderer() const { return line_ ? &*line_ : nullptr; }
    ParticleEmitter* particles() { return particles_ ? &*particles_ : nullptr; }
    const ParticleEmitter* particles() const { return particles_ ? &*particles_ : nullptr; }
    const std::optional<RayBox>& rayBox() const { return rayBox_; }

    /// First behaviour of class T on this object, or nullptr.
    template <class T>
    T* behaviour() const {
        for (auto& b : behaviours_)
            if (auto* t = dynamic_cast<T*>(b.get())) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Behaviour>>& behaviours() const { return behaviours_; }

    /// Marked for removal; it leaves the scene at the end of the current phase.
    bool destroyed() const { return destroyed_; }

private:
    friend class Scene;
    ObjectId id_ = kNoObject;
    std::string name_, tag_;
    Vec3 position_;
    std::optional<Body> body_;
    std::optional<SpriteRenderer> sprite_;
    std::optional<LineRenderer> line_;
    std::optional<ParticleEmitter> particles_;
    std::optional<RayBox> rayBox_;
    bool ignoreRaycast_ = false;
    bool destroyed_ = false;
    double removeAt_ = -1;  ///< game time of a pending delayed removal, or -1
    std::vector<std::unique_ptr<Behaviour>> behaviours_;
};

}  // namespace smile

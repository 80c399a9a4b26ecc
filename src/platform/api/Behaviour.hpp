#pragma once
// Base of every game behaviour class. Hooks, in the order a frame runs them:
//   start (creation, once, before the scene's first frame)
//   fixedUpdate (every physics step), then onContact / onTrigger (after the step)
//   update (every frame), delayed tasks, then onGui (every GUI pass)
// Hooks never throw; a behaviour reaches the platform only through object() and scene().
// A class that leaves fixedUpdate, update or onGui as this base has it is not called for it after
// the first time: the base hook does nothing, so a derived hook never calls it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/api/FieldBinder.hpp"

namespace smile {

/// A designer field whose value a class cannot work with: the field's name and why.
struct FieldProblem {
    std::string field;
    std::string problem;  ///< "must be at least 1, got 0"
};

class Gui;
class Object;
class SceneContext;

class Behaviour {
public:
    virtual ~Behaviour() = default;

    /// The class name as scene files and the registry know it ("DragBall").
    virtual const char* className() const = 0;
    virtual void bindFields(FieldBinder&) {}
    /// Called by the loader once the fields are read: a value out of the class's range fails the
    /// load with the file, the object and the field named.
    virtual std::optional<FieldProblem> checkFields() const { return std::nullopt; }

    virtual void start() {}
    virtual void fixedUpdate() { idleHooks_ |= kFixedUpdateHook; }
    /// The object's body started touching `other`'s body.
    virtual void onContact(Object& /*other*/) {}
    /// A trigger area and a body started overlapping; called on both objects.
    virtual void onTrigger(Object& /*other*/) {}
    virtual void update() { idleHooks_ |= kUpdateHook; }
    virtual void onGui(Gui&) { idleHooks_ |= kGuiHook; }

    /// An operation called by name from outside the game (ad events). Returns false when the
    /// class has no such operation. `arg` is absent when the caller passed none.
    virtual bool receive(std::string_view /*operation*/, const std::optional<std::string>& /*arg*/) {
        return false;
    }

    Object& object() const { return *object_; }
    SceneContext& scene() const { return *scene_; }

protected:
    /// update() has nothing left to do on this object: the scene stops calling it.
    void updateDone() { idleHooks_ |= kUpdateHook; }

private:
    friend class Scene;
    enum : std::uint8_t { kFixedUpdateHook = 1, kUpdateHook = 2, kGuiHook = 4 };
    Object* object_ = nullptr;
    SceneContext* scene_ = nullptr;
    std::uint8_t idleHooks_ = 0;  ///< every-step and every-frame hooks found to do nothing
};

}  // namespace smile

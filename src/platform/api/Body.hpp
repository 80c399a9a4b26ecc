#pragma once
// An object's handle on its rigid body in the scene's physics world.

#include "platform/api/Math.hpp"

class b2Body;

namespace smile {

/// A 2D rigid body in the scene's physics world. Positions are in world units.
class Body {
public:
    bool isKinematic() const;
    /// Kinematic also stops the body (zero velocity), so a frozen ball stays put.
    void setKinematic(bool kinematic);
    float linearDrag() const;
    void setLinearDrag(float drag);
    /// Continuous force, applied to the centre on the next physics step only.
    void addForce(Vec2 force);
    Vec2 velocity() const;
    void setVelocity(Vec2 v);
    /// Turn about the centre in radians, counter-clockwise; a body starts unturned.
    float angle() const;
    /// Turns the body about its centre where it stands (a teleport of its angle), waking it.
    void setAngle(float radians);
    /// Radians per second, counter-clockwise. A kinematic body keeps turning at it.
    float angularVelocity() const;
    void setAngularVelocity(float radiansPerSecond);
    bool isSensor() const { return sensor_; }

private:
    friend class Scene;
    friend class Object;
    b2Body* body_ = nullptr;
    bool sensor_ = false;
    // A type switch is applied just before the next physics step: only the last one before a
    // step can matter, and switching a Box2D body's type rebuilds its contacts.
    bool kinematic_ = false;
    bool typeDirty_ = false;
    bool* sceneTypeDirty_ = nullptr;  ///< the scene's note that some body has a switch to apply
};

}  // namespace smile

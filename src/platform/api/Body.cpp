/*
 * Passes motion calls straight through to the Box2D body, except the kinematic switch, which is
 * only noted here and flagged for the scene.
 */
#include "platform/api/Body.hpp"

#include <box2d/box2d.h>

namespace smile {

// The last state asked for, which the Box2D body's own type may not match until the switch is
// applied.
bool Body::isKinematic() const { return kinematic_; }

void Body::setKinematic(bool kinematic) {
    // Comes before the early return, so repeating setKinematic(true) also stops a body given a
    // velocity since.
    if (kinematic) {
        body_->SetLinearVelocity(b2Vec2_zero);
        body_->SetAngularVelocity(0);
    }
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    typeDirty_ = true;
    if (sceneTypeDirty_) *sceneTypeDirty_ = true;
}

float Body::linearDrag() const { return body_->GetLinearDamping(); }
void Body::setLinearDrag(float drag) { body_->SetLinearDamping(drag); }
void Body::addForce(Vec2 force) { body_->ApplyForceToCenter({force.x, force.y}, true); }
Vec2 Body::velocity() const {
    b2Vec2 v = body_->GetLinearVelocity();
    return {v.x, v.y};
}
void Body::setVelocity(Vec2 v) { body_->SetLinearVelocity({v.x, v.y}); }
float Body::angle() const { return body_->GetAngle(); }
void Body::setAngle(float radians) {
    body_->SetTransform(body_->GetPosition(), radians);
    // SetTransform leaves a sleeping body asleep, and the step would skip it.
    body_->SetAwake(true);
}
float Body::angularVelocity() const { return body_->GetAngularVelocity(); }
void Body::setAngularVelocity(float radiansPerSecond) { body_->SetAngularVelocity(radiansPerSecond); }

}  // namespace smile

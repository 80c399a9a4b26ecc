/*
 * Takes x and y live from the Box2D body, as the copies in position_ go stale once physics moves
 * it.
 */
#include "platform/api/Object.hpp"

#include <box2d/box2d.h>

namespace smile {

Vec3 Object::position() const {
    if (body_) {
        b2Vec2 p = body_->body_->GetPosition();
        return {p.x, p.y, position_.z};
    }
    return position_;
}

void Object::setPosition(Vec3 p) {
    position_ = p;
    if (body_) {
        body_->body_->SetTransform({p.x, p.y}, body_->body_->GetAngle());
        // SetTransform alone leaves a sleeping body asleep, hanging unsimulated at its new place.
        body_->body_->SetAwake(true);
    }
}

}  // namespace smile

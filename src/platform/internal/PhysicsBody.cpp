/*
 * Turns a plain body definition into a Box2D body with a single fixture; the world that creates
 * the body owns it, so the returned pointer is not the caller's to delete.
 */
#include "platform/internal/PhysicsBody.hpp"

namespace smile {

b2Body* createPhysicsBody(b2World& world, const BodyDef& def, Vec2 position, std::uintptr_t userData) {
    b2BodyDef b;
    b.type = def.type == BodyDef::Type::Static      ? b2_staticBody
             : def.type == BodyDef::Type::Kinematic ? b2_kinematicBody
                                                    : b2_dynamicBody;
    b.position = {position.x, position.y};
    b.linearDamping = def.linearDamping;
    b.angularDamping = def.angularDamping;
    b.gravityScale = def.gravityScale;
    b.fixedRotation = def.fixedRotation;
    b.bullet = def.bullet;
    b.userData.pointer = userData;
    b2Body* body = world.CreateBody(&b);
    b2FixtureDef f;
    // Both shapes outlive the branch that picks one, because f.shape is a bare pointer until
    // CreateFixture clones what it points at.
    b2CircleShape circle;
    b2PolygonShape box;
    if (def.shape == BodyDef::Shape::Circle) {
        circle.m_radius = def.radius;
        f.shape = &circle;
    } else {
        // SetAsBox takes half extents, so a size of 2 by 1 is passed as 1 and 0.5.
        box.SetAsBox(def.size.x / 2, def.size.y / 2);
        f.shape = &box;
    }
    f.density = def.density;
    f.friction = def.friction;
    f.restitution = def.restitution;
    f.isSensor = def.sensor;
    body->CreateFixture(&f);
    return body;
}

}  // namespace smile

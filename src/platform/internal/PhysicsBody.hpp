#pragma once
// A Box2D body as a scene definition describes it. Platform-internal: game classes reach
// bodies only through Body (Components.hpp).

#include <box2d/box2d.h>

#include <cstdint>

#include "platform/api/Math.hpp"
#include "platform/engine/SceneDef.hpp"

namespace smile {

/// Creates the body of `def` at `position` in `world`, with one fixture; `userData` is stored
/// as the body's user pointer. `def` must have passed the loader's checks.
b2Body* createPhysicsBody(b2World& world, const BodyDef& def, Vec2 position, std::uintptr_t userData);

}  // namespace smile

#pragma once
// The yardstick for a game frame: a bare Box2D world built from the same scene definition (the
// same bodies, shapes and materials, as the scene builds them), then put into the game world's
// state of the moment (positions, velocities, damping, body types, sleep), so both step the same
// bodies in motion. No contact listener, no hooks: what Box2D alone costs.

#include <box2d/box2d.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/api/Object.hpp"
#include "platform/internal/PhysicsBody.hpp"
#include "platform/engine/Scene.hpp"
#include "platform/engine/SceneDef.hpp"

namespace smile::bench {

// As the scene steps its world.
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

class RawWorld {
public:
    explicit RawWorld(const SceneDef& def) : world_(b2Vec2{def.gravity.x, def.gravity.y}) {
        for (const ObjectDef& od : def.objects)
            if (od.body) bodies_[od.name] = create(od);
    }

    /// Copies the state of every game body that came from the definition (found by object
    /// name); bodies whose object has left the game (a collected star) leave this world too.
    void copyStateFrom(Scene& scene) {
        std::unordered_map<std::string, b2Body*> left = bodies_;
        for (b2Body* g = scene.world()->GetBodyList(); g; g = g->GetNext()) {
            const Object* o = scene.find(static_cast<ObjectId>(g->GetUserData().pointer));
            if (!o) continue;
            auto it = left.find(o->name());
            if (it == left.end()) continue;
            b2Body* r = it->second;
            left.erase(it);
            r->SetType(g->GetType());
            r->SetTransform(g->GetPosition(), g->GetAngle());
            r->SetLinearVelocity(g->GetLinearVelocity());
            r->SetAngularVelocity(g->GetAngularVelocity());
            r->SetLinearDamping(g->GetLinearDamping());
            r->SetAngularDamping(g->GetAngularDamping());
            r->SetAwake(g->IsAwake());
        }
        for (const auto& [name, body] : left) {
            world_.DestroyBody(body);
            bodies_.erase(name);
        }
    }

    void step(float dt) { world_.Step(dt, kVelocityIterations, kPositionIterations); }

    /// Where the game's kinematic bodies stand now, by object name.
    static std::vector<std::pair<std::string, b2Vec2>> kinematicPlaces(Scene& scene) {
        std::vector<std::pair<std::string, b2Vec2>> out;
        for (b2Body* g = scene.world()->GetBodyList(); g; g = g->GetNext()) {
            if (g->GetType() != b2_kinematicBody) continue;
            if (const Object* o = scene.find(static_cast<ObjectId>(g->GetUserData().pointer)))
                out.emplace_back(o->name(), g->GetPosition());
        }
        return out;
    }

    /// A body the game moves by hand (a sliding block), put where the game puts it, as the game
    /// puts it: teleported and woken.
    struct Teleport {
        b2Body* body;
        b2Vec2 position;
        void apply() const {
            body->SetTransform(position, body->GetAngle());
            body->SetAwake(true);
        }
    };
    b2Body* body(const std::string& name) const {
        auto it = bodies_.find(name);
        return it == bodies_.end() ? nullptr : it->second;
    }

    std::size_t bodyCount() const { return bodies_.size(); }
    b2World& world() { return world_; }

private:
    b2Body* create(const ObjectDef& od) {
        return createPhysicsBody(world_, *od.body, {od.position.x, od.position.y}, 0);
    }

    b2World world_;
    std::unordered_map<std::string, b2Body*> bodies_;
};

}  // namespace smile::bench

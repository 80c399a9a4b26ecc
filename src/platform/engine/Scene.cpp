#include "platform/engine/Scene.hpp"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <utility>

#include "platform/api/Gui.hpp"
#include "platform/internal/PhysicsBody.hpp"
#include "platform/api/Registry.hpp"
#include "platform/engine/SceneDef.hpp"
#include "platform/engine/ViewTransform.hpp"

namespace smile {

namespace {

// Game time is a sum of float frame times; a due time reached within this margin counts as
// reached, so a 5 s wait at 60 frames per second ends on frame 300, not 301.
constexpr double kDueEpsilon = 1e-6;
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

ObjectId idOf(const b2Fixture* f) {
    return static_cast<ObjectId>(const_cast<b2Fixture*>(f)->GetBody()->GetUserData().pointer);
}

/// Resolves designer-set object lists from names to ids once the scene's objects exist.
class ListResolver : public FieldVisitor {
public:
    using FieldVisitor::field;
    explicit ListResolver(const std::unordered_map<std::string, ObjectId>& byName) : byName_(byName) {}
    void field(std::string_view, ObjectList& list, Need) override {
        list.ids.clear();
        for (const auto& n : list.names) {
            auto it = byName_.find(n);
            list.ids.push_back(it == byName_.end() ? kNoObject : it->second);
        }
    }

private:
    const std::unordered_map<std::string, ObjectId>& byName_;
};

}  // namespace

// ---- contact buffer ---------------------------------------------------------------------

// Box2D rebuilds a body's contacts when its type changes, so a ball resting against another
// would touch it "again" at every kinematic switch. Pairs touching at a switch are held, and
// their next begin is not reported. Box2D finds the rebuilt contact at the end of the step after
// the switch and reports it in the next one; a pair that cannot touch meanwhile (no dynamic body
// in it) stays held until it can.
class Scene::ContactBuffer : public b2ContactListener {
public:
    static constexpr int kStepsToRebuild = 2;

    void BeginContact(b2Contact* contact) override {
        const b2Fixture* a = contact->GetFixtureA();
        const b2Fixture* b = contact->GetFixtureB();
        if (held.erase(pairOf(idOf(a), idOf(b))) > 0) return;
        events.push_back({idOf(a), idOf(b), a->IsSensor() || b->IsSensor()});
    }

    /// Before `body` changes type: holds every pair it is touching now.
    void holdTouching(b2Body& body) {
        for (b2ContactEdge* e = body.GetContactList(); e; e = e->next)
            if (e->contact->IsTouching())
                held[pairOf(idOf(e->contact->GetFixtureA()), idOf(e->contact->GetFixtureB()))] = kStepsToRebuild;
    }

    /// After a world step: a held pair that could have touched again and did not has parted.
    template <class BodyOf>
    void ageHeld(BodyOf&& bodyOf) {
        for (auto it = held.begin(); it != held.end();) {
            const b2Body* a = bodyOf(it->first.first);
            const b2Body* b = bodyOf(it->first.second);
            const bool canTouch = a && b && (a->GetType() == b2_dynamicBody || b->GetType() == b2_dynamicBody);
            if (!a || !b || (canTouch && --it->second <= 0))
                it = held.erase(it);
            else
                ++it;
        }
    }

    std::vector<ContactEvent> events;

private:
    static std::pair<ObjectId, ObjectId> pairOf(ObjectId a, ObjectId b) { return std::minmax(a, b); }
    std::map<std::pair<ObjectId, ObjectId>, int> held;
};

// ---- Scene ------------------------------------------------------------------------------

Scene::Scene(std::string name, EngineServices& services)
    : name_(std::move(name)),
      svc_(services),
      world_(std::make_unique<b2World>(b2Vec2{0, 0})),
      contacts_(std::make_unique<ContactBuffer>()) {
    world_->SetContactListener(contacts_.get());
}

Scene::~Scene() {
    // Behaviours may hold pointers into their objects; drop them before the bodies go.
    for (BehaviourList* list : {&fixedUpdates_, &updates_, &guis_}) list->clear();
    for (auto& o : objects_) o->behaviours_.clear();
    objects_.clear();
}

template <class Fn>
void Scene::eachBehaviour(BehaviourList& list, std::uint8_t hook, Fn&& fn) {
    // Objects added during the phase wait for the next one. A removed object is skipped whole;
    // one removed by its own hook still runs its other behaviours this phase.
    const std::size_t count = list.size();
    const Object* object = nullptr;
    bool skip = false, anyIdle = false;
    for (std::size_t i = 0; i < count; ++i) {
        const LiveBehaviour live = list[i];  // a hook that copies objects in may grow the list
        if (live.object != object) {
            object = live.object;
            skip = object->destroyed_;
        }
        if (skip) continue;
        fn(*live.behaviour);
        anyIdle = anyIdle || (live.behaviour->idleHooks_ & hook) != 0;
    }
    if (anyIdle) std::erase_if(list, [hook](const LiveBehaviour& b) { return (b.behaviour->idleHooks_ & hook) != 0; });
}

void Scene::build(const SceneDef& def, const BehaviourRegistry& registry) {
    registry_ = &registry;
    camera_ = def.camera;
    world_->SetGravity({def.gravity.x, def.gravity.y});
    for (const auto& [name, t] : def.templates) templates_[name] = t;
    for (const auto& od : def.objects) createObject(od, od.position);
    for (const auto& o : objects_) resolveLists(*o);

    // Every creation hook runs before the scene's first frame.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) startBehaviours(*objects_[i]);
}

Object& Scene::createObject(const ObjectDef& def, Vec3 position) {
    auto obj = std::make_unique<Object>();
    Object& o = *obj;
    o.id_ = nextId_++;
    o.name_ = def.name;
    o.tag_ = def.tag;
    o.position_ = position;
    o.ignoreRaycast_ = def.ignoreRaycast;
    o.rayBox_ = def.rayBox;
    if (def.sprite) {
        SpriteRenderer sr;
        sr.shown = Sprite{"", def.sprite->asset};
        sr.size = def.sprite->size;
        sr.order = def.sprite->order;
        sr.visible = def.sprite->visible;
        sr.tint = def.sprite->tint;
        o.sprite_ = sr;
    }
    if (def.particles) {
        ParticleEmitter p = *def.particles;
        p.startTime = svc_.gameTime;
        p.seed = o.id_;
        o.particles_ = p;
    }
    if (def.body) {
        const BodyDef& bd = *def.body;
        b2Body* body = createPhysicsBody(*world_, bd, {position.x, position.y}, o.id_);
        Body handle;
        handle.body_ = body;
        handle.sensor_ = bd.sensor;
        handle.kinematic_ = bd.type == BodyDef::Type::Kinematic;
        handle.sceneTypeDirty_ = &anyTypeDirty_;
        o.body_ = handle;
    }
    for (const auto& bdef : def.behaviours) {
        if (!bdef.prototype) continue;  // only the loader's validated definitions carry one
        std::unique_ptr<Behaviour> b = bdef.copy(*bdef.prototype);
        b->object_ = &o;
        b->scene_ = this;
        for (BehaviourList* list : {&fixedUpdates_, &updates_, &guis_}) list->push_back({b.get(), &o});
        o.behaviours_.push_back(std::move(b));
    }
    byId_.resize(std::size_t{o.id_} + 1);
    byId_[o.id_] = &o;
    idByName_.try_emplace(o.name_, o.id_);  // the first object of a name is the one lists mean
    objects_.push_back(std::move(obj));
    return o;
}

void Scene::resolveLists(Object& o) {
    ListResolver resolver(idByName_);
    for (auto& b : o.behaviours_) b->bindFields(resolver);
}

void Scene::startBehaviours(Object& o) {
    for (std::size_t i = 0; i < o.behaviours_.size(); ++i) o.behaviours_[i]->start();
}

void Scene::loadScene(std::string_view name) {
    svc_.pendingLoad = std::string(name);
    svc_.pendingText.reset();
    svc_.pendingLoadInBackground = false;
}

void Scene::loadSceneText(std::string_view name, std::string text) {
    svc_.pendingLoad = std::string(name);
    svc_.pendingText = std::move(text);
    svc_.pendingLoadInBackground = false;
}

void Scene::loadSceneInBackground(std::string_view name) {
    svc_.pendingLoad = std::string(name);
    svc_.pendingText.reset();
    svc_.pendingLoadInBackground = true;
}

Object* Scene::find(ObjectId id) {
    Object* o = id < byId_.size() ? byId_[id] : nullptr;
    return o && !o->destroyed_ ? o : nullptr;
}

Object* Scene::findWithTag(std::string_view tag) {
    for (auto& o : objects_)
        if (!o->destroyed_ && o->tag_ == tag) return o.get();
    return nullptr;
}

Object* Scene::instantiate(const Template& t, Vec3 position) {
    auto it = templates_.find(t.name);
    if (it == templates_.end() || !registry_) return nullptr;
    // A crafted scene whose copies spawn copies would otherwise create objects without end in
    // one frame; the bounds cut it off where no designed scene comes near.
    const bool frameFull = copiesThisFrame_ >= kMaxCopiesPerFrame;
    if (frameFull || objects_.size() >= kMaxLiveObjects) {
        if (!copyBoundLogged_)
            log("scene '" + name_ + "': template '" + t.name + "' not copied: " +
                (frameFull ? std::to_string(kMaxCopiesPerFrame) + " copies made this frame already"
                           : std::to_string(kMaxLiveObjects) + " objects in the scene already") +
                "; further copies over the bound are dropped");
        copyBoundLogged_ = true;
        return nullptr;
    }
    ++copiesThisFrame_;
    Object& o = createObject(*it->second, position);
    resolveLists(o);
    startBehaviours(o);
    return &o;
}

void Scene::destroy(Object& o, float delay) {
    if (o.destroyed_) return;
    if (delay <= 0) {
        o.destroyed_ = true;
        destroyedNow_.push_back(&o);
        return;
    }
    const double due = svc_.gameTime + delay;
    if (o.removeAt_ >= 0 && o.removeAt_ <= due) return;  // an earlier request stands
    o.removeAt_ = due;
    pushTask(due, {kNoObject, o.id_, {}});
}

int Scene::sendToClass(std::string_view className, std::string_view operation,
                       const std::optional<std::string>& arg) {
    int answered = 0;
    // Objects added meanwhile wait; removed ones are skipped.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Object& o = *objects_[i];
        if (o.destroyed_) continue;
        for (std::size_t j = 0; j < o.behaviours_.size(); ++j) {
            Behaviour& b = *o.behaviours_[j];
            if (className == b.className() && b.receive(operation, arg)) ++answered;
        }
    }
    return answered;
}

void Scene::startTask(Object& owner, float seconds, std::function<void()> then) {
    pushTask(svc_.gameTime + seconds, {owner.id_, kNoObject, std::move(then)});
}

void Scene::pushTask(double due, Task t) {
    std::uint32_t slot = 0;
    if (freeTaskSlots_.empty()) {
        slot = static_cast<std::uint32_t>(taskSlots_.size());
        taskSlots_.push_back(std::move(t));
    } else {
        slot = freeTaskSlots_.back();
        freeTaskSlots_.pop_back();
        taskSlots_[slot] = std::move(t);
    }
    taskHeap_.push_back({due, taskSeq_++, slot});
    std::push_heap(taskHeap_.begin(), taskHeap_.end(), TaskLater{});
}

// ---- ray cast ---------------------------------------------------------------------------

namespace {

/// Slab test of a ray against an axis-aligned box; the entry distance, or nothing. A ray that
/// starts inside the box does not hit it.
std::optional<float> slab(Vec3 origin, Vec3 dir, Vec3 lo, Vec3 hi) {
    float tmin = 0, tmax = std::numeric_limits<float>::infinity();
    const float o[3] = {origin.x, origin.y, origin.z};
    const float d[3] = {dir.x, dir.y, dir.z};
    const float l[3] = {lo.x, lo.y, lo.z};
    const float h[3] = {hi.x, hi.y, hi.z};
    bool inside = true;
    for (int a = 0; a < 3; ++a) {
        if (o[a] < l[a] || o[a] > h[a]) inside = false;
        if (std::fabs(d[a]) < 1e-12f) {
            if (o[a] < l[a] || o[a] > h[a]) return std::nullopt;
            continue;
        }
        float t1 = (l[a] - o[a]) / d[a], t2 = (h[a] - o[a]) / d[a];
        if (t1 > t2) std::swap(t1, t2);
        tmin = std::max(tmin, t1);
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    if (inside) return std::nullopt;
    return tmin;
}

}  // namespace

Vec2 Scene::screenToWorld(float px, float py) const { return screenToWorldOn(px, py, svc_.width, svc_.height); }

Vec2 Scene::screenToWorldOn(float px, float py, int width, int height) const {
    return ViewTransform(camera_, width, height).toWorld(px, py);
}

Vec2 Scene::worldToScreen(Vec3 p) const { return ViewTransform(camera_, svc_.width, svc_.height).toScreen(p); }

bool Scene::buttonAt(float px, float py) const {
    if (!svc_.shownGui) return false;
    return std::any_of(svc_.shownGui->begin(), svc_.shownGui->end(),
                       [px, py](const DrawEntry& d) { return d.kind == DrawKind::Button && d.rect.contains(px, py); });
}

std::optional<RayHit> Scene::raycastFromScreen(float px, float py) const {
    const Vec2 w = screenToWorld(px, py);
    const Vec3 origin{w.x, w.y, camera_.position.z};
    const Vec3 dir{0, 0, 1};  // an orthographic camera looks straight along +z
    std::optional<RayHit> best;
    float bestT = std::numeric_limits<float>::infinity();
    for (const auto& o : objects_) {
        if (o->destroyed_ || o->ignoreRaycast_ || !o->rayBox_) continue;
        const Vec3 c = o->position() + o->rayBox_->center;
        const Vec3 half = o->rayBox_->size * 0.5f;
        if (auto t = slab(origin, dir, c - half, c + half); t && *t < bestT) {
            bestT = *t;
            best = RayHit{origin + dir * *t, o->id_};
        }
    }
    return best;
}

// ---- frame phases -----------------------------------------------------------------------

void Scene::physicsStep(float step) {
    step_ = step;
    eachBehaviour(fixedUpdates_, Behaviour::kFixedUpdateHook, [](Behaviour& b) { b.fixedUpdate(); });
    for (std::size_t i = 0; anyTypeDirty_ && i < objects_.size(); ++i) {
        Object* o = objects_[i].get();
        if (!o->body_ || !o->body_->typeDirty_) continue;
        Body& b = *o->body_;
        b.typeDirty_ = false;
        const b2BodyType type = b.kinematic_ ? b2_kinematicBody : b2_dynamicBody;
        if (b.body_->GetType() != type) contacts_->holdTouching(*b.body_);
        b.body_->SetType(type);
        if (b.kinematic_) b.body_->SetLinearVelocity(b2Vec2_zero);
    }
    anyTypeDirty_ = false;
    world_->Step(step, kVelocityIterations, kPositionIterations);
    contacts_->ageHeld([this](ObjectId id) -> const b2Body* {
        const Object* o = find(id);
        return o && o->body_ ? o->body_->body_ : nullptr;
    });
    dispatchContacts();
    removeDestroyed();
}

void Scene::dispatchContacts() {
    // Hooks may add contacts of their own (a copied effect); take the step's list first. Both
    // lists keep their room from step to step.
    dispatching_.swap(contacts_->events);
    contacts_->events.clear();
    for (const auto& e : dispatching_) {
        Object* a = find(e.a);
        Object* b = find(e.b);
        if (!a || !b) continue;
        for (std::size_t i = 0; i < a->behaviours_.size() && !a->destroyed_ && !b->destroyed_; ++i)
            e.trigger ? a->behaviours_[i]->onTrigger(*b) : a->behaviours_[i]->onContact(*b);
        for (std::size_t i = 0; i < b->behaviours_.size() && !a->destroyed_ && !b->destroyed_; ++i)
            e.trigger ? b->behaviours_[i]->onTrigger(*a) : b->behaviours_[i]->onContact(*a);
    }
}

void Scene::updatePhase() {
    copiesThisFrame_ = 0;  // once a frame: the copies bound counts from one update to the next
    eachBehaviour(updates_, Behaviour::kUpdateHook, [](Behaviour& b) { b.update(); });
    removeDestroyed();
}

void Scene::taskPhase() {
    // Tasks started by tasks of this phase wait for a later frame, so none can loop here.
    const std::uint64_t lastSeq = taskSeq_;
    std::vector<TaskKey> later;
    while (!taskHeap_.empty() && taskHeap_.front().due <= svc_.gameTime + kDueEpsilon) {
        std::pop_heap(taskHeap_.begin(), taskHeap_.end(), TaskLater{});
        const TaskKey key = taskHeap_.back();
        taskHeap_.pop_back();
        if (key.seq >= lastSeq) {
            later.push_back(key);
            continue;
        }
        // Out of its slot first: the task may start others, which take slots.
        const Task t = std::move(taskSlots_[key.slot]);
        taskSlots_[key.slot].then = nullptr;
        freeTaskSlots_.push_back(key.slot);
        if (t.removes != kNoObject) {
            // A later request for an earlier removal has overtaken this one.
            Object* o = t.removes < byId_.size() ? byId_[t.removes] : nullptr;
            if (o && o->removeAt_ == key.due) destroy(*o);
            continue;
        }
        if (t.owner != kNoObject && !find(t.owner)) continue;  // died with its object
        t.then();
    }
    // Same due time and start order as before, so they keep their place.
    for (const TaskKey& key : later) {
        taskHeap_.push_back(key);
        std::push_heap(taskHeap_.begin(), taskHeap_.end(), TaskLater{});
    }
    removeDestroyed();
}

void Scene::guiPass(Gui& gui) {
    eachBehaviour(guis_, Behaviour::kGuiHook, [&gui](Behaviour& b) { b.onGui(gui); });
    removeDestroyed();
}

void Scene::sweepDestroyed() {
    // A few removed (a burst that has faded): matched by address, which spares reading every
    // live object's flag from memory; many: by the flag.
    constexpr std::size_t kMatchedByAddress = 8;
    const bool few = destroyedNow_.size() <= kMatchedByAddress;
    auto gone = [this, few](const Object* o) {
        return few ? std::find(destroyedNow_.begin(), destroyedNow_.end(), o) != destroyedNow_.end() : o->destroyed_;
    };
    for (BehaviourList* list : {&fixedUpdates_, &updates_, &guis_})
        std::erase_if(*list, [&gone](const LiveBehaviour& b) { return gone(b.object); });
    std::erase_if(objects_, [this, &gone](const std::unique_ptr<Object>& o) {
        if (!gone(o.get())) return false;
        if (o->body_) world_->DestroyBody(o->body_->body_);
        byId_[o->id_] = nullptr;
        return true;
    });
    destroyedNow_.clear();
}

}  // namespace smile

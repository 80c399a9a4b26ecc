#pragma once
// A live scene: its objects, physics world, camera and delayed tasks. This is the context every
// behaviour works through (`Behaviour::scene()`).
//
// Lifetime: owned by the Engine; discarded whole (objects, bodies, tasks) when another scene
// replaces it. Objects removed during a phase leave at the end of that phase.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <queue>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Camera.hpp"
#include "platform/Input.hpp"
#include "platform/Log.hpp"
#include "platform/Object.hpp"
#include "platform/Store.hpp"

class b2World;

namespace smile {

struct SceneDef;
struct ObjectDef;
class BehaviourRegistry;
class Sound;

struct RayHit {
    Vec3 point;
    ObjectId object = kNoObject;
};

/// What the engine lends a scene: time, input, store, log, scene changes.
struct EngineServices {
    float deltaTime = 0;   ///< this frame's scaled delta time
    float timeScale = 1;
    double gameTime = 0;   ///< scaled seconds since the engine started
    int width = 1280, height = 720;
    InputState input;
    IntStore* store = nullptr;
    IntStore* settings = nullptr;  ///< player settings (fullscreen), kept apart from progress
    Log* log = nullptr;
    Sound* sound = nullptr;
    std::optional<std::string> pendingLoad;        ///< requested scene change
    bool pendingLoadInBackground = false;
    std::optional<std::string> failedLoad;  ///< why the last scene change failed; cleared by the next one made
    bool quitRequested = false;
};

class Scene {
public:
    Scene(std::string name, EngineServices& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Builds every object of a validated definition, then runs every creation hook.
    void build(const SceneDef& def, const BehaviourRegistry& registry);

    // --- time ---
    float deltaTime() const { return svc_.deltaTime; }
    float timeScale() const { return svc_.timeScale; }
    void setTimeScale(float s) { svc_.timeScale = s; }
    double gameTime() const { return svc_.gameTime; }

    // --- input, store, log ---
    const InputState& input() const { return svc_.input; }
    IntStore& store() { return *svc_.store; }
    IntStore& settings() { return *svc_.settings; }
    void log(std::string_view line) { svc_.log->write(line); }
    Sound& sound() { return *svc_.sound; }
    int screenWidth() const { return svc_.width; }
    int screenHeight() const { return svc_.height; }

    // --- scene changes ---
    const std::string& name() const { return name_; }
    /// Replaces this scene at the start of the next frame; the calling hook runs on.
    void loadScene(std::string_view name);
    /// Keeps this scene live until the named one is ready, then replaces it.
    void loadSceneInBackground(std::string_view name);
    /// Why the last scene change asked for since this scene came in could not be made (this scene
    /// then stays), or nothing.
    const std::optional<std::string>& failedLoad() const { return svc_.failedLoad; }
    void quit() { svc_.quitRequested = true; }

    // --- objects ---
    Object* find(ObjectId id);
    Object* findWithTag(std::string_view tag);
    /// Copies a template of this scene in at `position`, unrotated, and runs its creation hooks.
    /// Returns nullptr when the scene has no such template, or when this frame's copies or the
    /// scene's live objects have reached their bound (logged once a scene).
    Object* instantiate(const Template& t, Vec3 position);
    static constexpr int kMaxCopiesPerFrame = 128;
    static constexpr std::size_t kMaxLiveObjects = 4096;
    /// Removes the object at the end of the current phase, or `delay` seconds of game time
    /// later. A later request never postpones an earlier one.
    void destroy(Object& o, float delay = 0);
    const std::vector<std::unique_ptr<Object>>& objects() const { return objects_; }
    /// Calls an operation by name on every behaviour of class `className` (what an outside
    /// plug-in does). Returns how many behaviours answered.
    int sendToClass(std::string_view className, std::string_view operation, const std::optional<std::string>& arg);

    // --- delayed tasks ---
    /// Runs `then` in the task phase of the first frame whose game time reaches now + seconds.
    /// The task belongs to `owner` and dies with the scene.
    void startTask(Object& owner, float seconds, std::function<void()> then);
    std::size_t pendingTasks() const { return tasks_.size(); }

    // --- camera and pointer ray ---
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }
    /// Ray from the camera through a screen pixel, against every ray box not on the
    /// ignore-ray-cast layer; nearest hit wins.
    std::optional<RayHit> raycastFromScreen(float px, float py) const;
    /// World point (z = 0) under a screen pixel, and back.
    Vec2 screenToWorld(float px, float py) const;
    Vec2 worldToScreen(Vec3 p) const;

    // --- frame phases, called by the engine ---
    void physicsStep(float step);
    void updatePhase();
    void taskPhase();
    void guiPass(class Gui& gui);
    /// Runs a hook of every live behaviour; objects added meanwhile wait for the next phase.
    void forEachBehaviour(const std::function<void(Behaviour&)>& fn);

    b2World* world() { return world_.get(); }

private:
    struct Task {
        double due;
        std::uint64_t seq;
        ObjectId owner;
        std::function<void()> then;
    };
    struct TaskLater {
        bool operator()(const Task& a, const Task& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct ContactEvent {
        ObjectId a, b;
        bool trigger;
    };
    class ContactBuffer;

    Object& createObject(const ObjectDef& def, const BehaviourRegistry& registry, Vec3 position);
    void resolveLists(Object& o);
    void startBehaviours(Object& o);
    void removeDestroyed();
    void dispatchContacts();

    std::string name_;
    EngineServices& svc_;
    Camera camera_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactBuffer> contacts_;
    std::vector<std::unique_ptr<Object>> objects_;
    std::unordered_map<ObjectId, Object*> byId_;
    std::unordered_map<std::string, ObjectId> idByName_;
    std::unordered_map<std::string, std::shared_ptr<const ObjectDef>> templates_;
    const BehaviourRegistry* registry_ = nullptr;
    ObjectId nextId_ = 1;
    std::priority_queue<Task, std::vector<Task>, TaskLater> tasks_;
    std::uint64_t taskSeq_ = 0;
    bool anyDestroyed_ = false;
    int copiesThisFrame_ = 0;
    bool copyBoundLogged_ = false;
};

}  // namespace smile

#pragma once
// A live scene: its objects, physics world, camera and delayed tasks. Behaviours see it through
// `SceneContext`; the build, the frame phases and the physics world are the engine's.
//
// Lifetime: owned by the Engine; discarded whole (objects, bodies, tasks) when another scene
// replaces it. Objects removed during a phase leave at the end of that phase.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/Camera.hpp"
#include "platform/api/DrawList.hpp"
#include "platform/api/Input.hpp"
#include "platform/engine/Log.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Store.hpp"

class b2World;

namespace smile {

struct SceneDef;
struct ObjectDef;
class BehaviourRegistry;
class Sound;

/// What the engine lends a scene: time, input, store, log, scene changes.
struct EngineServices {
    float deltaTime = 0;   ///< this frame's scaled delta time
    float timeScale = 1;
    double gameTime = 0;   ///< scaled seconds since the engine started
    int width = 1280, height = 720;
    InputState input;
    IntStore* store = nullptr;
    IntStore* settings = nullptr;  ///< player settings (fullscreen), kept apart from progress
    BestStore* best = nullptr;     ///< the best per level, kept apart from progress
    Log* log = nullptr;
    Sound* sound = nullptr;
    const DrawList* shownGui = nullptr;  ///< the current scene's last GUI pass; none before its first
    std::optional<std::string> pendingLoad;        ///< requested scene change
    std::optional<std::string> pendingText;        ///< with pendingLoad: the scene's text, not its file
    bool pendingLoadInBackground = false;
    std::optional<std::vector<std::string>> scenesAhead;  ///< asked for by mayLoadNext(), until read
    std::optional<std::string> failedLoad;  ///< why the last scene change failed; cleared by the next one made
    bool quitRequested = false;
};

class Scene final : public SceneContext {
public:
    Scene(std::string name, EngineServices& services);
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    /// Builds every object of a validated definition, then runs every creation hook.
    void build(const SceneDef& def, const BehaviourRegistry& registry);

    // --- SceneContext ---
    float deltaTime() const override { return svc_.deltaTime; }
    float timeScale() const override { return svc_.timeScale; }
    void setTimeScale(float s) override { svc_.timeScale = s; }
    double gameTime() const override { return svc_.gameTime; }
    float fixedDeltaTime() const override { return step_; }
    const InputState& input() const override { return svc_.input; }
    IntStore& store() override { return *svc_.store; }
    IntStore& settings() override { return *svc_.settings; }
    BestStore& best() override { return *svc_.best; }
    void log(std::string_view line) override { svc_.log->write(line); }
    Sound& sound() override { return *svc_.sound; }
    const std::string& name() const override { return name_; }
    void loadScene(std::string_view name) override;
    void loadSceneText(std::string_view name, std::string text) override;
    void loadSceneInBackground(std::string_view name) override;
    void mayLoadNext(std::vector<std::string> names) override { svc_.scenesAhead = std::move(names); }
    const std::optional<std::string>& failedLoad() const override { return svc_.failedLoad; }
    void quit() override { svc_.quitRequested = true; }
    Object* find(ObjectId id) override;
    Object* findWithTag(std::string_view tag) override;
    Object* instantiate(const Template& t, Vec3 position) override;
    void destroy(Object& o, float delay = 0) override;
    const std::vector<std::unique_ptr<Object>>& objects() const override { return objects_; }
    void startTask(Object& owner, float seconds, std::function<void()> then) override;
    std::optional<RayHit> raycastFromScreen(float px, float py) const override;
    bool buttonAt(float px, float py) const override;
    Vec2 screenToWorld(float px, float py) const override;
    Vec2 screenToWorldOn(float px, float py, int width, int height) const override;
    Vec2 worldToScreen(Vec3 p) const override;

    /// Bounds on template copies (see `instantiate`).
    static constexpr int kMaxCopiesPerFrame = 128;
    static constexpr std::size_t kMaxLiveObjects = 4096;

    // --- engine and tool side ---
    /// Calls an operation by name on every behaviour of class `className` (what an outside
    /// plug-in does). Returns how many behaviours answered.
    int sendToClass(std::string_view className, std::string_view operation, const std::optional<std::string>& arg);
    std::size_t pendingTasks() const { return taskHeap_.size(); }
    Camera& camera() { return camera_; }
    const Camera& camera() const { return camera_; }

    // --- frame phases, called by the engine ---
    void physicsStep(float step);
    void updatePhase();
    void taskPhase();
    void guiPass(class Gui& gui);

    /// The raw physics world, for benchmarks that measure the engine against it.
    b2World* world() { return world_.get(); }

private:
    /// When a task falls due, in the heap; what it does waits in its slot, so the heap moves
    /// only these.
    struct TaskKey {
        double due;
        std::uint64_t seq;
        std::uint32_t slot;
    };
    struct TaskLater {
        bool operator()(const TaskKey& a, const TaskKey& b) const {
            return a.due != b.due ? a.due > b.due : a.seq > b.seq;
        }
    };
    struct Task {
        ObjectId owner = kNoObject;
        ObjectId removes = kNoObject;  ///< a delayed removal of this object instead of `then`
        std::function<void()> then;
    };
    struct ContactEvent {
        ObjectId a, b;
        bool trigger;
    };
    class ContactBuffer;

    Object& createObject(const ObjectDef& def, Vec3 position);
    void resolveLists(Object& o);
    void startBehaviours(Object& o);
    /// After every phase; most phases remove nothing.
    void removeDestroyed() {
        if (!destroyedNow_.empty()) sweepDestroyed();
    }
    void sweepDestroyed();
    void dispatchContacts();
    void pushTask(double due, Task t);
    /// A behaviour of a live object. A hook phase walks a list of these in creation order rather
    /// than every object; a behaviour found to leave its hook as the base has it leaves the list.
    struct LiveBehaviour {
        Behaviour* behaviour;
        Object* object;
    };
    using BehaviourList = std::vector<LiveBehaviour>;
    template <class Fn>
    void eachBehaviour(BehaviourList& list, std::uint8_t hook, Fn&& fn);

    std::string name_;
    EngineServices& svc_;
    Camera camera_;
    std::unique_ptr<b2World> world_;
    std::unique_ptr<ContactBuffer> contacts_;
    std::vector<std::unique_ptr<Object>> objects_;
    BehaviourList fixedUpdates_, updates_, guis_;
    /// Objects by id: ids count up from 1 in creation order, so a removed object leaves a null
    /// (a word per object the scene ever made).
    std::vector<Object*> byId_;
    std::unordered_map<std::string, ObjectId> idByName_;
    std::unordered_map<std::string, std::shared_ptr<const ObjectDef>> templates_;
    const BehaviourRegistry* registry_ = nullptr;
    ObjectId nextId_ = 1;
    /// A heap by TaskLater; (due, seq) orders tasks fully, so they run in one order however
    /// the heap is kept.
    std::vector<TaskKey> taskHeap_;
    std::vector<Task> taskSlots_;
    std::vector<std::uint32_t> freeTaskSlots_;
    std::uint64_t taskSeq_ = 0;
    std::vector<const Object*> destroyedNow_;  ///< marked for removal since the last sweep
    float step_ = 0;  ///< the physics step being taken (or last taken)
    bool anyTypeDirty_ = false;  ///< a body has a type switch to apply before the next step
    std::vector<ContactEvent> dispatching_;  ///< the step's contacts, while their hooks run
    int copiesThisFrame_ = 0;
    bool copyBoundLogged_ = false;
};

}  // namespace smile

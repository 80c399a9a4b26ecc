#pragma once
// What a behaviour sees of its live scene (`Behaviour::scene()`): time, input, the store, the
// log, sound, scene changes, the objects, delayed tasks and the pointer ray. The frame phases
// and the physics world stay with the engine's `Scene`.
//
// Calls are allowed from any hook. Objects removed during a phase leave at the end of that phase.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/api/Assets.hpp"
#include "platform/api/BestStore.hpp"
#include "platform/api/FieldBinder.hpp"
#include "platform/api/Input.hpp"
#include "platform/api/Math.hpp"
#include "platform/api/Store.hpp"

namespace smile {

class Object;
class Sound;

struct RayHit {
    Vec3 point;
    ObjectId object = kNoObject;
};

class SceneContext {
public:
    // --- time ---
    /// This frame's delta time in seconds, scaled by the time scale.
    virtual float deltaTime() const = 0;
    virtual float timeScale() const = 0;
    /// At 0 game time stands still, so physics steps and delayed tasks wait; the every-frame
    /// hooks and the GUI go on.
    virtual void setTimeScale(float s) = 0;
    /// Scaled seconds since the engine started.
    virtual double gameTime() const = 0;
    /// The length of the physics step being taken, in seconds (fixed; meaningful in fixedUpdate).
    virtual float fixedDeltaTime() const = 0;

    // --- input, store, log, sound ---
    virtual const InputState& input() const = 0;
    /// The player's progress.
    virtual IntStore& store() = 0;
    /// Player settings (fullscreen), kept apart from progress.
    virtual IntStore& settings() = 0;
    /// The best stars and rating per level, kept apart from progress.
    virtual BestStore& best() = 0;
    virtual void log(std::string_view line) = 0;
    virtual Sound& sound() = 0;

    // --- scene changes ---
    virtual const std::string& name() const = 0;
    /// Replaces this scene at the start of the next frame; the calling hook runs on.
    virtual void loadScene(std::string_view name) = 0;
    /// Keeps this scene live until the named one is ready, then replaces it.
    virtual void loadSceneInBackground(std::string_view name) = 0;
    /// Replaces this scene at the start of the next frame with one built from scene text (a
    /// player's own level), named `name`; a text the loader refuses leaves this scene, as a
    /// failed load does (failedLoad).
    virtual void loadSceneText(std::string_view /*name*/, std::string /*text*/) {}
    /// The scenes this one may well load next, replacing the last call's: their full-screen
    /// pictures may be read ahead while this one shows.
    virtual void mayLoadNext(std::vector<std::string> /*names*/) {}
    /// Why the last scene change asked for since this scene came in could not be made (this scene
    /// then stays), or nothing.
    virtual const std::optional<std::string>& failedLoad() const = 0;
    virtual void quit() = 0;

    // --- objects ---
    /// The live object with this id, or nullptr (also once it is marked for removal).
    virtual Object* find(ObjectId id) = 0;
    /// The first live object in creation order with this tag, or nullptr.
    virtual Object* findWithTag(std::string_view tag) = 0;
    /// Copies a template of this scene in at `position`, unrotated, and runs its creation hooks.
    /// Returns nullptr when the scene has no such template, or when this frame's copies or the
    /// scene's live objects have reached their bound (logged once a scene).
    virtual Object* instantiate(const Template& t, Vec3 position) = 0;
    /// Removes the object at the end of the current phase, or `delay` seconds of game time
    /// later. A later request never postpones an earlier one.
    virtual void destroy(Object& o, float delay = 0) = 0;
    /// Every object in creation order, those marked for removal this phase included.
    virtual const std::vector<std::unique_ptr<Object>>& objects() const = 0;

    // --- delayed tasks ---
    /// Runs `then` in the task phase of the first frame whose game time reaches now + seconds.
    /// The task belongs to `owner` and dies with the scene.
    virtual void startTask(Object& owner, float seconds, std::function<void()> then) = 0;

    // --- pointer ray and screen points ---
    /// Ray from the camera through a screen pixel, against every ray box not on the
    /// ignore-ray-cast layer; nearest hit wins.
    virtual std::optional<RayHit> raycastFromScreen(float px, float py) const = 0;
    /// A button of the last GUI pass shown holds the pixel: a press there goes to the GUI.
    virtual bool buttonAt(float px, float py) const = 0;
    /// World point (z = 0) under a screen pixel, and back.
    virtual Vec2 screenToWorld(float px, float py) const = 0;
    virtual Vec2 worldToScreen(Vec3 p) const = 0;
    /// The world point under a pixel of a screen of another size, seen through this camera.
    virtual Vec2 screenToWorldOn(float px, float py, int width, int height) const = 0;

protected:
    ~SceneContext() = default;
};

}  // namespace smile

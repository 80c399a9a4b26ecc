#pragma once
// Aiming without a pointer: the arrow keys or the left stick turn the aim around the ball,
// up/down or the triggers set the pull, Space/Return (the controller's A) shoots. The aim is
// handed on as the screen point a pointer would be at, with a press when aiming starts and a
// release on the shot, so a shot by keys is the same as a drag to the point it shows.

#include "platform/api/Input.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class SceneContext;

class KeyAim {
public:
    struct Pointer {
        bool pressed = false;
        bool released = false;
        bool fromKeys = false;  ///< the point below is the aim's, not the pointer's
        /// Return pressed a button of the menu shown over the level: a tap on a button, which
        /// spends a shot and fires nothing, so the pause menu's refunds pay it back as they do
        /// a pointer's.
        bool onButton = false;
        float x = 0, y = 0;
    };

    /// Degrees a second while a turn is held, pull in world units a second; a quarter of each
    /// while the fine key (a shoulder button) is held.
    static constexpr float kTurnRate = 60.0f;
    static constexpr float kPullRate = 4.0f;
    static constexpr float kFineShare = 0.25f;
    static constexpr float kLeastPull = 0.0f;
    static constexpr float kMostPull = 12.0f;
    static constexpr float kStartPull = 4.0f;
    /// A stick nearer its rest than this is at rest.
    static constexpr float kDeadZone = 0.2f;

    /// This frame's pointer as the player ball reads it: the pointer's own, or the aim's while
    /// the keys aim. `listening` is false while a menu or dialog over the level has the keys.
    Pointer read(const SceneContext& scene, Vec3 ball, float dt, bool listening);

    /// A level in play has the keys: nothing is shown over it (pause menu, exit dialog, the
    /// win or lose panel). Otherwise the menus' focus has them.
    static bool levelHasKeys(const SceneContext& scene);

    bool aiming() const { return aiming_; }
    float angleDegrees() const { return angle_; }
    float pull() const { return pull_; }

private:
    bool aiming_ = false;
    float angle_ = 0;  ///< counter-clockwise from the right
    float pull_ = kStartPull;
};

}  // namespace smile

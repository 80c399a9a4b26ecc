#include "playfield/KeyAim.hpp"

#include <algorithm>
#include <cmath>

#include "game/SharedState.hpp"
#include "platform/api/SceneContext.hpp"

namespace smile {

namespace {
constexpr const char* kTurnLeft = "left";
constexpr const char* kTurnRight = "right";
constexpr const char* kPullMore = "up";
constexpr const char* kPullLess = "down";
constexpr const char* kPressKey = "return";  // the menus' press, as the controller's A
constexpr const char* kShoot[] = {"space", kPressKey};
constexpr const char* kFineKeys[] = {"left shift", "right shift"};
constexpr float kFullCircle = 360.0f;
constexpr float kDegree = 3.14159265358979f / 180.0f;

/// No key, button or stick this frame: most frames, where naming each key to look it up would
/// cost more than the rest of the aim.
bool untouched(const InputState& in) { return in.keysHeld.empty() && in.keysPressed.empty() && in.axes.empty(); }

float stick(const InputState& in, const char* name) {
    const float v = in.axis(name);
    return std::fabs(v) < KeyAim::kDeadZone ? 0.0f : v;
}
}  // namespace

bool KeyAim::levelHasKeys(const SceneContext& scene) {
    return scene.timeScale() > 0 && !shared::pauseButton::isPause && !shared::gameMnanger::gameEnd &&
           !shared::gameMnanger::gameLooses;
}

KeyAim::Pointer KeyAim::read(const SceneContext& scene, Vec3 ball, float dt, bool listening) {
    const InputState& in = scene.input();
    Pointer p{.pressed = in.primaryPressed, .released = in.primaryReleased, .x = in.pointerX, .y = in.pointerY};
    // The pointer takes over from the keys at its first press.
    if (in.primaryPressed || in.primaryHeld) aiming_ = false;
    if (in.primaryPressed || in.primaryHeld) return p;
    if (!listening) {
        aiming_ = false;
        if (untouched(in)) return p;
        if (in.keyPressed(kPressKey)) p.pressed = p.released = p.fromKeys = p.onButton = true;
        return p;
    }

    if (!aiming_ && untouched(in)) return p;
    bool fine = false;
    for (const char* k : kFineKeys) fine = fine || in.keyDown(k);
    const float share = fine ? kFineShare : 1.0f;
    const float turn = (in.keyDown(kTurnLeft) ? 1.0f : 0.0f) - (in.keyDown(kTurnRight) ? 1.0f : 0.0f) -
                       stick(in, "leftx");
    const float pull = (in.keyDown(kPullMore) ? 1.0f : 0.0f) - (in.keyDown(kPullLess) ? 1.0f : 0.0f) -
                       stick(in, "lefty") + stick(in, "triggerright") - stick(in, "triggerleft");
    bool shoot = false;
    for (const char* k : kShoot) shoot = shoot || in.keyPressed(k);

    const bool started = !aiming_ && (turn != 0 || pull != 0 || shoot);
    if (aiming_) {
        angle_ = std::fmod(angle_ + turn * kTurnRate * share * dt + kFullCircle, kFullCircle);
        pull_ = std::clamp(pull_ + pull * kPullRate * share * dt, kLeastPull, kMostPull);
    }
    if (started) aiming_ = true;
    if (!aiming_) return p;

    const Vec3 aimed{ball.x + std::cos(angle_ * kDegree) * pull_, ball.y + std::sin(angle_ * kDegree) * pull_, 0};
    const Vec2 screen = scene.worldToScreen(aimed);
    p.fromKeys = true;
    p.x = screen.x;
    p.y = screen.y;
    p.pressed = started;
    // The press that starts aiming only shows the line; the next one shoots.
    p.released = shoot && !started;
    if (p.released) aiming_ = false;
    return p;
}

}  // namespace smile

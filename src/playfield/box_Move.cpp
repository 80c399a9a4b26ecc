#include "playfield/box_Move.hpp"

#include <algorithm>

#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

namespace {
constexpr float kSlideDelay = 0.15f;  // seconds from a physics step to its slide step
constexpr const char* kSlideSound = "slide";
}

void box_Move::bindFields(FieldBinder& b) {
    b.field("speed", speed, Need::Optional);
    b.field("endPos", endPos);
}

void box_Move::start() {
    move = false;
    if (!object().body()) scene().log("box_Move on '" + object().name() + "': the object has no body");
}

void box_Move::fixedUpdate() {
    if (!move) return;
    // Heard once, as the block sets off; the slide steps that follow are silent.
    if (!sliding_) scene().sound().play(kSlideSound);
    sliding_ = true;
    wait(kSlideDelay);
}

void box_Move::wait(float sec) {
    // The task is the block's own: it never runs once the block has left the scene.
    scene().startTask(object(), sec, [this] { slideStep(); });
}

void box_Move::slideStep() {
    Body* body = object().body();
    const Vec3 p = object().position();
    const Vec3 e{endPos.x, endPos.y, 0};
    const float t = std::clamp(scene().deltaTime() * speed, 0.0f, 1.0f);
    // At t = 1, p + (e - p) can miss e by a rounding step; land on it exactly.
    const Vec3 next = t >= 1.0f ? e : p + (e - p) * t;
    // Arrived: a teleport to where it stands would wake the block and all it touches every step.
    if (next == p && (!body || body->isKinematic())) return;
    if (body) body->setKinematic(false);
    object().setPosition(next);
    if (body) body->setKinematic(true);
}

}  // namespace smile

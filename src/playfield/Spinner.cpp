/*
 * Sets a kinematic body turning once in start() and leaves the motion to the physics, while
 * update() copies the body's angle to the sprite each frame. The flag turns_ links the two: it is
 * set only when the scene check passes, so without a kinematic body the first update() ends the
 * updates.
 */
#include "playfield/Spinner.hpp"

#include <cmath>

#include "game/SharedState.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/PropFields.hpp"

namespace smile {

namespace {
constexpr const char* kSwatSound = "swat";
constexpr float kRadiansPerDegree = 0.017453292519943295f;
}  // namespace

void Spinner::bindFields(FieldBinder& b) {
    b.field("turnSpeed", turnSpeed, Need::Optional);
    b.field("startAngle", startAngle, Need::Optional);
}

std::optional<FieldProblem> Spinner::checkFields() const {
    // NaN is refused too, since it fails the <= comparison.
    if (turnSpeed != 0 && std::fabs(turnSpeed) <= kMostTurnSpeed) return std::nullopt;
    return FieldProblem{"turnSpeed", "must be other than 0 and at most " + propfields::text(kMostTurnSpeed) +
                                         " either way, got " + propfields::text(turnSpeed)};
}

float Spinner::radians(float degrees) { return degrees * kRadiansPerDegree; }

std::optional<std::string> Spinner::sceneProblem(const Object& o) const { return lacks(o, Needs::KinematicBody); }

void Spinner::start() {
    reportAtStart(className(), scene(), object());
    Body* body = object().body();
    if (sceneProblem(object())) return;
    // Box2D turns a kinematic body by its angular velocity on every step: nothing more to do.
    body->setAngle(radians(startAngle));
    // The default 90 degrees per second becomes about 1.571 radians per second, a full turn in 4
    // s.
    body->setAngularVelocity(radians(turnSpeed));
    turns_ = true;
    // Shows the sprite at startAngle at once.
    update();
}

void Spinner::onContact(Object& other) {
    if (other.tag() == kPlayerTag || other.tag() == kBallsTag) scene().sound().play(kSwatSound);
}

void Spinner::update() {
    if (!turns_) {
        updateDone();
        return;
    }
    if (SpriteRenderer* sprite = object().spriteRenderer()) sprite->angle = object().body()->angle();
}

}  // namespace smile

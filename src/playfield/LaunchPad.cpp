/*
 * Filters what enters by tag and body, recentres it, then overwrites its velocity; the scene check
 * made at start only logs and switches nothing off.
 */
#include "playfield/LaunchPad.hpp"

#include <cmath>

#include "game/SharedState.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/PropFields.hpp"

namespace smile {

namespace {
constexpr const char* kLaunchSound = "launch";
}  // namespace

void LaunchPad::bindFields(FieldBinder& b) { b.field("launch", launch); }

std::optional<FieldProblem> LaunchPad::checkFields() const {
    // The limit is on both parts together: {3, 4} has speed 5 and passes, {30, 1} is just over 30
    // and fails. A NaN speed is refused too, as it does not compare above 0.
    const float speed = std::hypot(launch.x, launch.y);
    if (speed > 0 && speed <= kMostSpeed) return std::nullopt;
    return FieldProblem{"launch", "its speed must be above 0 and at most " + propfields::text(kMostSpeed) + ", got " +
                                      propfields::text(speed)};
}

std::optional<std::string> LaunchPad::sceneProblem(const Object& o) const { return lacks(o, Needs::TriggerArea); }

void LaunchPad::start() { reportAtStart(className(), scene(), object()); }

void LaunchPad::onTrigger(Object& other) {
    if (other.tag() != kPlayerTag && other.tag() != kBallsTag) return;
    Body* body = other.body();
    // Kinematic bodies are left alone, such as a face ball once its class-wide flag is set.
    if (!body || body->isKinematic()) return;
    const Vec3 pad = object().position();
    // From the centre the ball stays inside the area as it leaves: no second catch.
    other.setPosition({pad.x, pad.y, other.position().z});
    body->setVelocity(launch);
    scene().sound().play(kLaunchSound);
}

}  // namespace smile

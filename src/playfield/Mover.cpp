#include "playfield/Mover.hpp"

#include <cmath>

#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/PropFields.hpp"

namespace smile {

namespace {
constexpr const char* kTurnSound = "mover";
constexpr float kSoundVolume = 0.6f;  // a quiet clunk: it turns all level long

double length(Vec2 a, Vec2 b) { return std::hypot(double{b.x} - a.x, double{b.y} - a.y); }
}  // namespace

void Mover::bindFields(FieldBinder& b) {
    b.field("endPos", endPos);
    b.field("speed", speed, Need::Optional);
}

std::optional<FieldProblem> Mover::checkFields() const { return propfields::positiveUpTo("speed", speed, kMostSpeed); }

std::optional<std::string> Mover::sceneProblem(const Object& o) const {
    // Until its creation hook the object stands where the scene put it: the near end.
    const Vec3 p = o.position();
    const Vec2 near = started_ ? from_ : Vec2{p.x, p.y};
    if (length(near, endPos) == 0) return "endPos is where it stands";
    return lacks(o, Needs::KinematicBody);
}

void Mover::start() {
    const Vec3 p = object().position();
    from_ = {p.x, p.y};
    started_ = true;
    reportAtStart(className(), scene(), object());
    moves_ = !sceneProblem(object());
}

Vec2 Mover::along(Vec2 from, Vec2 to, double travelled) {
    const double way = length(from, to);
    if (way == 0) return from;
    const double d = std::fmod(travelled, 2 * way);
    const double t = (d <= way ? d : 2 * way - d) / way;
    return {static_cast<float>(from.x + (double{to.x} - from.x) * t),
            static_cast<float>(from.y + (double{to.y} - from.y) * t)};
}

void Mover::fixedUpdate() {
    if (!moves_) return;
    const float step = scene().fixedDeltaTime();
    if (step <= 0) return;
    const double way = length(from_, endPos);
    const double before = travelled_;
    travelled_ += double{speed} * step;
    // Heard at each end, as it turns.
    if (std::floor(travelled_ / way) != std::floor(before / way)) scene().sound().play(kTurnSound, kSoundVolume);
    // The velocity that brings the body from where it is to where it should be after this
    // step: rounding never adds up, and at an end it turns within the step.
    const Vec3 now = object().position();
    const Vec2 next = along(from_, endPos, travelled_);
    object().body()->setVelocity({(next.x - now.x) / step, (next.y - now.y) / step});
}

}  // namespace smile

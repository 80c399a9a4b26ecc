/*
 * Sends a tagged, non-kinematic body to the partner portal and records the arrival there, not
 * here. The exit's own list then makes its onTrigger ignore the body until the cooldown has run
 * out. The partner is looked up at each entry, so once it is gone a body just passes through.
 */
#include "playfield/Portal.hpp"

#include <algorithm>

#include "game/SharedState.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"
#include "playfield/PropFields.hpp"

namespace smile {

namespace {
constexpr const char* kPortalSound = "portal";
}  // namespace

void Portal::bindFields(FieldBinder& b) {
    b.field("partner", partner);
    b.field("cooldown", cooldown, Need::Optional);
}

std::optional<FieldProblem> Portal::checkFields() const {
    if (partner.names.size() != 1)
        return FieldProblem{"partner", "must name exactly one portal, got " + std::to_string(partner.names.size())};
    return propfields::positiveUpTo("cooldown", cooldown, kMostCooldown);
}

std::optional<std::string> Portal::sceneProblem(const Object& o) const {
    // Compared only when there is exactly one name: checkFields reports any other number, and an
    // empty list must not be indexed.
    if (partner.names.size() == 1 && partner.names[0] == o.name()) return "its partner is itself";
    return lacks(o, Needs::TriggerArea);
}

void Portal::start() { reportAtStart(className(), scene(), object()); }

void Portal::onTrigger(Object& other) {
    if (other.tag() != kPlayerTag && other.tag() != kBallsTag) return;
    Body* body = other.body();
    if (!body || body->isKinematic()) return;
    const double now = scene().gameTime();
    if (resting(other.id(), now)) return;
    Object* exit = partner.ids.empty() ? nullptr : scene().find(partner.ids[0]);
    Portal* out = exit ? exit->behaviour<Portal>() : nullptr;
    if (!out) return;  // the partner has left the scene
    // A teleport keeps the body's velocity: it comes out as fast as it went in.
    other.setPosition(exitPoint(other.position(), exit->position()));
    // The exit's cooldown counts, not this portal's: with now at 10 and 0.5 set there, the body is
    // left alone until 10.5.
    out->arrive(other.id(), now + out->cooldown);
    scene().sound().play(kPortalSound);
}

// A body that comes out again renews its entry, so there is at most one per body and resting can
// stop at the first match.
void Portal::arrive(ObjectId body, double until) {
    auto it = std::find_if(arrivals_.begin(), arrivals_.end(), [&](const auto& a) { return a.first == body; });
    if (it == arrivals_.end())
        arrivals_.emplace_back(body, until);
    else
        it->second = until;
}

bool Portal::resting(ObjectId body, double now) const {
    for (const auto& [id, until] : arrivals_)
        if (id == body) return now < until;
    return false;
}

}  // namespace smile

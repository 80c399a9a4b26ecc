/*
 * Finds props whose scene lacks what they need: problems walks all objects and returns the
 * messages, while reportAtStart logs one prop's own. Both ask the prop's sceneProblem, which can
 * leave its body check to lacks.
 */
#include "playfield/Prop.hpp"

#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"

namespace smile {

std::optional<std::string> Prop::lacks(const Object& o, Needs needs) {
    // May be null, so each case tests that before asking what kind of body it is.
    const Body* body = o.body();
    switch (needs) {
        case Needs::Body:
            if (!body || body->isSensor()) return "the object has no solid body";
            break;
        case Needs::TriggerArea:
            if (!body || !body->isSensor()) return "the object has no trigger area (a sensor body)";
            break;
        case Needs::KinematicBody:
            if (!body || !body->isKinematic()) return "the object has no kinematic body";
            break;
    }
    return std::nullopt;
}

std::vector<std::string> Prop::problems(const SceneContext& scene) {
    std::vector<std::string> found;
    for (const auto& o : scene.objects()) {
        if (o->destroyed()) continue;
        // Prop is a second base beside Behaviour, so the cast gives null for a behaviour that is
        // no prop.
        for (const auto& b : o->behaviours())
            if (const auto* prop = dynamic_cast<const Prop*>(b.get()))
                if (std::optional<std::string> p = prop->sceneProblem(*o))
                    found.push_back("object '" + o->name() + "': " + b->className() + ": " + *p);
    }
    return found;
}

void Prop::reportAtStart(const char* className, SceneContext& scene, const Object& o) const {
    if (std::optional<std::string> p = sceneProblem(o)) scene.log(std::string(className) + " on '" + o.name() + "': " + *p);
}

}  // namespace smile

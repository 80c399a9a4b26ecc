#pragma once
// Portal: a "Player" or "Balls" body entering its trigger area comes out at the centre of its
// `partner` portal, keeping its velocity. A body that has just come out of a portal passes
// through that portal's area for `cooldown` seconds untouched, so it does not bounce straight
// back. Pairs name each other; a portal may also send to one that sends on elsewhere.
//
// Scene needs: a sensor body (the trigger area) on the same object.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/api/Behaviour.hpp"
#include "playfield/Prop.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class Portal : public Behaviour, public Prop {
public:
    static constexpr float kDefaultCooldown = 0.5f;
    static constexpr float kMostCooldown = 5;

    ObjectList partner;  ///< the one portal a body comes out of
    float cooldown = kDefaultCooldown;  ///< seconds of game time a body that came out is left alone

    Portal() { partner.ofClass = "Portal"; }

    const char* className() const override { return "Portal"; }
    void bindFields(FieldBinder& b) override;
    std::optional<FieldProblem> checkFields() const override;

    std::optional<std::string> sceneProblem(const Object& o) const override;

    void start() override;
    void onTrigger(Object& other) override;

    /// Where a body at `at` comes out of a portal at `exit`: the exit's centre, at the body's own z.
    static Vec3 exitPoint(Vec3 at, Vec3 exit) { return {exit.x, exit.y, at.z}; }

private:
    /// `body` came out here: it passes untouched until game time `until`.
    void arrive(ObjectId body, double until);
    bool resting(ObjectId body, double now) const;

    std::vector<std::pair<ObjectId, double>> arrivals_;  ///< bodies that came out, and until when
};

}  // namespace smile

#pragma once
// Launch pad: a "Player" or "Balls" body entering its trigger area is caught at the pad's
// centre and thrown off at `launch`, whatever way and speed it came in: the same throw every
// time, so a shot through a pad can be planned.
//
// Scene needs: a sensor body (the trigger area) on the same object.

#include <optional>
#include <string>

#include "platform/api/Behaviour.hpp"
#include "playfield/Prop.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class LaunchPad : public Behaviour, public Prop {
public:
    static constexpr float kMostSpeed = 30;  ///< world units per second; more tunnels through walls

    Vec2 launch;  ///< the velocity a body leaves with, world units per second

    const char* className() const override { return "LaunchPad"; }
    void bindFields(FieldBinder& b) override;
    std::optional<FieldProblem> checkFields() const override;

    std::optional<std::string> sceneProblem(const Object& o) const override;

    void start() override;
    void onTrigger(Object& other) override;
};

}  // namespace smile

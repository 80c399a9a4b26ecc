#pragma once
// Spinner: a kinematic bar turning round its centre at a steady rate for the whole level,
// sweeping away what it meets; its sprite turns with it. `startAngle` sets where it starts.
//
// Scene needs: a kinematic body (the bar) and a sprite on the same object.

#include <optional>
#include <string>

#include "platform/api/Behaviour.hpp"
#include "playfield/Prop.hpp"

namespace smile {

class Spinner : public Behaviour, public Prop {
public:
    static constexpr float kDefaultTurnSpeed = 90;
    static constexpr float kMostTurnSpeed = 720;  ///< degrees per second either way

    float turnSpeed = kDefaultTurnSpeed;  ///< degrees per second, counter-clockwise (below 0: clockwise)
    float startAngle = 0;                 ///< degrees, counter-clockwise from lying along x

    const char* className() const override { return "Spinner"; }
    void bindFields(FieldBinder& b) override;
    std::optional<FieldProblem> checkFields() const override;

    std::optional<std::string> sceneProblem(const Object& o) const override;

    void start() override;
    void onContact(Object& other) override;
    void update() override;

    static float radians(float degrees);

private:
    bool turns_ = false;
};

}  // namespace smile

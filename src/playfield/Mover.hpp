#pragma once
// Moving platform: a kinematic body that goes back and forth along the straight line from
// where the scene put it to `endPos`, at `speed`, for the whole level, pushing what is in its
// way. It moves by velocity on the fixed physics step, so what it touches is pushed as by a
// moving body, not teleported through.
//
// Scene needs: a kinematic body on the same object.

#include <optional>
#include <string>

#include "platform/api/Behaviour.hpp"
#include "playfield/Prop.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class Mover : public Behaviour, public Prop {
public:
    static constexpr float kDefaultSpeed = 2;
    static constexpr float kMostSpeed = 20;  ///< world units per second

    Vec2 endPos;                 ///< the far end of the way; the near end is the scene position
    float speed = kDefaultSpeed;  ///< world units per second

    const char* className() const override { return "Mover"; }
    void bindFields(FieldBinder& b) override;
    std::optional<FieldProblem> checkFields() const override;

    std::optional<std::string> sceneProblem(const Object& o) const override;

    void start() override;
    void fixedUpdate() override;

    /// Where a body going back and forth from `from` to `to` is after `travelled` world units.
    static Vec2 along(Vec2 from, Vec2 to, double travelled);

private:
    Vec2 from_;             ///< the scene position
    double travelled_ = 0;  ///< world units gone since the level began
    bool started_ = false;  ///< from_ is known
    bool moves_ = false;    ///< a kinematic body with some way to go
};

}  // namespace smile

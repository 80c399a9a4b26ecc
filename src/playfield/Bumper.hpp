#pragma once
// Bumper: a round static body that kicks every ball starting to touch it straight away from its
// centre, adding `kick` to the ball's speed on top of the bounce, and lights up for a moment.
//
// Scene needs: a static body on the same object; a sprite when `lit` is set.

#include <optional>
#include <string>

#include "platform/api/Behaviour.hpp"
#include "playfield/Prop.hpp"
#include "platform/api/Math.hpp"

namespace smile {

class Bumper : public Behaviour, public Prop {
public:
    static constexpr float kDefaultKick = 6;
    static constexpr float kMostKick = 40;  ///< world units per second; more tunnels through walls
    static constexpr float kLitSeconds = 0.15f;

    float kick = kDefaultKick;  ///< speed added away from the bumper's centre, world units per second
    Sprite lit;                 ///< shown for kLitSeconds after a kick; none when empty

    const char* className() const override { return "Bumper"; }
    void bindFields(FieldBinder& b) override;
    std::optional<FieldProblem> checkFields() const override;

    std::optional<std::string> sceneProblem(const Object& o) const override;

    void start() override;
    void onContact(Object& other) override;

    /// The ball's velocity after a kick: `velocity` plus `kick` along the line from the bumper's
    /// centre to the ball's (straight up when the two centres meet).
    static Vec2 kicked(Vec2 velocity, Vec3 ballAt, Vec3 bumperAt, float kick);

private:
    Sprite unlit_;  ///< the scene's sprite, shown again when the light goes out
    int lights_ = 0;  ///< kicks whose light is still on
};

}  // namespace smile

#pragma once
// The player ball: aims with a line from the ball to the point under the pointer, shoots on
// release, keeps the level's shot budget, grants the refunds that the pause menu and the exit
// dialog request, and signals the end of play through DragBall::end.
//
// Scene needs: a body and a sprite on the same object, a camera, and a ray box the pointer ray
// can hit wherever the player may aim. With the ball plane at z = 0 and the ray box's front face
// at z = +2, the aim line's Length is 0 at the ball and grows with the aim distance.

#include <cstdint>
#include <optional>

#include "platform/api/Behaviour.hpp"
#include "platform/api/Components.hpp"
#include "platform/api/Math.hpp"
#include "platform/api/SceneContext.hpp"
#include "game/SharedState.hpp"
#include "playfield/KeyAim.hpp"

namespace smile {

class DragBall : public Behaviour, public shared::DragBall {
public:

    // --- designer-set fields ---
    std::int32_t chances = 0;  ///< the level's shot budget; also limits presses that aim
    std::int32_t i = 0;        ///< presses so far; never reset by code
    Sprite happy;              ///< face once the level is won

    // --- runtime state ---
    Vec3 lastpoint;     ///< start of the aim line: the ball's position
    Vec3 currentPoint;  ///< end of the aim line and target of the next shot
    RayHit hit;         ///< latest hit of the pointer ray
    LineRenderer* line = nullptr;
    SpriteRenderer* spriteRender = nullptr;
    float Length = 0;   ///< force scale of the next shot: aim-line length minus 7

    const char* className() const override { return "DragBall"; }
    void bindFields(FieldBinder& b) override;

    void start() override;
    /// Entering the trigger of the object named "block" sets box_Move::move.
    void onTrigger(Object& other) override;
    void update() override;

    /// Sets the aim line's points and widths, and Length to their distance minus 7.
    void DrawLine(Vec3 p0, Vec3 p1);

    /// The force a release gives a ball at `ball` aimed at `aimed`: 250 x Length x the x-y part
    /// of the normalised direction, negative when Length is (the shot then pushes away).
    static float shotForce(Vec3 ball, Vec3 aimed);
    /// Force from which the aim line calls a shot strong, and marks where the pull reaches it.
    static constexpr float kStrongShotForce = 900.0f;

    /// Aiming by keys or a controller, handed on as a pointer would be.
    const KeyAim& keyAim() const { return keyAim_; }

private:
    /// Starts the delayed task that sets DragBall::end to 2 after `sec` seconds of game time.
    void wait(float sec);
    void grantRefund(std::int32_t shots, std::int32_t& grants);
    /// Colours the aim line from the ball out by the force a release at each point would give,
    /// cool to hot, and marks where that force becomes strong. Points and widths stay as set.
    void showPower();
    bool lineShown() const { return line && line->enabled; }
    void setLineShown(bool shown) {
        if (line) line->enabled = shown;
    }

    std::optional<double> lastWaitStart_;  ///< game time at which wait() last started its task
    KeyAim keyAim_;
    bool pressOnButton_ = false;  ///< the latest press began on a button shown by the GUI
};

}  // namespace smile

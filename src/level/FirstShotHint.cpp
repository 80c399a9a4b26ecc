#include "level/FirstShotHint.hpp"

#include <algorithm>

#include "game/SharedState.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"

namespace smile {

namespace {

constexpr int kCycleFrames = 110;   // one drag and a short rest, then again
constexpr float kDragShare = 0.7f;  // of the cycle spent dragging
constexpr float kReach = 0.55f;     // of the way from the ball to the faces
constexpr int kHandSizeDivisor = 5; // the hand is H/5 across
constexpr float kFingertipX = 0.18f, kFingertipY = 0.1f;  // in the picture, as the art draws it

}  // namespace

void FirstShotHint::bindFields(FieldBinder& b) {
    b.field("hintHand", hintHand);
    b.field("towards", towards);
}

void FirstShotHint::update() { ++frames_; }

void FirstShotHint::onGui(Gui& gui) {
    // Gone with the first press, for a player who has won before, and while the game is frozen.
    if (shared::DragBall::end != 0 || scene().timeScale() == 0) return;
    if (scene().store().get(kSavedLevelKey) > 0) return;
    const Object* player = scene().findWithTag("Player");
    if (!player) return;

    const Vec2 from = scene().worldToScreen(player->position());
    const Vec2 to = scene().worldToScreen({towards.x, towards.y, 0});
    const float phase = static_cast<float>(frames_ % kCycleFrames) / kCycleFrames;
    const float t = std::min(phase / kDragShare, 1.0f);
    const float eased = t * t * (3 - 2 * t);
    const Vec2 tip{from.x + (to.x - from.x) * eased * kReach, from.y + (to.y - from.y) * eased * kReach};
    const float size = static_cast<float>(gui.height() / kHandSizeDivisor);
    gui.picture(hintHand, {tip.x - size * kFingertipX, tip.y - size * kFingertipY, size, size});
}

}  // namespace smile

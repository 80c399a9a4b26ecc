#include "playfield/particleDestroy.hpp"

#include "platform/SceneContext.hpp"

namespace smile {

namespace {
constexpr float kEffectLifetime = 0.5f;  // seconds after the first frame
}

void particleDestroy::update() {
    if (asked_) return;
    asked_ = true;
    scene().destroy(object(), kEffectLifetime);
}

}  // namespace smile

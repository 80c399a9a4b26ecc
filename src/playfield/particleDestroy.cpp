#include "playfield/particleDestroy.hpp"

#include "platform/api/SceneContext.hpp"

namespace smile {

namespace {
constexpr float kEffectLifetime = 0.5f;  // seconds after the first frame
}

void particleDestroy::update() {
    scene().destroy(object(), kEffectLifetime);
    // Asking again every frame could never move the removal: a scene full of effects need
    // not call each of them for nothing.
    updateDone();
}

}  // namespace smile

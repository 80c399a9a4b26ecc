#include "playfield/particleDestroy.hpp"

#include "platform/api/Components.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "playfield/ReducedMotion.hpp"

namespace smile {

namespace {
constexpr float kEffectLifetime = 0.5f;  // seconds after the first frame
}

void particleDestroy::update() {
    float lifetime = kEffectLifetime;
    if (reducedMotion(scene())) {
        lifetime *= kReducedBurstShare;
        if (ParticleEmitter* burst = object().particles()) {
            burst->lifetime *= kReducedBurstShare;
            burst->speed *= kReducedBurstShare;
        }
    }
    scene().destroy(object(), lifetime);
    // Asking again every frame could never move the removal: a scene full of effects need
    // not call each of them for nothing.
    updateDone();
}

}  // namespace smile

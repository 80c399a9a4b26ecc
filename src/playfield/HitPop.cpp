#include "playfield/HitPop.hpp"

#include <algorithm>

#include "platform/api/Components.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/SceneContext.hpp"
#include "playfield/ReducedMotion.hpp"

namespace smile {

namespace {
constexpr float kRise = 0.8f;          // world units over the whole lifetime
constexpr float kPopSeconds = 0.12f;   // from kPopFrom to full size
constexpr float kPopFrom = 0.4f;       // of the full size
constexpr float kFadeFrom = 0.45f;     // of the lifetime: fully seen until then
constexpr float kOpaque = 255.0f;
}  // namespace

void HitPop::start() {
    born_ = scene().gameTime();
    from_ = object().position();
    if (const SpriteRenderer* sprite = object().spriteRenderer()) fullSize_ = sprite->size;
    still_ = reducedMotion(scene());
    scene().destroy(object(), kLifetime);
}

void HitPop::update() {
    const float t = std::clamp(static_cast<float>(scene().gameTime() - born_) / kLifetime, 0.0f, 1.0f);
    // Rises fast, then slows, as a thing thrown up.
    const float rise = still_ ? 0 : 1 - (1 - t) * (1 - t);
    object().setPosition({from_.x, from_.y + kRise * rise, from_.z});
    SpriteRenderer* sprite = object().spriteRenderer();
    if (!sprite) return;
    const float pop = still_ ? 1 : std::min(1.0f, kPopFrom + (1 - kPopFrom) * t * kLifetime / kPopSeconds);
    sprite->size = {fullSize_.x * pop, fullSize_.y * pop};
    const float fade = t <= kFadeFrom ? 1 : 1 - (t - kFadeFrom) / (1 - kFadeFrom);
    sprite->tint.a = static_cast<unsigned char>(kOpaque * std::clamp(fade, 0.0f, 1.0f));
}

}  // namespace smile

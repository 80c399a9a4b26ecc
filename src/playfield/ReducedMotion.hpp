#pragma once
// The player's "Reduced motion" setting, as the field's effects read it: bursts run for a part
// of their time and spread as far in it, and nothing rises or pops.

#include "game/StoreKeys.hpp"
#include "platform/api/SceneContext.hpp"

namespace smile {

/// The share of its time and speed a burst keeps.
inline constexpr float kReducedBurstShare = 0.4f;

inline bool reducedMotion(SceneContext& scene) { return scene.settings().get(kReducedMotionKey) != 0; }

}  // namespace smile

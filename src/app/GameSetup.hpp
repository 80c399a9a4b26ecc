#pragma once
// Wires the game into the platform: its behaviour classes (and, from game/SharedState, its
// class-wide variables).

#include "platform/api/Registry.hpp"
#include "game/SharedState.hpp"

namespace smile {

/// Every behaviour class of the game, by its scene-file name.
void registerBehaviours(BehaviourRegistry& registry);

}  // namespace smile

#pragma once
// Wires the game into the platform: behaviour classes, class-wide variables, scene catalogue.

#include <string_view>

#include "platform/Registry.hpp"

namespace smile {

/// Every behaviour class of the game, by its scene-file name.
void registerBehaviours(BehaviourRegistry& registry);
/// Every class-wide variable as "Class.field", for the state dump.
void registerClassVariables(VarRegistry& vars);
/// Restores every class-wide variable to its program-start value (one game per thread).
void resetClassVariables();

}  // namespace smile

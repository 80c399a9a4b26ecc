#include "app/GameSetup.hpp"

// Each game class registers itself here, grouped by subsystem, and owns its variables:
//   registry.add<T>("T");  T::registerVariables(vars);  T::resetVariables();

namespace smile {

void registerBehaviours(BehaviourRegistry& registry) {
    (void)registry;
    // playfield
    // level
    // frontend
}

void registerClassVariables(VarRegistry& vars) {
    (void)vars;
    // playfield
    // level
    // frontend
}

void resetClassVariables() {
    // playfield
    // level
    // frontend
}

}  // namespace smile

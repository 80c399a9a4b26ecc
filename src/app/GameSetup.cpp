#include "app/GameSetup.hpp"

// level
#include "level/gameMnanger.hpp"
#include "level/pauseButton.hpp"

// frontend
#include "frontend/MainMenu.hpp"
#include "frontend/SettingMenu.hpp"
#include "frontend/StoreScreen.hpp"
#include "frontend/levelSelection.hpp"
#include "frontend/loadingScene.hpp"

// Each game class registers itself here, grouped by subsystem, and owns its variables:
//   registry.add<T>("T");  T::registerVariables(vars);  T::resetVariables();

namespace smile {

void registerBehaviours(BehaviourRegistry& registry) {
    (void)registry;
    // playfield
    // level
    registry.add<gameMnanger>("gameMnanger");
    registry.add<pauseButton>("pauseButton");
    // frontend
    registry.add<MainMenu>("MainMenu");
    registry.add<levelSelection>("levelSelection");
    registry.add<loadingScene>("loadingScene");
    registry.add<SettingMenu>("SettingMenu");
    registry.add<StoreScreen>("StoreScreen");
}

void registerClassVariables(VarRegistry& vars) {
    (void)vars;
    // playfield
    // level
    gameMnanger::registerVariables(vars);
    pauseButton::registerVariables(vars);
    // frontend
    levelSelection::registerVariables(vars);
}

void resetClassVariables() {
    // playfield
    // level
    gameMnanger::resetVariables();
    pauseButton::resetVariables();
    // frontend
    levelSelection::resetVariables();
}

}  // namespace smile

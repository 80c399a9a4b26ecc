/*
 * Fills the registry it is handed with the game's behaviour classes, one add call for each. Game's
 * constructor calls it on its own registry before it builds the engine with a pointer to that
 * registry, so the classes are registered by the time a scene can load.
 */
#include "app/GameSetup.hpp"

// playfield
#include "playfield/Breakable.hpp"
#include "playfield/Bumper.hpp"
#include "playfield/Destroyer.hpp"
#include "playfield/DragBall.hpp"
#include "playfield/LaunchPad.hpp"
#include "playfield/Mover.hpp"
#include "playfield/Portal.hpp"
#include "playfield/Spinner.hpp"
#include "playfield/ballMove.hpp"
#include "playfield/box_Move.hpp"
#include "playfield/changeSprites.hpp"
#include "playfield/particleDestroy.hpp"
#include "playfield/HitPop.hpp"

// level
#include "level/FirstShotHint.hpp"
#include "level/ShotHint.hpp"
#include "level/gameMnanger.hpp"
#include "level/pauseButton.hpp"

// frontend
#include "frontend/MainMenu.hpp"
#include "frontend/SettingMenu.hpp"
#include "frontend/StoreScreen.hpp"
#include "frontend/levelSelection.hpp"
#include "frontend/loadingScene.hpp"

// editor
#include "editor/LevelEditor.hpp"

// Each game class registers itself here, grouped by subsystem; their class-wide variables are
// listed once, in game/SharedState.

namespace smile {

// A new behaviour needs both its header included above, since add is instantiated on the complete
// type, and a line in its group here. Nothing is cleared first, so the caller passes a registry
// that does not hold these classes yet; Game gives each instance a fresh one.
void registerBehaviours(BehaviourRegistry& registry) {
    // playfield
    registry.add<DragBall>();
    registry.add<ballMove>();
    registry.add<changeSprites>();
    registry.add<Destroyer>();
    registry.add<box_Move>();
    registry.add<particleDestroy>();
    registry.add<HitPop>();
    registry.add<Bumper>();
    registry.add<Breakable>();
    registry.add<Portal>();
    registry.add<Mover>();
    registry.add<LaunchPad>();
    registry.add<Spinner>();
    // level
    registry.add<gameMnanger>();
    registry.add<pauseButton>();
    registry.add<FirstShotHint>();
    registry.add<ShotHint>();
    // frontend
    registry.add<MainMenu>();
    registry.add<levelSelection>();
    registry.add<loadingScene>();
    registry.add<SettingMenu>();
    registry.add<StoreScreen>();
    // editor
    registry.add<LevelEditor>();
}

}  // namespace smile

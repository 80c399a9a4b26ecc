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

// Each game class registers itself here, grouped by subsystem; their class-wide variables are
// listed once, in game/SharedState.

namespace smile {

void registerBehaviours(BehaviourRegistry& registry) {
    // playfield
    registry.add<DragBall>("DragBall");
    registry.add<ballMove>("ballMove");
    registry.add<changeSprites>("changeSprites");
    registry.add<Destroyer>("Destroyer");
    registry.add<box_Move>("box_Move");
    registry.add<particleDestroy>("particleDestroy");
    registry.add<Bumper>("Bumper");
    registry.add<Breakable>("Breakable");
    registry.add<Portal>("Portal");
    registry.add<Mover>("Mover");
    registry.add<LaunchPad>("LaunchPad");
    registry.add<Spinner>("Spinner");
    // level
    registry.add<gameMnanger>("gameMnanger");
    registry.add<pauseButton>("pauseButton");
    registry.add<FirstShotHint>("FirstShotHint");
    registry.add<ShotHint>("ShotHint");
    // frontend
    registry.add<MainMenu>("MainMenu");
    registry.add<levelSelection>("levelSelection");
    registry.add<loadingScene>("loadingScene");
    registry.add<SettingMenu>("SettingMenu");
    registry.add<StoreScreen>("StoreScreen");
}

}  // namespace smile

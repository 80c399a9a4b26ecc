// The level manager's part in the rating of a win and the last level's ending.

#include <algorithm>

#include "level/LevelSolutions.hpp"
#include "level/gameMnanger.hpp"
#include "platform/api/Object.hpp"
#include "platform/api/BestStore.hpp"
#include "platform/api/SceneContext.hpp"
#include "playfield/DragBall.hpp"

namespace smile {

void gameMnanger::noteWinShots() {
    const Object* player = scene().findWithTag(kPlayerTag);
    const DragBall* ball = player ? player->behaviour<DragBall>() : nullptr;
    const int budget = ball ? ball->chances : shared::DragBall::chance;
    rating_.noteWinFound(std::max(budget - shared::DragBall::chance, 0), shared::DragBall::chance);
}

void gameMnanger::settleMastery() {
    if (!level_ && own_) {
        rating_.settle(own_->par, starPickups_, std::clamp(shared::Destroyer::star, 0, starPickups_), shared::ShotHint::shown);
        return;
    }
    if (!level_) return;
    // Read before this win raises the stored progress and records the level's best.
    const bool wonBefore =
        scene().store().get(kSavedLevelKey) >= *level_ || scene().best().allBest().count(*level_) != 0;
    ending_.decide(*level_, wonBefore, scene().best().allBest());
    rating_.settle(levelPar(*level_), starPickups_, std::clamp(shared::Destroyer::star, 0, starPickups_),
                   shared::ShotHint::shown);
}

}  // namespace smile

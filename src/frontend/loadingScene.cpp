/*
 * Carries the chosen level number into a background load, or back to the selection screen when
 * that cannot work. start() settles which path update() follows: watching for a failed load, or
 * counting frames and watching escape.
 */
#include "frontend/loadingScene.hpp"

#include <string>

#include "game/SceneCatalogue.hpp"
#include "game/SharedState.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/SceneContext.hpp"

namespace smile {

void loadingScene::bindFields(FieldBinder& b) {
    b.field("loading", loading);
}

void loadingScene::start() {
    // Read once: a later change of the number has no effect on the load under way.
    requested_ = shared::levelSelection::levelLoadNumber;
    if (auto level = levelSceneName(requested_))
        scene().loadSceneInBackground(*level);
    else
        nothingToLoad_ = true;
}

void loadingScene::update() {
    // Updates may still arrive after the scene change is asked for; without this the log line and
    // the request would repeat.
    if (leaving_) return;
    if (!nothingToLoad_) {
        if (scene().failedLoad())
            leaveForSelection("level " + std::to_string(requested_) + " could not be loaded");
        return;
    }
    // Counted before the test, so the 180th update leaves, not the 181st.
    ++stuckFrames_;
    if (escape_.held(scene().input()) || stuckFrames_ >= kStuckGraceFrames)
        leaveForSelection("levelSelection.levelLoadNumber = " + std::to_string(requested_) +
                          " is not a level from 1 to 100");
}

void loadingScene::onGui(Gui& gui) {
    gui.picture(loading, {0, 0, static_cast<float>(gui.width()), static_cast<float>(gui.height())});
}

void loadingScene::leaveForSelection(const std::string& why) {
    leaving_ = true;
    scene().log("loadLevels: " + why + "; back to levelSelection");
    scene().loadScene(kSelectionScene);
}

}  // namespace smile

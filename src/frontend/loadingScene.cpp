#include "frontend/loadingScene.hpp"

#include <string>

#include "frontend/SceneCatalogue.hpp"
#include "frontend/levelSelection.hpp"
#include "platform/Gui.hpp"
#include "platform/Scene.hpp"

namespace smile {

namespace {
constexpr const char* kSelectionScene = "levelSelection";
}

void loadingScene::bindFields(FieldBinder& b) {
    b.field("loading", loading);
}

void loadingScene::start() {
    // Read once: a later change of the number has no effect on the load under way.
    requested_ = levelSelection::levelLoadNumber;
    if (auto level = levelSceneName(requested_))
        scene().loadSceneInBackground(*level);
    else
        nothingToLoad_ = true;
}

void loadingScene::update() {
    if (!nothingToLoad_ || leaving_) return;
    ++stuckFrames_;
    if (escape_.held(scene().input()) || stuckFrames_ >= kStuckGraceFrames) leaveForSelection();
}

void loadingScene::onGui(Gui& gui) {
    gui.picture(loading, {0, 0, static_cast<float>(gui.width()), static_cast<float>(gui.height())});
}

void loadingScene::leaveForSelection() {
    leaving_ = true;
    scene().log("loadLevels: levelSelection.levelLoadNumber = " + std::to_string(requested_) +
                " is not a level from 1 to 100; back to levelSelection");
    scene().loadScene(kSelectionScene);
}

}  // namespace smile

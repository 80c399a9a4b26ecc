/*
 * Joins two ways out to the main menu: update() polls escape every frame, while onGui() tests the
 * back button as it draws it.
 */
#include "frontend/StoreScreen.hpp"

#include "frontend/BackButtonRect.hpp"
#include "game/SceneCatalogue.hpp"
#include "platform/api/Gui.hpp"
#include "platform/api/SceneContext.hpp"
#include "platform/api/Sound.hpp"

namespace smile {

void StoreScreen::bindFields(FieldBinder& b) {
    b.field("background", background);
    b.field("back", back);
}

void StoreScreen::start() { scene().sound().music(kMenuMusic); }

void StoreScreen::update() {
    if (escape_.held(scene().input())) scene().loadScene(kMainMenuScene);
}

void StoreScreen::onGui(Gui& gui) {
    const int W = gui.width();
    const int H = gui.height();
    // Drawn first so the button lies on top; both rectangles come from this pass's size.
    gui.picture(background, {0, 0, static_cast<float>(W), static_cast<float>(H)});
    if (gui.button(back, backButtonRect(W, H))) scene().loadScene(kMainMenuScene);
}

}  // namespace smile

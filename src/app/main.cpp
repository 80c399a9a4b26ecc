// smileshot: the game in a window, a headless script runner, and the level tools.

#include "app/AppCommands.hpp"
#include "platform/engine/ProcessMemory.hpp"
#include "platform/sdl/GlProbe.hpp"
#include "platform/sdl/PictureReader.hpp"

int main(int argc, char** argv) {
    smile::returnLargeBlocksToTheSystem();
    smile::settleSdlCpuFeatures();  // before any thread of ours asks SDL for a surface
    if (const auto answered = smile::glProbe::answerIfAsked(argc, argv)) return *answered;
    smile::glProbe::enable();
    return smile::runApp(argc, argv);
}

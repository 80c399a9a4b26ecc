#pragma once
// Gives the level editor the solver and the save folder (editor/EditorServices) on the calling
// thread, the one the game runs on.

#include <optional>
#include <string>

namespace smile {

/// `settleEachFrame`: headless runs, where a proof completes at the frame boundary after it
/// starts whatever the machine's speed.
void hookUpEditor(const std::optional<std::string>& saveFolder, bool settleEachFrame);

}  // namespace smile

#pragma once
// Plays a solution script through the headless runner itself, exactly as
// `smileshot --headless --scene levelNN --script FILE` would, and reads the final `state` line.

#include <optional>
#include <string>
#include <vector>

#include "app/HeadlessRunner.hpp"

#include "platform/api/Result.hpp"

namespace smile {

struct ReplayVerdict {
    bool winPanel = false;  ///< gameMnanger.gameEnd at the script's `state` line
    int savedLevel = 0;     ///< the stored "SavedLevel" there
    int shots = 0;          ///< `release` lines in the script
};

class SolutionReplay {
public:
    /// Runs `scriptText` on the level with scene suffix `index`. `savedLevelBefore`, when given,
    /// is stored under "SavedLevel" before the scene is created. An error names the level and
    /// what went wrong (a bad script, a failed run, no state line).
    static Result<ReplayVerdict> run(int index, const std::string& scriptText,
                                     std::optional<int> savedLevelBefore = std::nullopt);
    /// The same for a script already read.
    static Result<ReplayVerdict> play(int index, std::vector<ScriptCommand> script,
                                      std::optional<int> savedLevelBefore = std::nullopt);
};

}  // namespace smile

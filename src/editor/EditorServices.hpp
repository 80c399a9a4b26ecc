#pragma once
// What the editor needs from the program above the game: the solver (in the app) and the save
// folder. The app fills these in before the first scene; left empty, the editor says it cannot
// prove or save, and goes on editing.

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorDocument.hpp"
#include "platform/api/Math.hpp"

namespace smile {

struct EditorProof {
    bool proven = false;
    std::string summary;   ///< one line: the shots, or why not
    std::string rates;     ///< the player models' win rates, one line
    std::string solution;  ///< the solution's headless script, when proven
    int suggestedBudget = 0;
    /// The solution's aim pixels, at the solver's 1280x720 on the level's own view.
    std::vector<Vec2> aims;
};

struct EditorServices {
    /// Proves the level file at the path; blocks, so the editor calls it on a thread of its
    /// own. `progress` gets a share 0..1 now and then; `cancel` stops it.
    using Prover = std::function<EditorProof(const std::string& path, const std::atomic<bool>& cancel,
                                             const std::function<void(float)>& progress)>;
    static inline thread_local Prover prover;
    /// The save folder, when the game has one on disk.
    static inline thread_local std::optional<std::string> saveFolder;
    /// Headless runs: background work completes at the frame boundary it is asked at, so a
    /// script sees the same on any machine.
    static inline thread_local bool settleEachFrame = false;

    /// Reads a level file into a document, or says why not; blocks, and plays a game of its
    /// own, so the editor calls it on a thread of its own.
    using Importer = std::function<std::optional<EditorDocument>(const std::string& path, std::string& why)>;
    static inline thread_local Importer importer;
    /// A level file the editor opens on when it has no level in hand (`smileshot edit FILE`).
    static inline thread_local std::optional<std::string> openFile;
    /// A share code the editor opens on, the same way (`smileshot edit --code CODE`).
    static inline thread_local std::optional<std::string> openCode;
};

}  // namespace smile

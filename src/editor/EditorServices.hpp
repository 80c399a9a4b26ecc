#pragma once
// What the editor needs from the program above the game: the solver (in the app) and the save
// folder. The app fills these in before the first scene; left empty, the editor says it cannot
// prove or save, and goes on editing.

#include <atomic>
#include <functional>
#include <memory>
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
    /// Where the ball rests before each shot, world units (the first is the level's start).
    std::vector<Vec2> from;
};

/// A proof under way, asked each frame how it stands; dropping it cancels it.
class ProofRun {
public:
    virtual ~ProofRun() = default;
    /// A share 0..1 of the work done.
    virtual float progress() const = 0;
    /// Asks it to stop; its result then says it was cancelled.
    virtual void cancel() = 0;
    /// The proof once it is done; `wait` blocks until then (headless runs).
    virtual std::optional<EditorProof> result(bool wait) = 0;
};

struct EditorServices {
    /// Proves the level file at the path; blocks, so the editor calls it on a thread of its
    /// own. `progress` gets a share 0..1 now and then; `cancel` stops it.
    using Prover = std::function<EditorProof(const std::string& path, const std::atomic<bool>& cancel,
                                             const std::function<void(float)>& progress)>;
    static inline thread_local Prover prover;
    /// Starts a proof of the level file at the path elsewhere (the browser's prover page, the
    /// page having no second thread), or nothing when it cannot; when set, used instead of `prover`.
    using ProofStarter = std::function<std::unique_ptr<ProofRun>(const std::string& path)>;
    static inline thread_local ProofStarter proofStarter;
    /// Called after the editor writes or removes files in the save folder (the browser copies
    /// the folder out to its lasting storage).
    static inline thread_local std::function<void()> filesChanged;
    /// The save folder, when the game has one on disk.
    static inline thread_local std::optional<std::string> saveFolder;
    /// Headless runs: background work completes at the frame boundary it is asked at, so a
    /// script sees the same on any machine.
    static inline thread_local bool settleEachFrame = false;

    /// Reads a level file into a document, or says why not (`why`, which on success says what
    /// was approximated, or nothing); blocks, and plays a game of its own, so the editor calls
    /// it on a thread of its own.
    using Importer = std::function<std::optional<EditorDocument>(const std::string& path, std::string& why)>;
    static inline thread_local Importer importer;
    /// A level file the editor opens on when it has no level in hand (`smileshot edit FILE`).
    static inline thread_local std::optional<std::string> openFile;
    /// A share code the editor opens on, the same way (`smileshot edit --code CODE`).
    static inline thread_local std::optional<std::string> openCode;
};

}  // namespace smile

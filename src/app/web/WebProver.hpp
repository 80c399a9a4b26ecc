#pragma once
// The browser's proofs. The page has one thread, the game's, and the solver's games must not
// share a thread with it: the page starts a worker of its own (web/prove.js) running a second
// copy of this program, which proves the level file the page hands it and reports how far it
// has come. Cancelling ends the worker at once. The two sides trade the proof as text.

#include <memory>
#include <string>

#include "editor/EditorServices.hpp"

namespace smile {

class WebProver {
public:
    /// The page's side: hands the level file at `path` to a new prover, or nothing when the
    /// page cannot start one.
    static std::unique_ptr<ProofRun> start(const std::string& path);
    /// The prover's side: proves the file here, on the one thread, in `language` (its catalogue
    /// put beside the data by the page), and gives the proof as text.
    static std::string proveHere(const std::string& path, const std::string& language);
};

}  // namespace smile

#pragma once
// The editor's proof of a level file: the solver and the player models (LevelProof), told as
// the editor shows them. Blocks; run it on a thread without a game (or the browser's prover
// page, which has none).

#include <atomic>
#include <functional>
#include <string>

#include "editor/EditorServices.hpp"

namespace smile {

/// `threads` 0: one per usable core but one, which stays with the game.
EditorProof proveForEditor(const std::string& path, const std::atomic<bool>& cancel,
                           const std::function<void(float)>& progress, int threads = 0);

}  // namespace smile

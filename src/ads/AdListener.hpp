#pragma once
// The ad network's listener operations, written once. gameMnanger, pauseButton and
// levelSelection answer every name by forwarding their Behaviour::receive here.

#include <optional>
#include <string>
#include <string_view>

namespace smile {

class SceneContext;

class AdListener {
public:
    /// Writes the operation's line to the scene's log (or nothing, for the silent ones). Returns false when
    /// `operation` is not one of the listener's names. A missing `arg` counts as empty text.
    static bool receive(SceneContext& scene, std::string_view operation, const std::optional<std::string>& arg);
};

}  // namespace smile

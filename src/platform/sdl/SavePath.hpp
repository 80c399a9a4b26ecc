#pragma once
// Where the game keeps its files on this device.

#include <optional>
#include <string>

#include "platform/api/Result.hpp"

namespace smile {

/// The progress store's file name inside the save folder.
inline constexpr const char* kStoreFileName = "progress.db";
/// The settings file of earlier versions inside the save folder, carried into the store once.
inline constexpr const char* kSettingsFileName = "settings.ini";

/// The save folder, made absolute, without a trailing separator; it exists when this returns.
/// With `override` (the command line's folder) that folder, created when missing. Otherwise
/// SDL's per-user pref path for the game; an empty or relative XDG_DATA_HOME counts as unset.
/// No per-user folder (no usable XDG_DATA_HOME or HOME, SDL failing) is an error, never a
/// folder at the file-system root.
/// Reads and may briefly change the environment: call it at start-up, before other threads.
Result<std::string> resolveSaveDir(const std::optional<std::string>& override);

}  // namespace smile

#pragma once
// Settings of earlier versions lived in a text file of "key=integer" lines beside the progress
// store; they now live in the store. The old file is carried over once.

#include <string>

#include "platform/engine/Log.hpp"
#include "platform/engine/SqliteStore.hpp"

namespace smile {

/// Larger files are not taken for settings and are left alone.
inline constexpr std::size_t kMaxSettingsFileBytes = 64 * 1024;
/// What the old file is renamed to once its values are in a store on disk.
inline constexpr const char* kImportedSuffix = ".imported";

/// Reads the old settings file at `path`, when there is one, into the store's settings; a key the
/// store already holds keeps its value. Once the values are saved on disk the file is renamed to
/// `path + kImportedSuffix`, so it is read once; a store kept in memory, or a write that failed,
/// leaves it for a later start.
/// Lines that are not "key=integer" are skipped; blank lines and lines starting with '#' or ';'
/// are comments; spaces around key and value are allowed; a later line for a key wins. Whatever
/// happens is said in one log line; nothing is ever deleted.
void importSettingsFile(const std::string& path, SqliteStore& store, Log& log);

}  // namespace smile

#pragma once
// Exit statuses of the command line and its tools, one meaning each everywhere.

namespace smile {

inline constexpr int kExitOk = 0;
/// The command ran and fell short: a level left unsolved, a playtest below its target, a picture
/// not written, no window to play in.
inline constexpr int kExitFailed = 1;
/// What the command was given cannot be used: options, a script, an unknown or broken scene, a
/// save folder (headless).
inline constexpr int kExitBadInput = 2;

}  // namespace smile

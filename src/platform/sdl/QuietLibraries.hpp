#pragma once
// System libraries that SDL loads write their own lines to standard error while SDL tries one
// driver after another; where the game says the same thing once, those lines are only noise.

namespace smile {

/// Before the audio starts: ALSA's lines for each sound device it cannot open (nine on a machine
/// without a sound card) go nowhere. The game's own line carries SDL's reason.
void quietAlsa();

/// Before the video starts: with no runtime folder (XDG_RUNTIME_DIR) and no absolute
/// WAYLAND_DISPLAY, Wayland cannot connect at all, and its complaint about the folder goes
/// nowhere. The game's own "no display" line follows when nothing else connects either.
void quietWaylandWithoutRuntimeDir();

}  // namespace smile

#pragma once
// A logout, a shutdown or ^C ends the window game through its own quit path, so the store
// closes and says what it could not save. SDL's own handlers turn the signal into a quit event,
// which is lost when a storm of input has filled SDL's queue; these only raise a flag.

namespace smile::stopSignals {

/// Takes SIGTERM and SIGINT for this process (once; later calls do nothing). The first of
/// them raises the flag; a second one, should the game not have ended, ends the process as
/// the signal would have. Call before SDL starts.
void install();

/// A stop signal has arrived since install() or forget().
bool received();

/// Clears the flag, for another game in the same process.
void forget();

}  // namespace smile::stopSignals

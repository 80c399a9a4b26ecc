/*
 * Turns SIGTERM and SIGINT into a flag polled through received(); a second signal while it is set
 * ends the process.
 */
#include "platform/sdl/StopSignals.hpp"

#include <SDL2/SDL.h>
#include <signal.h>

#include <atomic>

namespace smile::stopSignals {

namespace {

volatile sig_atomic_t stopAsked = 0;
constexpr int kStopSignals[] = {SIGTERM, SIGINT};

extern "C" void onStop(int sig) {
    if (stopAsked) {
        // Asked twice: whatever holds the game up, the user means it.
        ::signal(sig, SIG_DFL);
        ::raise(sig);
        // The signal is blocked while its own handler runs, so the raised one ends the process on
        // this return.
        return;
    }
    stopAsked = 1;
}

}  // namespace

void install() {
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) return;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action{};
    action.sa_handler = onStop;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls that can restart do so instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    for (int sig : kStopSignals) ::sigaction(sig, &action, nullptr);
}

bool received() { return stopAsked != 0; }

void forget() { stopAsked = 0; }

}  // namespace smile::stopSignals

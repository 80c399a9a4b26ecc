#include "platform/sdl/QuietLibraries.hpp"

#if defined(__linux__) && !defined(__EMSCRIPTEN__)

#include <dlfcn.h>

#include <cstdarg>
#include <cstdlib>

namespace smile {

namespace {

// The names SDL itself loads, so the handlers are set on the copies it uses.
constexpr const char* kAlsaLibrary = "libasound.so.2";
constexpr const char* kWaylandLibrary = "libwayland-client.so.0";

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using WaylandLogHandler = void (*)(const char*, va_list);

void ignoreAlsa(const char*, int, const char*, int, const char*, ...) {}
void ignoreWayland(const char*, va_list) {}

/// `library` loaded for good (a handler set in it must outlive whatever SDL unloads), or null
/// when the machine does not have it.
void* keepLoaded(const char* library) { return dlopen(library, RTLD_NOW | RTLD_LOCAL); }

}  // namespace

void quietAlsa() {
    static void* const alsa = keepLoaded(kAlsaLibrary);
    if (!alsa) return;
    using SetHandler = int (*)(AlsaErrorHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) set(ignoreAlsa);
}

void quietWaylandWithoutRuntimeDir() {
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if ((runtimeDir && *runtimeDir) || (display && *display == '/')) return;
    static void* const wayland = keepLoaded(kWaylandLibrary);
    if (!wayland) return;
    using SetHandler = void (*)(WaylandLogHandler);
    if (auto set = reinterpret_cast<SetHandler>(dlsym(wayland, "wl_log_set_handler_client"))) set(ignoreWayland);
}

}  // namespace smile

#else

namespace smile {
void quietAlsa() {}
void quietWaylandWithoutRuntimeDir() {}
}  // namespace smile

#endif

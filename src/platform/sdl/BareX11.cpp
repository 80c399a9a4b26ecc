/*
 * Asks the X server directly for a window's true size and, when no window manager runs, puts the
 * window where SDL believes it is. Both entry points get the display and window handles from SDL,
 * then use Xlib functions fetched once into a shared table. Requests are synced before the server
 * is asked, so its answer covers what was sent earlier on that connection. Builds of SDL without
 * the X11 driver get versions that do nothing.
 */
#include "platform/sdl/BareX11.hpp"

#include <SDL2/SDL_syswm.h>

namespace smile {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

// SDL already has Xlib loaded for its X11 driver; the few calls needed are taken from it, so
// the program does not link Xlib itself.
constexpr const char* kXlib = "libX11.so.6";
constexpr const char* kWindowManagerCheck = "_NET_SUPPORTING_WM_CHECK";

struct Xlib {
    using Sync = int (*)(Display*, Bool);
    using GetAttributes = Status (*)(Display*, ::Window, XWindowAttributes*);
    using MoveResize = int (*)(Display*, ::Window, int, int, unsigned, unsigned);
    using InternAtom = Atom (*)(Display*, const char*, Bool);
    using GetProperty = int (*)(Display*, ::Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                                unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    using Root = ::Window (*)(Display*);

    Sync sync = nullptr;
    GetAttributes getAttributes = nullptr;
    MoveResize moveResize = nullptr;
    InternAtom internAtom = nullptr;
    GetProperty getProperty = nullptr;
    Free free = nullptr;
    Root root = nullptr;

    // Succeeds only when every function is found; one missing name leaves a null pointer, and
    // xlib() then hands out nothing.
    bool load() {
        void* lib = SDL_LoadObject(kXlib);
        if (!lib) return false;
        sync = reinterpret_cast<Sync>(SDL_LoadFunction(lib, "XSync"));
        getAttributes = reinterpret_cast<GetAttributes>(SDL_LoadFunction(lib, "XGetWindowAttributes"));
        moveResize = reinterpret_cast<MoveResize>(SDL_LoadFunction(lib, "XMoveResizeWindow"));
        internAtom = reinterpret_cast<InternAtom>(SDL_LoadFunction(lib, "XInternAtom"));
        getProperty = reinterpret_cast<GetProperty>(SDL_LoadFunction(lib, "XGetWindowProperty"));
        free = reinterpret_cast<Free>(SDL_LoadFunction(lib, "XFree"));
        root = reinterpret_cast<Root>(SDL_LoadFunction(lib, "XDefaultRootWindow"));
        // The library stays loaded: SDL holds it for as long as the program runs.
        return sync && getAttributes && moveResize && internAtom && getProperty && free && root;
    }
};

/// A window manager that follows the desktop conventions names its own window on the root.
bool windowManagerRuns(const Xlib& x, Display* display) {
    // True asks for the atom only if it already exists; if no client ever made it, no window
    // manager can have set the property.
    const Atom check = x.internAtom(display, kWindowManagerCheck, True);
    if (check == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads one 32-bit unit without deleting the property. A property that is not set also gives
    // Success, with type None and no items, so the type and count are checked as well.
    const int status = x.getProperty(display, x.root(display), check, 0, 1, False, XA_WINDOW, &type, &format, &items,
                                     &after, &data);
    if (data) x.free(data);
    return status == Success && type == XA_WINDOW && items > 0;
}

const Xlib* xlib() {
    // Loaded at the first call only; a failure is remembered and not tried again.
    static Xlib x;
    static const bool loaded = x.load();
    return loaded ? &x : nullptr;
}

bool x11Of(SDL_Window* window, SDL_SysWMinfo& info) {
    // SDL reads the version to know the layout of the struct, so it must be filled in before the
    // call.
    SDL_VERSION(&info.version);
    return window && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11;
}

}  // namespace

std::optional<std::pair<int, int>> x11WindowSize(SDL_Window* window) {
    SDL_SysWMinfo info;
    const Xlib* x = xlib();
    if (!x11Of(window, info) || !x) return std::nullopt;
    // False leaves waiting events in the queue for SDL to read.
    x->sync(info.info.x11.display, False);
    XWindowAttributes real{};
    if (!x->getAttributes(info.info.x11.display, info.info.x11.window, &real)) return std::nullopt;
    return std::make_pair(real.width, real.height);
}

bool fitBareX11Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    if (!x11Of(window, info) || !xlib()) return false;
    const Xlib& x = *xlib();
    Display* display = info.info.x11.display;
    const ::Window xwindow = info.info.x11.window;
    if (windowManagerRuns(x, display)) return false;
    x.sync(display, False);
    XWindowAttributes real{};
    if (!x.getAttributes(display, xwindow, &real)) return false;
    // Where SDL believes the window is: the display's bounds in fullscreen, else its own.
    int w = 0, h = 0, px = 0, py = 0;
    SDL_GetWindowSize(window, &w, &h);
    SDL_GetWindowPosition(window, &px, &py);
    SDL_Rect bounds{};
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0 &&
        SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &bounds) == 0)
        px = bounds.x, py = bounds.y, w = bounds.w, h = bounds.h;
    // For example, a display of 1920 by 1080 at 0,0 with a real window of 800 by 600 goes on to
    // the move. A difference in place alone is enough too. Sizes of zero or less stop here, since
    // the casts to unsigned and the server need positive ones.
    if (w <= 0 || h <= 0 || (real.width == w && real.height == h && real.x == px && real.y == py)) return false;
    x.moveResize(display, xwindow, px, py, static_cast<unsigned>(w), static_cast<unsigned>(h));
    x.sync(display, False);
    return true;
}

#else

bool fitBareX11Window(SDL_Window*) { return false; }
std::optional<std::pair<int, int>> x11WindowSize(SDL_Window*) { return std::nullopt; }

#endif

}  // namespace smile

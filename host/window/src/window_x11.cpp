// window_x11.cpp - whether the window system makes a window fill the screen
// when SDL asks it to. On X11, SDL's desktop fullscreen is a request to the
// window manager (_NET_WM_STATE_FULLSCREEN); a bare X server, as on a kiosk,
// has no window manager to grant it, and SDL then draws for a screen-sized
// window the X server never gave it. Everywhere else SDL's way is taken.
//
// The X11 client library is the one SDL loads for its own X11 driver: it is
// looked up here the same way, at run time, so the host links nothing but
// SDL and a build without X11 still runs.
#include "window_host_internal.h"

// Last: Xlib's macros (None, Bool, Status ...) stay in this file.
#include <SDL_loadso.h>
#include <SDL_syswm.h>

namespace dosgfx::host::window {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

constexpr char XLIB_NAME[] = "libX11.so.6";  // the name SDL's X11 driver loads
constexpr long MAX_SUPPORTED_ATOMS = 4096;   // _NET_SUPPORTED read at most this far

// The few Xlib calls the question needs, from the library SDL loaded.
struct Xlib {
  Window (*default_root_window)(Display*);
  Status (*get_window_attributes)(Display*, Window, XWindowAttributes*);
  Atom (*intern_atom)(Display*, const char*, Bool);
  int (*get_window_property)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**);
  int (*free)(void*);
};

// Null when the library or one of its calls cannot be found. Loaded once and
// kept, as SDL keeps it.
const Xlib* xlib() {
  static const Xlib* const loaded = []() -> const Xlib* {
    void* library = SDL_LoadObject(XLIB_NAME);
    if (library == nullptr) return nullptr;
    static Xlib calls{};
    calls.default_root_window =
        reinterpret_cast<decltype(calls.default_root_window)>(SDL_LoadFunction(library, "XDefaultRootWindow"));
    calls.get_window_attributes =
        reinterpret_cast<decltype(calls.get_window_attributes)>(SDL_LoadFunction(library, "XGetWindowAttributes"));
    calls.intern_atom = reinterpret_cast<decltype(calls.intern_atom)>(SDL_LoadFunction(library, "XInternAtom"));
    calls.get_window_property =
        reinterpret_cast<decltype(calls.get_window_property)>(SDL_LoadFunction(library, "XGetWindowProperty"));
    calls.free = reinterpret_cast<decltype(calls.free)>(SDL_LoadFunction(library, "XFree"));
    if (calls.default_root_window == nullptr || calls.get_window_attributes == nullptr ||
        calls.intern_atom == nullptr || calls.get_window_property == nullptr || calls.free == nullptr) {
      return nullptr;
    }
    return &calls;
  }();
  return loaded;
}

// Whether the root window's _NET_SUPPORTED lists _NET_WM_STATE_FULLSCREEN.
bool announces_fullscreen(const Xlib& x, Display* display, Window root) {
  const Atom supported = x.intern_atom(display, "_NET_SUPPORTED", False);
  const Atom fullscreen = x.intern_atom(display, "_NET_WM_STATE_FULLSCREEN", False);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, left = 0;
  unsigned char* data = nullptr;
  if (x.get_window_property(display, root, supported, 0, MAX_SUPPORTED_ATOMS, False, XA_ATOM, &type, &format, &count,
                            &left, &data) != Success) {
    return false;
  }
  bool found = false;
  if (data != nullptr && type == XA_ATOM && format == 32) {
    // Format 32 comes as an array of long, whatever the size of long.
    const auto* atoms = reinterpret_cast<const Atom*>(data);
    for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
  }
  if (data != nullptr) x.free(data);
  return found;
}

}  // namespace

bool desktop_fullscreen_works(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return true;
  const Xlib* x = xlib();
  if (x == nullptr) return true;  // cannot tell: SDL's way, as ever
  Display* display = info.info.x11.display;
  const Window root = x->default_root_window(display);
  XWindowAttributes attributes{};
  if (x->get_window_attributes(display, root, &attributes) == 0) return true;
  // A window manager is the one client that redirects the root window's
  // substructure: without it, nobody is there to grant the request (and a
  // _NET_SUPPORTED left behind by one that ended means nothing).
  if ((attributes.all_event_masks & SubstructureRedirectMask) == 0) return false;
  return announces_fullscreen(*x, display, root);
}

#else

bool desktop_fullscreen_works(SDL_Window*) { return true; }

#endif

}  // namespace dosgfx::host::window

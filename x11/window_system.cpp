#include "platform/window_system.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <string>

#include "platform/system_limits.h"
#include "x11/x11_connection.h"

namespace nupe {

namespace {

// The process's own connection, kept for the run.
::Display* OwnDisplay() { return platform_detail::XConnection(); }

// The end of a run whose X server went away. Whatever noticed it (any
// connection's Xlib, or Qt, which ends the process itself) comes here: one
// line on stderr, exit code 0 like every other end. Nothing is left to give
// back to a server that is gone, and the settings file is only ever replaced
// whole, so ending at once loses nothing.
::Display* g_watched = nullptr;  // the connection OpenWindowSystem opened
char g_display_name[256] = "";

[[noreturn]] void EndForLostDisplay() {
  char line[320] = "nupe lost its X11 display";
  if (g_display_name[0] != '\0') {
    std::strncat(line, " ", sizeof line - std::strlen(line) - 1);
    std::strncat(line, g_display_name, sizeof line - std::strlen(line) - 1);
  }
  std::strncat(line, " and ends.\n", sizeof line - std::strlen(line) - 1);
  const ssize_t written = write(STDERR_FILENO, line, std::strlen(line));
  static_cast<void>(written);  // nothing more can be done about stderr
  _exit(0);
}

// Xlib ends the connection too when it cannot get memory for a reply or an
// event (the malloc that failed left ENOMEM): that run ran out of memory.
int OnConnectionLost(::Display*) {
  if (errno == ENOMEM) {
    static const char line[] = "nupe: out of memory\n";
    const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    static_cast<void>(written);  // nothing more can be done about stderr
    _exit(kExitSystemLimit);
  }
  EndForLostDisplay();
}

// A write to the socket of a server that is gone must fail (and so reach
// OnConnectionLost), not end the process by SIGPIPE. A handler rather than
// SIG_IGN: programs we start (the browser) get the default back.
void IgnoreSignal(int) {}
void KeepWritesFromSignalling() {
  struct sigaction action {};
  action.sa_handler = IgnoreSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGPIPE, &action, nullptr);
}

// The toolkit's own connection (Qt's), where requests about its windows
// must go so that they reach the server after the window's creation.
platform_detail::ToolkitXDisplay g_toolkit_display = nullptr;
::Display* QtDisplay() { return g_toolkit_display != nullptr ? static_cast<::Display*>(g_toolkit_display()) : nullptr; }

using ErrorTrap = platform_detail::XErrorTrap;  // windows from outside may name nothing

// A window id is 32 bits on the wire; anything wider names nothing.
bool ToWindow(WindowId handle, Window* window) {
  if (handle == 0 || handle > std::numeric_limits<std::uint32_t>::max()) return false;
  *window = static_cast<Window>(handle);
  return true;
}

bool HasProperty(::Display* display, Window window, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == 0) return false;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, window, atom, 0, 0, False, AnyPropertyType, &type, &format, &count,
                                        &after, &data);
  if (data != nullptr) XFree(data);
  return status == Success && type != 0;
}

std::string TextProperty(::Display* display, Window window, const char* name) {
  const Atom atom = XInternAtom(display, name, True);
  if (atom == 0) return {};
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  std::string text;
  if (XGetWindowProperty(display, window, atom, 0, 4096, False, AnyPropertyType, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr && format == 8) {
    text.assign(reinterpret_cast<const char*>(data), count);
  }
  if (data != nullptr) XFree(data);
  return text;
}

std::string Title(::Display* display, Window window) {
  if (HasProperty(display, window, "_NET_WM_NAME")) return TextProperty(display, window, "_NET_WM_NAME");
  return TextProperty(display, window, "WM_NAME");
}

// Whether `window` carries a WM_CLASS (`labelled`) and matches.
bool Matches(::Display* display, Window window, const char* class_name, const char* window_name, bool* labelled) {
  XClassHint hint{};
  *labelled = XGetClassHint(display, window, &hint) != 0;
  bool match = *labelled && hint.res_class != nullptr && std::strcmp(hint.res_class, class_name) == 0;
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  if (match && window_name != nullptr) match = Title(display, window) == window_name;
  return match;
}

// A child of the root is a top-level window if it is labelled; otherwise it
// may be a window manager's frame, and the client is found inside it.
Window Search(::Display* display, Window window, const char* class_name, const char* window_name, int depth) {
  bool labelled = false;
  if (Matches(display, window, class_name, window_name, &labelled)) return window;
  if (labelled || depth == 0 || HasProperty(display, window, "WM_STATE")) return 0;
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, window, &root, &parent, &children, &count) == 0) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    found = Search(display, children[i], class_name, window_name, depth - 1);
  }
  if (children != nullptr) XFree(children);
  return found;
}

Window SearchClientList(::Display* display, Window root, const char* class_name, const char* window_name) {
  const Atom atom = XInternAtom(display, "_NET_CLIENT_LIST", True);
  if (atom == 0) return 0;
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Window found = 0;
  if (XGetWindowProperty(display, root, atom, 0, 65536, False, XA_WINDOW, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr && format == 32) {
    const auto* windows = reinterpret_cast<const Window*>(data);  // longs, as Xlib hands them out
    for (unsigned long i = 0; i < count && found == 0; ++i) {
      bool labelled = false;
      if (Matches(display, windows[i], class_name, window_name, &labelled)) found = windows[i];
    }
  }
  if (data != nullptr) XFree(data);
  return found;
}

}  // namespace

bool OpenWindowSystem(std::string* error) {
  KeepWritesFromSignalling();
  ::Display* display = platform_detail::XConnection(error);
  if (display == nullptr) return false;
  g_watched = display;
  std::strncpy(g_display_name, DisplayString(display), sizeof g_display_name - 1);
  EndRunOnDisplayLoss();
  return true;
}

bool OpenHostWindowSystem(const char* who, std::string* error) {
  if (OpenWindowSystem(nullptr)) return true;
  if (error) *error = platform_detail::HostWindowsText(who);
  return false;
}

bool WindowSystemOpen() { return g_watched != nullptr; }

void EndRunOnDisplayLoss() { XSetIOErrorHandler(OnConnectionLost); }

void EndRunIfDisplayLost() {
  if (g_watched == nullptr) return;
  EndRunOnDisplayLoss();
  XSync(g_watched, False);  // a server that is gone calls OnConnectionLost
}

namespace {

const char* VisualClassName(int visual_class) {
  switch (visual_class) {
    case StaticGray: return "StaticGray";
    case GrayScale: return "GrayScale";
    case StaticColor: return "StaticColor";
    case PseudoColor: return "PseudoColor";
    case TrueColor: return "TrueColor";
    case DirectColor: return "DirectColor";
    default: return "unknown";
  }
}

// The pixel layouts Qt's xcb plugin paints into: 15- and 16-bit colour in
// 16-bit pixels, 24- and 30-bit colour in 32-bit pixels, red and blue either
// way round. (Its 8-bit grey crashes as surely as 8-bit colour.)
bool QtPaintsInto(int depth, int bits_per_pixel, int visual_class, unsigned long red, unsigned long blue) {
  if (visual_class != TrueColor && visual_class != DirectColor) return false;
  const auto masks = [&](unsigned long r, unsigned long b) {
    return (red == r && blue == b) || (red == b && blue == r);
  };
  if (bits_per_pixel == 16) {
    return (depth == 16 && masks(0xf800, 0x1f)) || (depth == 15 && masks(0x7c00, 0x1f));
  }
  if (bits_per_pixel == 32) {
    return ((depth == 24 || depth == 32) && masks(0xff0000, 0xff)) ||
           ((depth == 30 || depth == 32) && masks(0x3ff00000, 0x3ff));
  }
  return false;
}

}  // namespace

bool ScreenCanShowWidgets(std::string* colours) {
  ::Display* display = OwnDisplay();
  if (display == nullptr) return true;  // no screen to judge; opening one says more
  const int screen = DefaultScreen(display);
  const int depth = DefaultDepth(display, screen);
  XVisualInfo wanted{};
  wanted.visualid = XVisualIDFromVisual(DefaultVisual(display, screen));
  int count = 0;
  XVisualInfo* info = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
  int visual_class = -1;
  unsigned long red = 0, blue = 0;
  if (info != nullptr && count > 0) {
    visual_class = info->c_class;
    red = info->red_mask;
    blue = info->blue_mask;
  }
  if (info != nullptr) XFree(info);
  int bits_per_pixel = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  for (int i = 0; formats != nullptr && i < count; ++i) {
    if (formats[i].depth == depth) bits_per_pixel = formats[i].bits_per_pixel;
  }
  if (formats != nullptr) XFree(formats);
  if (QtPaintsInto(depth, bits_per_pixel, visual_class, red, blue)) return true;
  if (colours) *colours = std::to_string(depth) + "-bit " + VisualClassName(visual_class);
  return false;
}

WindowId FindTopLevelWindow(const char* class_name, const char* window_name) {
  ::Display* display = OwnDisplay();
  if (display == nullptr || class_name == nullptr) return 0;
  ErrorTrap trap(display);  // windows may vanish while we look
  const Window root = DefaultRootWindow(display);
  Window found = SearchClientList(display, root, class_name, window_name);
  if (found != 0) return found;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  Window root_again = 0;
  if (XQueryTree(display, root, &root_again, &parent, &children, &count) == 0) return 0;
  for (unsigned i = 0; i < count && found == 0; ++i) {
    found = Search(display, children[i], class_name, window_name, 3);
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool SetWindowShown(WindowId handle, bool shown) {
  ::Display* display = OwnDisplay();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, &window)) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  const bool was_visible = attributes.map_state != IsUnmapped;
  if (shown) {
    XMapWindow(display, window);
  } else {
    XUnmapWindow(display, window);
  }
  trap.Failed();
  return was_visible;
}

bool WindowRectangle(WindowId handle, Rect& rect) {
  ::Display* display = OwnDisplay();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, &window)) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0) return false;
  int x = 0, y = 0;
  Window child = 0;
  // The translated origin is the inside corner; the border lies around it.
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child)) return false;
  if (trap.Failed()) return false;
  const int border = attributes.border_width;
  rect.left = x - border;
  rect.top = y - border;
  rect.right = rect.left + attributes.width + 2 * border;
  rect.bottom = rect.top + attributes.height + 2 * border;
  return true;
}

bool WindowExists(WindowId handle) {
  ::Display* display = OwnDisplay();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, &window)) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  const Status status = XGetWindowAttributes(display, window, &attributes);
  return status != 0 && !trap.Failed();
}

bool CanHoldChildWindow(WindowId handle) {
  ::Display* display = OwnDisplay();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, &window)) return false;
  ErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(display, window, &attributes) == 0 || trap.Failed()) return false;
  return attributes.c_class == InputOutput && attributes.root != window;
}

WindowId ParentWindow(WindowId handle) {
  ::Display* display = OwnDisplay();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, &window)) return 0;
  if (::Display* qt = QtDisplay()) XSync(qt, False);  // Qt's reparenting first
  ErrorTrap trap(display);
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  const Status status = XQueryTree(display, window, &root, &parent, &children, &count);
  if (children != nullptr) XFree(children);
  if (status == 0 || trap.Failed() || parent == root) return 0;
  return parent;
}

bool WatchWindowChanges(WindowId handle) {
  ::Display* display = OwnDisplay();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, &window)) return false;
  ErrorTrap trap(display);
  XSelectInput(display, window, StructureNotifyMask);
  return !trap.Failed();  // its round trip has the request in place before we go on
}

int WindowChangesHandle() {
  ::Display* display = OwnDisplay();
  return display != nullptr ? ConnectionNumber(display) : -1;
}

bool TakeWindowChanges(WindowId handle) {
  ::Display* display = OwnDisplay();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, &window)) return false;
  bool changed = false;
  XEvent event{};
  // Reads what the connection has (it never blocks) and takes this
  // window's events alone.
  while (XCheckWindowEvent(display, window, StructureNotifyMask, &event)) {
    if (event.type == ConfigureNotify || event.type == DestroyNotify || event.type == ReparentNotify) changed = true;
  }
  return changed;
}

bool SetWindowClassName(WindowId handle, const char* class_name) {
  Window window = 0;
  if (class_name == nullptr || !ToWindow(handle, &window)) return false;
  // Qt's windows are named on Qt's connection: on ours the request could
  // reach the server before the window's creation does.
  ::Display* display = QtDisplay();
  if (display == nullptr) display = OwnDisplay();
  if (display == nullptr) return false;
  ErrorTrap trap(display);
  XClassHint hint{};
  XGetClassHint(display, window, &hint);
  std::string instance = hint.res_name != nullptr ? hint.res_name : "nupe";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  hint.res_name = instance.data();
  hint.res_class = const_cast<char*>(class_name);
  XSetClassHint(display, window, &hint);
  // The trap's round trip also makes the class visible to other clients
  // before we go on.
  return !trap.Failed();
}

}  // namespace nupe

namespace nupe::platform_detail {

void SetToolkitXDisplay(ToolkitXDisplay source) { g_toolkit_display = source; }

}  // namespace nupe::platform_detail

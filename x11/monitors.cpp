// The X screen's monitors as RandR 1.5 reports them.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

#include "x11/monitors.h"
#include "x11/x11_connection.h"

namespace nupe {

namespace {

// RandR's own list, as the server keeps it; empty on a server without
// RandR 1.5 (the whole screen then stands for the one monitor).
std::vector<Monitor> ListedMonitors(::Display* display, Window root) {
  int eventBase = 0, errorBase = 0, major = 0, minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) || !XRRQueryVersion(display, &major, &minor) || major < 1 ||
      (major == 1 && minor < 5))
    return {};
  platform_detail::XErrorTrap trap(display);
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(display, root, True, &count);
  std::vector<Monitor> listed;
  for (int i = 0; info != nullptr && i < count; ++i)
    listed.push_back(Monitor{info[i].x, info[i].y, info[i].width, info[i].height, info[i].primary != 0, info[i].mwidth,
                             info[i].mheight});
  if (info) XRRFreeMonitors(info);
  if (trap.Failed()) return {};
  return listed;
}

}  // namespace

std::vector<Monitor> ScreenMonitors() {
  ::Display* display = platform_detail::XConnection();
  if (!display) return {};
  const int screen = DefaultScreen(display);
  const Window root = RootWindow(display, screen);
  // The screen's size as it is now: Xlib's DisplayWidth keeps the size of
  // the connection's start, and a monitor added since (XWayland grows its
  // screen for a new output) would lie outside it.
  Window unused = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetGeometry(display, root, &unused, &x, &y, &width, &height, &border, &depth)) {
    width = static_cast<unsigned>(DisplayWidth(display, screen));
    height = static_cast<unsigned>(DisplayHeight(display, screen));
  }
  std::vector<Monitor> listed = ListedMonitors(display, root);
  if (listed.empty()) {
    // The whole screen is the monitor, of the screen's own physical size.
    listed.push_back(Monitor{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height), true,
                             DisplayWidthMM(display, screen), DisplayHeightMM(display, screen)});
  }
  return SettleMonitors(listed, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

}  // namespace nupe

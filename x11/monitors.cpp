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
    listed.push_back(Monitor{info[i].x, info[i].y, info[i].width, info[i].height, info[i].primary != 0});
  if (info) XRRFreeMonitors(info);
  if (trap.Failed()) return {};
  return listed;
}

}  // namespace

std::vector<Monitor> ScreenMonitors() {
  ::Display* display = platform_detail::XConnection();
  if (!display) return {};
  const int screen = DefaultScreen(display);
  return SettleMonitors(ListedMonitors(display, RootWindow(display, screen)), DisplayWidth(display, screen),
                        DisplayHeight(display, screen));
}

}  // namespace nupe

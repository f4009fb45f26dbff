#include "platform/hosted_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include "platform/quit_signals.h"
#include "platform/window_system.h"
#include "x11/full_screen_windows.h"
#include "x11/monitors.h"
#include "x11/x11_connection.h"
#include "x11/x11_picture.h"

namespace nupe {

namespace {

using platform_detail::XConnection;
using platform_detail::XErrorTrap;

bool ToWindow(WindowId handle, Window& window) {
  if (handle == 0 || handle > 0xFFFFFFFFu) return false;
  window = static_cast<Window>(handle);
  return true;
}

// Frames are made in the formats of the modes (15, 16, 24 or 32 bits); the
// display converts them to the window's pixels, which must be true colour.
std::int32_t FrameDepth(const XWindowAttributes& attributes) {
  const Visual* visual = attributes.visual;
  if (visual == nullptr || (visual->c_class != TrueColor && visual->c_class != DirectColor)) return 0;
  switch (attributes.depth) {
    case 24:
    case 32: return 32;
    case 16: return 16;
    case 15: return 15;
    default: return 0;
  }
}

// Whether a structure event of `window` (resized, moved, destroyed) waits in
// the queue; such events are taken, the window's exposures are left for its
// display.
bool TakeStructureEvents(::Display* display, Window window) {
  bool any = false;
  XEvent event;
  while (XCheckWindowEvent(display, window, StructureNotifyMask, &event)) any = true;
  return any;
}

// Xlib ends the connection, as if the server had gone, when it cannot get
// memory for a reply or an event (the malloc that failed left ENOMEM):
// that is a run out of memory, said as such, exit code 1.
XIOErrorHandler g_lost = nullptr;  // the window system's: the server is gone
int OnConnectionEnded(::Display* display) {
  if (errno == ENOMEM) {
    static const char line[] = "nupe: out of memory\n";
    const ssize_t written = write(STDERR_FILENO, line, sizeof line - 1);
    static_cast<void>(written);  // nothing more can be done about stderr
    _exit(1);
  }
  return g_lost != nullptr ? g_lost(display) : 0;
}

}  // namespace

// The connection every mode opens: a server that goes away ends the run as
// it ends every mode (one line, exit code 0), not through Xlib's own
// handler, which exits with 1 from inside whatever frame was drawing.
bool OpenHostedDisplay(std::string* error) {
  if (!OpenHostWindowSystem("nupe's hosted mode", error)) return false;
  g_lost = XSetIOErrorHandler(OnConnectionEnded);
  return true;
}

WindowId RootWindowHandle() {
  ::Display* display = XConnection();
  return display ? static_cast<WindowId>(DefaultRootWindow(display)) : 0;
}

bool GetHostedWindowInfo(WindowId handle, HostedWindowInfo& info) {
  ::Display* display = XConnection();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, window)) return false;
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || trap.Failed()) return false;
  info.Width = attributes.width;
  info.Height = attributes.height;
  info.IsInputOnly = attributes.c_class == InputOnly;
  info.Depth = info.IsInputOnly ? 0 : FrameDepth(attributes);
  info.ScreenDepth = attributes.depth;
  const Screen* screen = attributes.screen;
  const std::int32_t screenWidth = screen ? WidthOfScreen(screen) : kLargestHostedPicture;
  const std::int32_t screenHeight = screen ? HeightOfScreen(screen) : kLargestHostedPicture;
  info.PictureWidth = std::min({info.Width, screenWidth, kLargestHostedPicture});
  info.PictureHeight = std::min({info.Height, screenHeight, kLargestHostedPicture});
  return true;
}

bool GetHostedWindowMonitor(WindowId handle, Monitor& monitor) {
  ::Display* display = XConnection();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, window)) return false;
  XErrorTrap trap(display);
  XWindowAttributes attributes{};
  Window child = 0;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(display, window, &attributes) || trap.Failed() ||
      !XTranslateCoordinates(display, window, attributes.root, attributes.width / 2, attributes.height / 2, &x, &y,
                             &child) ||
      trap.Failed())
    return false;
  const std::vector<Monitor> monitors = ScreenMonitors();
  if (monitors.empty()) return false;
  // The one holding the centre, else the one nearest to it.
  std::int64_t best = -1;
  for (const Monitor& m : monitors) {
    const std::int64_t dx = x < m.X ? m.X - x : (x >= m.X + m.Width ? x - (m.X + m.Width - 1) : 0);
    const std::int64_t dy = y < m.Y ? m.Y - y : (y >= m.Y + m.Height ? y - (m.Y + m.Height - 1) : 0);
    const std::int64_t distance = dx * dx + dy * dy;
    if (best < 0 || distance < best) {
      best = distance;
      monitor = m;
    }
  }
  return true;
}

bool GetSavedDesktopPicture(WindowId handle, TBitmap& picture) {
  ::Display* display = XConnection();
  Window window = 0;
  if (display == nullptr || !ToWindow(handle, window)) return false;
  const Atom property = XInternAtom(display, "_SCREENSAVER_SCREENSHOT", True);
  if (property == None) return false;
  XErrorTrap trap(display);
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  Pixmap pixmap = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_PIXMAP, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_PIXMAP && format == 32 && count == 1 && data != nullptr)
    pixmap = static_cast<Pixmap>(reinterpret_cast<const unsigned long*>(data)[0]);
  if (data) XFree(data);
  if (pixmap == None || trap.Failed()) return false;

  XWindowAttributes attributes{};
  Window root = 0;
  int x = 0, y = 0;
  unsigned width = 0, height = 0, border = 0, depth = 0;
  if (!XGetWindowAttributes(display, window, &attributes) ||
      !XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth) || trap.Failed())
    return false;
  if (static_cast<int>(depth) != attributes.depth) return false;
  // The picture may be the window's own size, or the whole screen's, of
  // which the window's rectangle is wanted.
  Rect area{0, 0, static_cast<std::int32_t>(width), static_cast<std::int32_t>(height)};
  int left = 0, top = 0;
  Window child = 0;
  if ((static_cast<int>(width) != attributes.width || static_cast<int>(height) != attributes.height) &&
      XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child) && left >= 0 && top >= 0 &&
      left + attributes.width <= static_cast<int>(width) && top + attributes.height <= static_cast<int>(height))
    area = Rect{left, top, left + attributes.width, top + attributes.height};
  TBitmap read;
  if (!platform_detail::ReadDrawablePicture(display, pixmap, attributes.visual, attributes.colormap, area, read) ||
      trap.Failed())
    return false;
  picture = std::move(read);
  return true;
}

bool WaitForHostedWindow(WindowId handle, std::uint32_t milliseconds) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  ::Display* display = XConnection();
  Window window = 0;
  const bool watched = display != nullptr && ToWindow(handle, window);
  // What the server sends meanwhile (a put's completion, most often) does
  // not wake the wait: the window is looked at before and after it, which
  // is soon enough to follow it, and a frame pays for one wake-up only.
  // Taking events sends no request: nothing to trap.
  // Whether an event said so, taken here or noted by the window's display.
  const auto changed = [&] {
    const bool taken = XQLength(display) > 0 && TakeStructureEvents(display, window);
    return platform_detail::TakeWindowChanged(window) || taken;
  };
  if (watched) {
    platform_detail::FlushConnection(display);
    if (changed()) return true;
  }
  for (;;) {
    if (QuitRequested()) return false;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    pollfd quit{platform_detail::QuitRequestDescriptor(), POLLIN, 0};
    poll(&quit, 1, static_cast<int>(std::min<long long>(left, 1000)));
  }
  if (!watched) return false;
  platform_detail::ReadConnection(display);  // even with a put's completion still queued
  return changed();
}

}  // namespace nupe

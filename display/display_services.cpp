// The real services of the display set-up, apart from the set-up itself so
// that a program that brings its own needs none of them.
#include <memory>

#include "display/atlas.h"
#include "display/display_setup.h"
#include "display/screen_picture.h"
#include "platform/ddraw_monitor.h"
#include "platform/ddraw_window.h"
#include "platform/monitors.h"
#include "platform/screen.h"
#include "platform/screen_capture.h"

namespace nupe {

namespace {

// The services of one monitor's set-up; its desktop copy is its rectangle of
// `screen`. The primary's DirectDraw object is the primary display's.
DisplayServices MonitorServices(const Monitor& monitor, bool primary, std::shared_ptr<ScreenPicture> screen) {
  DisplayServices s;
  if (primary) {
    s.CreateDirectDraw = [](IDirectDraw** object) { return DirectDrawCreate(nullptr, object, nullptr); };
  } else {
    s.CreateDirectDraw = [monitor](IDirectDraw** object) { return DirectDrawCreateOnMonitor(monitor, object); };
  }
  const Rect area{monitor.X, monitor.Y, monitor.X + monitor.Width, monitor.Y + monitor.Height};
  s.CaptureScreen = [screen = std::move(screen), area] { return screen->Part(area); };
  s.ScreenDepth = [] { return ScreenDepth(); };
  s.LoadAtlasPicture = [](TBitmap& picture) { return LoadAtlasPicture(picture); };
  // The box must not be hidden by the full-screen window: without a window
  // of the saver's own to own it, the display says whom it belongs to.
  s.MessageBox = [](WindowId owner, const std::string& text, const std::string& caption, unsigned type) {
    return MessageBoxA(owner != 0 ? owner : DirectDrawBoxOwner(), text, caption, type);
  };
  s.ProcessMessages = [] {};
  s.Terminate = [] {};
  return s;
}

// The root window's picture, for `parts` monitors; a screen that cannot be
// read gives black pictures of each monitor's size.
std::shared_ptr<ScreenPicture> RootPicture(std::size_t parts) {
  TPixelFormat black = pf32bit;
  PixelFormatOfDepth(ScreenDepth(), black);
  return std::make_shared<ScreenPicture>([](TBitmap& picture) { return CaptureScreen(picture); }, black, parts);
}

}  // namespace

DisplayServices DefaultDisplayServices() { return MonitorServices(PrimaryMonitor(), true, RootPicture(1)); }

ScreenDisplays DefaultScreenDisplays() {
  std::vector<Monitor> monitors = ScreenMonitors();
  if (monitors.empty()) monitors.push_back(PrimaryMonitor());
  const std::shared_ptr<ScreenPicture> screen = RootPicture(monitors.size());
  ScreenDisplays displays;
  displays.Primary = MonitorServices(monitors.front(), true, screen);
  for (std::size_t i = 1; i < monitors.size(); ++i)
    displays.Others.push_back(MonitorDisplay{monitors[i].Width, monitors[i].Height, MonitorServices(monitors[i], false, screen)});
  return displays;
}

}  // namespace nupe

// Windows runs a screen saver with /s, /c and /p: there is no manager that
// hands it a window of its own, so the hosted mode has no display here.
#include "platform/hosted_window.h"

#include "platform/clock.h"

namespace nupe {

bool OpenHostedDisplay(std::string* error) {
  if (error) *error = "the hosted mode (--root, --window-id) is for the screen-saver managers of X11 desktops";
  return false;
}

WindowId RootWindowHandle() { return 0; }
bool GetHostedWindowInfo(WindowId, HostedWindowInfo&) { return false; }
bool GetHostedWindowMonitor(WindowId, Monitor&) { return false; }
bool GetSavedDesktopPicture(WindowId, TBitmap&) { return false; }
bool WaitForHostedWindow(WindowId, std::uint32_t milliseconds) {
  SleepMilliseconds(milliseconds);
  return false;
}
std::unique_ptr<Display> OpenWindowDisplay(WindowId, const HostedWindowInfo&) { return nullptr; }

}  // namespace nupe

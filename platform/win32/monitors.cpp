// The monitors on Windows: the primary display alone. The system's DirectDraw
// takes the primary display in exclusive mode; the other monitors keep
// showing the desktop, as on any system whose saver covers one display.
#include "platform/win32/win32_api.h"

#include "platform/monitors.h"

namespace nupe {

std::vector<Monitor> ScreenMonitors() {
  return SettleMonitors({}, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
}

Monitor PrimaryMonitor() { return ScreenMonitors().front(); }

}  // namespace nupe

// One monitor's DirectDraw object on Windows: the primary display's, the one
// monitor the system's DirectDraw takes here (monitors_win32.cpp).
#include "platform/ddraw_monitor.h"

namespace nupe {

HRESULT DirectDrawCreateOnMonitor(const Monitor& monitor, IDirectDraw** object) {
  if (!monitor.Primary) {
    if (object) *object = nullptr;
    return DDERR_UNSUPPORTED;
  }
  return DirectDrawCreate(nullptr, object, nullptr);
}

}  // namespace nupe

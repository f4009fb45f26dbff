#include "win32/win32_api.h"

#include "win32/desktop_picture.h"

#include <new>

#include "win32/gdi.h"

namespace nupe::platform_detail {

namespace {

std::int32_t DepthOf(::HDC screen) { return ::GetDeviceCaps(screen, PLANES) * ::GetDeviceCaps(screen, BITSPIXEL); }

TPixelFormat ScreenFormat(::HDC screen) {
  switch (DepthOf(screen)) {
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

}  // namespace

std::int32_t DesktopDepth() {
  ::HDC screen = ::GetDC(nullptr);
  if (!screen) return 0;
  const std::int32_t depth = DepthOf(screen);
  ::ReleaseDC(nullptr, screen);
  return depth;
}

bool CaptureDesktopPicture(TBitmap& picture) {
  ::HDC screen = ::GetDC(nullptr);
  if (!screen) return false;
  bool ok = false;
  try {
    TBitmap result(::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN),
                   ScreenFormat(screen));
    ok = ReadDeviceContext(screen, ::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN),
                           result.Pixels());
    if (ok) picture = std::move(result);
  } catch (const std::bad_alloc&) {
    ok = false;
  }
  ::ReleaseDC(nullptr, screen);
  return ok;
}

}  // namespace nupe::platform_detail

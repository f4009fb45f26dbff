// The screen's picture on Windows: the screen's device context copied into
// memory of ours, in the screen's own format.
#include "platform/win32/win32_api.h"

#include "platform/bitmap.h"
#include "platform/win32/gdi.h"
#include "platform/screen_capture.h"

namespace nupe {

namespace {

// 16-bit screens keep their own masks (5-6-5, or 5-5-5 for 15 bits);
// palette screens come as 32 bits.
TPixelFormat ScreenFormat(::HDC screen) {
  const int depth = ::GetDeviceCaps(screen, PLANES) * ::GetDeviceCaps(screen, BITSPIXEL);
  switch (depth) {
    case 15: return pf15bit;
    case 16: return pf16bit;
    case 24: return pf24bit;
    default: return pf32bit;
  }
}

}  // namespace

bool CaptureScreen(TBitmap& picture, std::string* error) {
  ::HDC screen = ::GetDC(nullptr);
  if (!screen) {
    if (error) *error = "GetDC: " + platform_detail::SystemErrorText(::GetLastError());
    return false;
  }
  const int width = ::GetSystemMetrics(SM_CXSCREEN);
  const int height = ::GetSystemMetrics(SM_CYSCREEN);
  TBitmap result(width, height, ScreenFormat(screen));
  const bool ok = platform_detail::ReadDeviceContext(screen, 0, 0, result.Pixels());
  ::ReleaseDC(nullptr, screen);
  if (!ok) {
    if (error) *error = "the screen's picture cannot be read";
    return false;
  }
  picture = std::move(result);
  return true;
}

}  // namespace nupe

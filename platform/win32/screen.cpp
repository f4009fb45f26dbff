// The primary display on Windows: GetSystemMetrics, GetDeviceCaps and
// EnumDisplaySettingsA.
#include "platform/win32/win32_api.h"

#include "platform/bitmap.h"
#include "platform/screen.h"

namespace nupe {

bool OpenScreen(std::string*) { return true; }

std::int32_t ScreenWidth() { return ::GetSystemMetrics(SM_CXSCREEN); }

std::int32_t ScreenHeight() { return ::GetSystemMetrics(SM_CYSCREEN); }

std::int32_t ScreenDepth() {
  ::HDC screen = ::GetDC(nullptr);
  if (!screen) return 0;
  const std::int32_t depth = ::GetDeviceCaps(screen, PLANES) * ::GetDeviceCaps(screen, BITSPIXEL);
  ::ReleaseDC(nullptr, screen);
  return depth;
}

bool EnumDisplaySettings(std::uint32_t index, DisplaySetting& setting) {
  DEVMODEA mode{};
  mode.dmSize = sizeof mode;
  if (!::EnumDisplaySettingsA(nullptr, index, &mode)) return false;
  setting.Width = static_cast<std::int32_t>(mode.dmPelsWidth);
  setting.Height = static_cast<std::int32_t>(mode.dmPelsHeight);
  setting.BitsPerPixel = static_cast<std::int32_t>(mode.dmBitsPerPel);
  return true;
}

}  // namespace nupe

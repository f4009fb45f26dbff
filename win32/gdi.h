#pragma once
// Internal to platform/: where one of our pixel buffers meets a GDI device
// context of the system (the screen's, a DirectDraw surface's). Our buffers
// are laid out as top-down device-independent bitmaps, so GDI converts
// between their format and the device's. Include after platform/win32_api.h.
#include "platform/pixels.h"

namespace nupe::platform_detail {

// Reads the w × h pixels at (x, y) of `dc` into `into`, made beforehand at
// that size in the format wanted. False when GDI refuses.
bool ReadDeviceContext(::HDC dc, int x, int y, PixelBuffer& into);

// Writes the whole of `from` to (0, 0) of `dc`.
bool WriteDeviceContext(::HDC dc, const PixelBuffer& from);

}  // namespace nupe::platform_detail

#pragma once
// Internal to platform/win32: the desktop as GDI shows it: its depth and its
// picture. Include after win32/win32_api.h.
#include <cstdint>

#include "platform/bitmap.h"

namespace nupe::platform_detail {

// GetDeviceCaps(PLANES) × GetDeviceCaps(BITSPIXEL) of the screen's device
// context; 0 when it cannot be had.
std::int32_t DesktopDepth();

// The picture of the whole desktop, every monitor, as it is now: the
// virtual screen's rectangle from its top-left corner (where the monitors'
// places start from), in the screen's own format (5-6-5 for 16 bits, 5-5-5
// for 15, 24 and 32 bits as they are; palette screens as 32 bits). False
// when it cannot be read.
bool CaptureDesktopPicture(TBitmap& picture);

}  // namespace nupe::platform_detail

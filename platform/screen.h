#pragma once
// The primary display: its desktop mode and the modes it lists.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/display.h"

namespace nupe {

// Connects to the X display named by $DISPLAY (never to an offscreen stand-in).
// False, with a sentence for the user in `error`, when there is none.
bool OpenScreen(std::string* error);

// GetSystemMetrics(SM_CXSCREEN / SM_CYSCREEN), the primary monitor's size
// (platform/monitors.h), and PLANES × BITSPIXEL of the primary display's
// desktop mode. Require OpenScreen to have succeeded.
std::int32_t ScreenWidth();
std::int32_t ScreenHeight();
std::int32_t ScreenDepth();

// EnumDisplaySettingsA: mode number `index` of the primary display, in the
// order the display lists them (refresh-rate variants included); false past
// the last one.
bool EnumDisplaySettings(std::uint32_t index, DisplaySetting& setting);

}  // namespace nupe

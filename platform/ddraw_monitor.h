#pragma once
// The DirectDraw object of one monitor. DirectDraw names each monitor's
// driver by the identifier it enumerates for it; ours names the monitor
// itself (platform/monitors.h).
#include "platform/ddraw.h"
#include "platform/monitors.h"

namespace nupe {

// DirectDrawCreate for the driver of `monitor`: the object behaves as the
// primary display's (ddraw.h), with `monitor` as its display. Its full-screen
// window covers that monitor; its desktop mode is the monitor's size, the one
// size it lists, save that the primary monitor lists the primary display's
// modes. Only the primary monitor's flips wait for the display's refresh: the
// others show their frames as soon as they are flipped, paced by the
// primary's. DirectDrawCreate(nullptr, …) is this for PrimaryMonitor().
// DDERR_UNSUPPORTED where the system takes no monitor but the primary.
HRESULT DirectDrawCreateOnMonitor(const Monitor& monitor, IDirectDraw** object);

}  // namespace nupe

#pragma once
// DirectDraw objects for tests and headless tools: one that shows nothing,
// and the on-screen one with a mode list of the caller's choosing.
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/monitors.h"
#include "platform/screen.h"

namespace nupe {

// The same DirectDraw object without any window: the "display" has the
// desktop mode screenWidth × screenHeight × depth and lists `modes`; Flip
// keeps the frame, readable through the primary surface (GetDC or
// ReadSurfacePicture). Needs no X display.
HRESULT DirectDrawCreateOffscreen(std::int32_t screenWidth, std::int32_t screenHeight,
                                  std::int32_t depth, const std::vector<DisplaySetting>& modes,
                                  IDirectDraw** object);

// The on-screen object, taking `modes` as the display's list instead of the
// one the display gives (Xvfb lists only its own size).
HRESULT DirectDrawCreateWithModes(const std::vector<DisplaySetting>& modes, IDirectDraw** object);

// The on-screen object, its flips not paced to the refresh rate: for
// benchmarks that count what a frame costs and tests that flip many. `modes`
// as for DirectDrawCreateWithModes; empty: the display's own.
HRESULT DirectDrawCreateUnpaced(const std::vector<DisplaySetting>& modes, IDirectDraw** object);

// DirectDrawCreateOnMonitor (ddraw_monitor.h), its flips not paced even on
// the primary monitor.
HRESULT DirectDrawCreateUnpacedOnMonitor(const Monitor& monitor, IDirectDraw** object);

// A copy of a surface's pixels in its own format (the primary surface: the
// frame shown last). False for a surface that is not one of ours.
bool ReadSurface(IDirectDrawSurface* surface, TBitmap& picture);

// The same as 32-bit 0x00RRGGBB pixels, ready for a picture file.
bool ReadSurfacePicture(IDirectDrawSurface* surface, TBitmap& picture);

// Test hook: the display is lost as a reset render device loses it; Flip
// then gives DDERR_SURFACELOST until the primary surface is restored.
bool SimulateDisplayLoss(IDirectDraw* object);

// Bits per pixel of a surface's format (0 for a surface not of ours).
std::int32_t SurfaceDepth(IDirectDrawSurface* surface);

}  // namespace nupe

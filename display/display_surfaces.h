#pragma once
// The saver window's DirectDraw objects, shared by the display set-up that
// makes them and the frame routine that draws with them.
#include "display/atlas.h"
#include "platform/ddraw.h"

namespace nupe {

// Owned by the saver window; each pointer is null until the set-up makes it.
struct DisplaySurfaces {
  IDirectDraw* DirectDrawObject = nullptr;
  IDirectDrawSurface* PrimarySurface = nullptr;
  IDirectDrawSurface* BackBuffer = nullptr;  // part of the primary's flipping chain
  IDirectDrawSurface* AtlasSurface = nullptr;
  IDirectDrawSurface* DesktopSurface = nullptr;
  IDirectDrawSurface* BackgroundSurface = nullptr;
  AtlasInk Ink;  // where the atlas surface's cells hold pixels a keyed copy writes
};

}  // namespace nupe

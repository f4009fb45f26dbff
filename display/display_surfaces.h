#pragma once
// The saver's display of one monitor and its surfaces, shared by the display
// set-up that makes them and the frame routine that draws with them.
#include <memory>

#include "display/atlas.h"
#include "platform/display.h"

namespace nupe {

// Owned by the saver window; each is null until the set-up makes it.
struct DisplaySurfaces {
  std::unique_ptr<Display> Screen;
  Surface* BackBuffer = nullptr;  // the Screen's: what the next frame is drawn into
  std::unique_ptr<Surface> Atlas;
  std::unique_ptr<Surface> DesktopCopy;
  std::unique_ptr<Surface> Background;
  AtlasInk Ink;  // where the atlas's cells hold pixels a keyed copy writes
};

}  // namespace nupe

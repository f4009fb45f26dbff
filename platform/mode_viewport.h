#pragma once
// Where a mode lies on the desktop: the viewport set by hand with
// SetModeViewport (app.h), shared by both systems' application loops, and
// the conversions through one.
#include <cstdint>

#include "platform/geometry.h"

namespace nupe::platform_detail {

struct ModeViewport {
  bool set = false;
  std::int32_t modeWidth = 0;
  std::int32_t modeHeight = 0;
  Rect viewport{};
};

// The viewport set by hand; `set` false when there is none.
const ModeViewport& HandSetViewport();

}  // namespace nupe::platform_detail

namespace nupe {

// A desktop pixel to the mode pixel it shows, a mode pixel to the first
// desktop pixel that shows it (mode_viewport.cpp; app.h declares them too).
Point DesktopToMode(Point desktop, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& viewport);
Point ModeToDesktop(Point mode, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& viewport);

}  // namespace nupe

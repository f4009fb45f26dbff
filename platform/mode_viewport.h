#pragma once
// Where a mode lies on the desktop (a mode shown scaled fills a rectangle of
// its monitor), and the conversions of pointer positions through it.
#include <cstdint>

#include "platform/geometry.h"

namespace nupe::platform_detail {

struct ModeViewport {
  bool set = false;
  std::int32_t modeWidth = 0;
  std::int32_t modeHeight = 0;
  Rect viewport{};
};

}  // namespace nupe::platform_detail

namespace nupe {

// A desktop pixel to the mode pixel it shows, a mode pixel to the first
// desktop pixel that shows it. An unusable viewport converts nothing.
Point DesktopToMode(Point desktop, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& viewport);
Point ModeToDesktop(Point mode, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& viewport);

}  // namespace nupe

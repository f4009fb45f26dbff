// Mode pixels and desktop pixels: the conversions through a viewport.
#include "platform/mode_viewport.h"

namespace nupe {
namespace {

bool UsableViewport(std::int32_t modeWidth, std::int32_t modeHeight, const Rect& v) {
  return modeWidth > 0 && modeHeight > 0 && v.right > v.left && v.bottom > v.top;
}

// floor(a / b) for b > 0.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }
std::int64_t CeilDiv(std::int64_t a, std::int64_t b) { return -FloorDiv(-a, b); }

}  // namespace

Point DesktopToMode(Point desktop, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& v) {
  if (!UsableViewport(modeWidth, modeHeight, v)) return desktop;
  const std::int64_t vw = v.right - v.left, vh = v.bottom - v.top;
  return Point{static_cast<std::int32_t>(FloorDiv(std::int64_t{desktop.x - v.left} * modeWidth, vw)),
               static_cast<std::int32_t>(FloorDiv(std::int64_t{desktop.y - v.top} * modeHeight, vh))};
}

Point ModeToDesktop(Point mode, std::int32_t modeWidth, std::int32_t modeHeight, const Rect& v) {
  if (!UsableViewport(modeWidth, modeHeight, v)) return mode;
  // The first desktop pixel that shows the mode pixel: reading the pointer
  // back there gives the same mode pixel, so a pinned pointer stays still.
  const std::int64_t vw = v.right - v.left, vh = v.bottom - v.top;
  return Point{static_cast<std::int32_t>(v.left + CeilDiv(std::int64_t{mode.x} * vw, modeWidth)),
               static_cast<std::int32_t>(v.top + CeilDiv(std::int64_t{mode.y} * vh, modeHeight))};
}

}  // namespace nupe

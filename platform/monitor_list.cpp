// The screen's list of monitors brought into the shape the saver uses; the
// same on every system.
#include <algorithm>
#include <cstddef>

#include "platform/monitors.h"

namespace nupe {

namespace {

// The part of `m` on a screen of width x height (no pixels: width or height 0).
Monitor OnScreen(const Monitor& m, std::int32_t width, std::int32_t height) {
  const std::int64_t left = std::max<std::int64_t>(m.X, 0);
  const std::int64_t top = std::max<std::int64_t>(m.Y, 0);
  const std::int64_t right = std::min<std::int64_t>(std::int64_t{m.X} + std::max(m.Width, 0), width);
  const std::int64_t bottom = std::min<std::int64_t>(std::int64_t{m.Y} + std::max(m.Height, 0), height);
  Monitor clipped = m;
  clipped.X = static_cast<std::int32_t>(left);
  clipped.Y = static_cast<std::int32_t>(top);
  clipped.Width = static_cast<std::int32_t>(std::max<std::int64_t>(right - left, 0));
  clipped.Height = static_cast<std::int32_t>(std::max<std::int64_t>(bottom - top, 0));
  return clipped;
}

bool Within(const Monitor& inner, const Monitor& outer) {
  return inner.X >= outer.X && inner.Y >= outer.Y &&
         std::int64_t{inner.X} + inner.Width <= std::int64_t{outer.X} + outer.Width &&
         std::int64_t{inner.Y} + inner.Height <= std::int64_t{outer.Y} + outer.Height;
}

bool Alike(const Monitor& a, const Monitor& b) {
  return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

}  // namespace

std::vector<Monitor> SettleMonitors(const std::vector<Monitor>& listed, std::int32_t screenWidth,
                                    std::int32_t screenHeight) {
  std::vector<Monitor> shown;
  for (const Monitor& m : listed) {
    const Monitor clipped = OnScreen(m, screenWidth, screenHeight);
    if (clipped.Width > 0 && clipped.Height > 0) shown.push_back(clipped);
  }
  if (shown.empty()) return {Monitor{0, 0, std::max(screenWidth, 0), std::max(screenHeight, 0), true}};

  const auto marked = std::find_if(shown.begin(), shown.end(), [](const Monitor& m) { return m.Primary; });
  const std::size_t primary = marked != shown.end() ? static_cast<std::size_t>(marked - shown.begin()) : 0;
  std::vector<Monitor> settled{shown[primary]};
  settled.front().Primary = true;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (i == primary) continue;
    bool mirror = false;
    for (std::size_t j = 0; j < shown.size() && !mirror; ++j) {
      if (j == i || !Within(shown[i], shown[j])) continue;
      // Of two alike, the one listed first (or the primary) stays.
      mirror = !Alike(shown[i], shown[j]) || j < i || j == primary;
    }
    if (mirror) continue;
    settled.push_back(shown[i]);
    settled.back().Primary = false;
  }
  return settled;
}

}  // namespace nupe

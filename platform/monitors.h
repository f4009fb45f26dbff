#pragma once
// The screen's monitors: where each lies on the desktop and which one is the
// primary, as a backend lists them (Video::Monitors), and the rules that
// settle a system's list into the saver's.
#include <cstdint>
#include <vector>

namespace nupe {

struct Monitor {
  std::int32_t X = 0;  // desktop pixels, from the screen's top-left corner
  std::int32_t Y = 0;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  bool Primary = false;
  // Its physical size as the system reports it; 0 when unknown.
  std::int32_t WidthMm = 0;
  std::int32_t HeightMm = 0;
};

// What a list as the screen gives it comes to, on a screen of
// screenWidth x screenHeight: each monitor clipped to the screen, those left
// with no pixels dropped; the primary (the first one marked so, else the
// first listed) first and the only one marked; every other monitor that lies
// wholly within another one dropped (a mirror: it shows the other's pixels;
// of two alike, the one listed first stays). No monitor at all: the whole
// screen as the primary.
std::vector<Monitor> SettleMonitors(const std::vector<Monitor>& listed, std::int32_t screenWidth,
                                    std::int32_t screenHeight);

}  // namespace nupe

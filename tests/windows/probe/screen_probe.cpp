// screen-probe: prints what platform/screen.h says of the primary display:
// "screen W H DEPTH", then one "mode W H BITS" line per listed mode.
#include <cstdio>

#include "platform/screen.h"

int main() {
  std::printf("screen %d %d %d\n", nupe::ScreenWidth(), nupe::ScreenHeight(), nupe::ScreenDepth());
  nupe::DisplaySetting mode;
  for (std::uint32_t i = 0; nupe::EnumDisplaySettings(i, mode); ++i)
    std::printf("mode %d %d %d\n", mode.Width, mode.Height, mode.BitsPerPixel);
  return 0;
}

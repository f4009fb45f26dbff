// screen-probe: prints what the program's video (platform/video.h) says of
// the primary display: "screen W H DEPTH", then one "mode W H BITS" line per
// listed mode, in the system's order, then one "monitor X Y W H" line per
// monitor, the primary first.
#include <cstdio>
#include <memory>
#include <string>

#include "platform/video.h"

int main() {
  std::string error;
  const std::unique_ptr<nupe::Video> video = nupe::OpenVideo(&error);
  if (!video) {
    std::fprintf(stderr, "screen-probe: %s\n", error.c_str());
    return 1;
  }
  const nupe::Monitor primary = video->Monitors().front();
  std::printf("screen %d %d %d\n", primary.Width, primary.Height, video->DesktopDepth());
  for (const nupe::DisplaySetting& mode : video->Modes())
    std::printf("mode %d %d %d\n", mode.Width, mode.Height, mode.BitsPerPixel);
  for (const nupe::Monitor& monitor : video->Monitors())
    std::printf("monitor %d %d %d %d\n", monitor.X, monitor.Y, monitor.Width, monitor.Height);
  return 0;
}

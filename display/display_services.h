#pragma once
// The display set-up's services on the system's own screen.
#include <cstdint>
#include <vector>

#include "display/display_setup.h"
#include "display/figure_scale.h"
#include "platform/video.h"

namespace nupe {

// Every monitor of the screen: the primary's services and each further
// monitor's. They share one picture of the desktop, read when the first of
// them asks for it, and each set-up's desktop copy is its monitor's own
// rectangle of it. The services refer to `video`, which must outlive them.
struct ScreenDisplays {
  DisplayServices Primary;
  std::int32_t PrimaryWidth = 0;  // the primary monitor's size: the screen size the settings speak of
  std::int32_t PrimaryHeight = 0;
  std::vector<MonitorDisplay> Others;
  MonitorWatch Watch;  // the monitors as they come and go
};
// `scale` sets how much larger each monitor's figures are drawn.
ScreenDisplays DefaultScreenDisplays(Video& video, const DisplayOptions& options = {},
                                     const FigureScaleChoice& scale = {});

}  // namespace nupe

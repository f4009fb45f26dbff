#pragma once
// The X screen's monitors as RandR 1.5 reports them (XRRGetMonitors, what
// `xrandr --listmonitors` prints, monitors made with `xrandr --setmonitor`
// included); a screen without them is one monitor, the whole screen.
#include <vector>

#include "platform/monitors.h"

namespace nupe {

// The monitors of the screen, the primary first, the others in the order the
// screen lists them (SettleMonitors). Never empty once the X connection is
// open; empty without one.
std::vector<Monitor> ScreenMonitors();

}  // namespace nupe

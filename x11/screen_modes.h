#pragma once
// Internal to platform/x11: what the X screen says of its modes, through
// RandR: the desktop's pixels, the modes of the primary output and the
// refresh rate a monitor runs at.
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

#include "platform/display.h"
#include "platform/monitors.h"

namespace nupe::platform_detail {

// Bits per pixel of the default screen as a mode counts them: 32 for 24-bit
// colour in 4-byte pixels, 16, 15 for 5-5-5 colour in 16 bits, else the
// bits its pixels take.
std::int32_t DesktopBitsPerPixel(::Display* display);

// The modes of the primary output (RandR 1.3's primary, else the first
// connected output that shows something), each at `bitsPerPixel`: every
// size once per refresh rate (rounded to whole hertz), widest first, then
// tallest, then fastest; a rotated output's sizes turned. Without RandR 1.3
// or such an output: the screen's own size alone.
std::vector<DisplaySetting> PrimaryOutputModes(::Display* display, std::int32_t bitsPerPixel);

// Frames per second of the mode shown at the monitor's top-left corner; 0
// when the server does not say (Xvfb's modes have no timings).
double MonitorRefreshRate(::Display* display, const Monitor& monitor);

}  // namespace nupe::platform_detail

#pragma once
// The replay's pictures: the saver's display set up on displays in memory,
// one for each monitor, so that a frame's back buffer is composed by the
// very code the saver draws with, and written out as a PNG file.
#include <optional>
#include <string>
#include <vector>

#include "saver/frame.h"
#include "trace_options.h"

namespace nupe::trace {

// The monitors beside the primary in `options`, their sizes only (their
// displays come with SetUpPictures).
std::vector<MonitorDisplay> OtherMonitors(const TraceOptions& options);

// Sets up the displays of `state` (its settings and mode loaded, the crowds
// of `others` started) as the saver does. The desktop is the picture at
// options.DesktopPath, or black: without --monitors it is the primary's
// screen, with them the whole desktop, each monitor's its own rectangle of
// it. Returns what went wrong, if anything.
std::optional<std::string> SetUpPictures(SaverState& state, const TraceOptions& options,
                                         std::vector<MonitorDisplay>& others);

// Writes a monitor's back buffer as a PNG file.
std::optional<std::string> WriteBackBuffer(const MonitorCrowd& crowd, const std::string& path);

// Gives the displays back.
void ReleasePictures(SaverState& state);

}  // namespace nupe::trace

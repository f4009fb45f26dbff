#pragma once
// The replay's pictures: the saver's display set up on an offscreen
// DirectDraw object, so that a frame's back buffer is composed by the very
// code the saver draws with, and written out as a PNG file.
#include <optional>
#include <string>

#include "saver/app_idle.h"

namespace nupe::trace {

// Sets up the display of `state` (its settings and mode already loaded) as
// the saver does; the desktop is the picture at `desktopPath`, or black.
// Returns what went wrong, if anything.
std::optional<std::string> SetUpPictures(SaverState& state, std::int32_t screenWidth, std::int32_t screenHeight,
                                         const std::optional<std::string>& desktopPath);

// Writes the back buffer as a PNG file.
std::optional<std::string> WriteBackBuffer(const SaverState& state, const std::string& path);

// Gives the display back.
void ReleasePictures(SaverState& state);

}  // namespace nupe::trace

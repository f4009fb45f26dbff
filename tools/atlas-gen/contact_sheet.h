#pragma once
// Pictures of the atlas for people to look at while tuning the poses.
#include "raster.h"

namespace nupe::art {

// Every cell enlarged four times on a grid, row numbers on the left, column
// numbers on top; the floor line and the head lines are faintly marked, and
// each cell's outermost ring (which must stay dark) is tinted.
picture::RgbRaster ContactSheet(const picture::Raster& atlas);

// The sleeping poses (standing, face down, on the back, both facings) with
// their snore glyph at each stage, placed where the saver puts it.
picture::RgbRaster SnoreSheet(const picture::Raster& atlas);

}  // namespace nupe::art

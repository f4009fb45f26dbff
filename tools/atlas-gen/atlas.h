#pragma once
// The sprite atlas: 20 columns by 12 rows of 50 x 34 cells. Rows 1 to 10 are
// the figure's poses (odd rows facing right, even rows their mirror images),
// rows 11 and 12 the snore glyph beside a head on the right and on the left.
#include <string>
#include <vector>

#include "raster.h"

namespace nupe::art {

constexpr int kCellWidth = 50;
constexpr int kCellHeight = 34;
constexpr int kColumns = 20;
constexpr int kRows = 12;
constexpr int kAtlasWidth = kCellWidth * kColumns;
constexpr int kAtlasHeight = kCellHeight * kRows;

// Where a right-facing row's pixel x lands in the left-facing row below it:
// the walking and standing rows turn about x 17, the others about the
// cell's centre.
int MirrorAxisTimesTwo(int right_row);

// One bit per pixel, 1 for white. Anything that breaks the atlas's rules (a
// pixel on a cell's margin or outside its cell, a mirror that leaves the
// cell) is described in `problems`; the atlas is drawn anyway, so that the
// contact sheet shows what went wrong.
picture::Raster BuildAtlas(std::vector<std::string>& problems);

}  // namespace nupe::art

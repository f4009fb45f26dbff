#include "atlas.h"

#include <string>

#include "poses.h"
#include "snore.h"

namespace nupe::art {
namespace {

picture::Raster Cell() { return picture::Raster(kCellWidth, kCellHeight); }

void Put(picture::Raster& atlas, const picture::Raster& cell, int row, int column) {
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x) atlas.at(kCellWidth * column + x, kCellHeight * (row - 1) + y) = cell.at(x, y);
}

std::string At(int x, int y) { return " at (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// The outline drawn around every shape must stay inside its own cell.
void CheckMargin(const picture::Raster& cell, const std::string& what, std::vector<std::string>& problems) {
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      if (cell.at(x, y) && (x == 0 || y == 0 || x == kCellWidth - 1 || y == kCellHeight - 1)) {
        problems.push_back(what + ": a pixel on the cell's margin" + At(x, y));
        return;
      }
}

picture::Raster Mirror(const picture::Raster& cell, int axis_times_two, const std::string& what,
                       std::vector<std::string>& problems) {
  picture::Raster out = Cell();
  for (int y = 0; y < kCellHeight; ++y)
    for (int x = 0; x < kCellWidth; ++x)
      if (cell.at(x, y)) {
        if (out.Inside(axis_times_two - x, y)) out.at(axis_times_two - x, y) = 1;
        else problems.push_back(what + ": mirrored out of the cell" + At(x, y));
      }
  return out;
}

void CheckInside(const std::vector<Pixel>& pixels, const std::string& what, std::vector<std::string>& problems) {
  for (const Pixel& p : pixels)
    if (p.x < 0 || p.y < 0 || p.x >= kCellWidth || p.y >= kCellHeight) {
      problems.push_back(what + ": a pixel outside the cell" + At(p.x, p.y));
      return;
    }
}

picture::Raster GlyphCell(const GlyphStage& stage) {
  picture::Raster cell = Cell();
  for (const GlyphPart& part : stage)
    for (int y = 0; y < part.height(); ++y)
      for (int x = 0; x < part.width(); ++x)
        if (part.rows[y][x] == '#') cell.set(part.x + x, part.y + y, 1);
  return cell;
}

}  // namespace

int MirrorAxisTimesTwo(int right_row) { return right_row <= 4 ? 34 : 50; }

picture::Raster BuildAtlas(std::vector<std::string>& problems) {
  picture::Raster atlas(kAtlasWidth, kAtlasHeight);
  for (const PoseRow& row : FigureRows()) {
    for (int column = 0; column < static_cast<int>(row.poses.size()); ++column) {
      picture::Raster cell = Cell();
      const std::string what = "row " + std::to_string(row.row) + " column " + std::to_string(column);
      CheckInside(PosePixels(row.poses[column]), what, problems);
      DrawPose(cell, row.poses[column]);
      CheckMargin(cell, what, problems);
      const picture::Raster mirrored = Mirror(cell, MirrorAxisTimesTwo(row.row), what, problems);
      CheckMargin(mirrored, what + " mirrored", problems);
      Put(atlas, cell, row.row, column);
      Put(atlas, mirrored, row.row + 1, column);
    }
  }
  const auto stages = SnoreStages();
  for (int k = 0; k < kSnoreStages; ++k) {
    const picture::Raster right = GlyphCell(stages[k]);
    const picture::Raster left = GlyphCell(MirroredStage(stages[k]));
    CheckMargin(right, "snore stage " + std::to_string(k), problems);
    CheckMargin(left, "mirrored snore stage " + std::to_string(k), problems);
    Put(atlas, right, 11, k);
    Put(atlas, left, 12, kSnoreStages - 1 - k);
  }
  return atlas;
}

}  // namespace nupe::art

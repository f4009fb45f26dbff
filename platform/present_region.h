#pragma once
// Internal to platform/: the part of a picture that changed, gathered from
// many small, overlapping rectangles (the cells of two frames) into a few
// that do not overlap, so that each changed pixel is converted and sent once.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace nupe::platform_detail {

// The picture is cut into tiles of kTile × kTile pixels; a tile is changed
// when any rectangle marked touches it. The rectangles given back cover every
// changed tile (clipped to the picture), none overlaps another, and tiles
// next to each other in a row, then rows of the same extent, make one.
class ChangeRegion {
 public:
  static constexpr std::int32_t kTile = 4;

  // A picture of width × height; nothing changed. Allocates; Mark and
  // Rectangles do not.
  void Reset(std::int32_t width, std::int32_t height);

  // Marks `r` (clipped to the picture; an empty one marks nothing).
  void Mark(const Rect& r);
  // Marks the whole picture.
  void MarkAll();
  bool Empty() const { return empty_; }

  // The changed part as rectangles, then nothing changed again. The vector
  // is the region's own, valid until the next call.
  const std::vector<Rect>& Take();

 private:
  std::int32_t width_ = 0, height_ = 0;
  std::int32_t columns_ = 0, rows_ = 0;
  std::vector<std::uint8_t> tiles_;         // rows_ × columns_, 1 = changed
  std::vector<std::int32_t> first_, last_;  // per row: the marked columns lie in first .. last - 1
  bool empty_ = true;
  bool all_ = false;
  std::int32_t top_ = 0, bottom_ = 0;  // tile rows that may hold a mark
  std::vector<Rect> out_;
  std::vector<Rect> open_, next_;  // runs of the row above, still growing
};

}  // namespace nupe::platform_detail

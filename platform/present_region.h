#pragma once
// Internal to platform/: the part of a picture that changed, gathered from
// many small, overlapping rectangles (the ink of the cells of two frames)
// into a few that do not overlap, so that each changed pixel is converted
// and sent once, and the receiver's clip stays cheap to build.
#include <cstdint>
#include <vector>

#include "platform/geometry.h"

namespace nupe::platform_detail {

// A rectangle given back costs as much as this many pixels sent (the
// receiver builds its clip from them and copies each one apart). Two
// rectangles that overlap are sent as their bounds where that adds at most
// this many pixels to what they cover, and as pieces that do not overlap
// otherwise; beyond kMaxRectangles the pairs whose bounds add the fewest
// pixels are joined until there are about that many.
class ChangeRegion {
 public:
  static constexpr std::int64_t kRectangleCost = 256;
  static constexpr std::size_t kMaxRectangles = 512;

  // A picture of width × height; nothing changed. Allocates; Mark and
  // Take do not, once they have seen as many marks as a frame makes.
  void Reset(std::int32_t width, std::int32_t height);

  // Marks `r` (clipped to the picture; an empty one marks nothing).
  void Mark(const Rect& r);
  // Marks the whole picture.
  void MarkAll();
  bool Empty() const { return marks_.empty() && !all_; }

  // The changed part as rectangles that cover every marked pixel and
  // overlap none of each other, then nothing changed again. The vector is
  // the region's own, valid until the next call.
  const std::vector<Rect>& Take();

 private:
  // Adds the rectangles of `from` to out_ (which holds none that overlap),
  // sorted by their tops, joining or cutting each where it meets one there.
  void Gather(std::vector<Rect>& from);
  void Place(const Rect& r);
  // Joins the cheapest pairs of out_ until at most kMaxRectangles are left.
  void Reduce();

  std::int32_t width_ = 0, height_ = 0;
  bool all_ = false;
  std::vector<Rect> marks_;
  std::vector<Rect> out_, done_, pending_, again_;
  struct Join {
    std::int64_t cost;
    std::uint32_t a, b;
  };
  std::vector<Join> joins_;
  std::vector<std::uint8_t> used_;
};

}  // namespace nupe::platform_detail

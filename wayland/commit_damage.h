#pragma once
// Internal to wayland/: the damage a commit sends, few rectangles that cover
// what changed.
//
// A compositor keeps damage as a region of rows of rectangles (pixman's:
// bands of rows, each a list of spans, bands with the same spans joined),
// adds the damage of the frame before for a buffer it reuses, and repaints
// the region's bounding box instead once it holds more than 20 rectangles
// (wlroots does so). A crowd spread over the screen would then repaint most
// of it. So the changed rectangles go out as they are where they and the
// commit before's make a region of at most kMaxRects; otherwise each is
// stretched to the full height of the bands of the buffer it reaches into
// (kBands of them, the same for every commit, so two commits' rectangles
// share their bands), and neighbours in a band are joined, always the pair
// with the narrowest gap (the least area added), until there are at most
// kMaxRects and the region with the commit before's holds no more. A few
// changes are also merged as they lie, the pair whose bounding box adds the
// least area first, and the way that repaints less goes out.
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/geometry.h"

namespace nupe::platform_detail {

// The region covered by `a` and `b` in the banded form above: how many
// rectangles it holds, and the pixels the compositor repaints for it (its
// bounding box's beyond kMaxRects).
struct RegionSize {
  std::size_t Rects = 0;
  long long Repainted = 0;
};
// What measuring needs, kept from call to call so that a frame allocates
// nothing once it has seen as many rectangles as a frame makes.
struct RegionScratch {
  std::vector<Rect> All;
  std::vector<std::int32_t> Edges;
  std::vector<std::pair<std::int32_t, std::int32_t>> Spans, Above;
};
RegionSize MeasureRegion(const std::vector<Rect>& a, const std::vector<Rect>& b, RegionScratch& scratch);
inline RegionSize MeasureRegion(const std::vector<Rect>& a, const std::vector<Rect>& b) {
  RegionScratch scratch;
  return MeasureRegion(a, b, scratch);
}

class CommitDamage {
 public:
  static constexpr std::size_t kMaxRects = 20;
  // The bands of equal height the buffer is cut into where the changes go
  // out joined (five repaint least on wlroots' pixman renderer, for 50
  // figures at 1920 x 1080 and 3840 x 2160 and for 500: fewer make taller
  // spans, more leave fewer spans to each band).
  static constexpr int kBands = 5;
  // Up to this many changes are also merged without bands, and whichever
  // way repaints less is sent (a few figures in bands would repaint much
  // of their height; more of them are never better merged so).
  static constexpr std::size_t kMaxFreeMerge = 24;

  // The damage for a commit that changed `changed` (buffer pixels, none
  // empty), merged as above; it is remembered as the commit before's for the
  // next call. The vector is this object's own, valid until the next call.
  // `height` is the buffer's.
  const std::vector<Rect>& Limit(const std::vector<Rect>& changed, std::int32_t height);

  // Nothing is known of the commit before (a new buffer, a new surface).
  void Forget() { previous_.clear(); }

 private:
  struct Span {
    std::int32_t Left = 0, Right = 0;
  };
  struct Gap {
    std::int32_t Width = 0;
    int Band = 0;
    std::size_t Index = 0;  // of the span after it
  };

  // Merges `rects` without bands, the pair whose bounding box adds the
  // least area first, until the limits above hold.
  void MergeFreely(std::vector<Rect>& rects) const;

  std::vector<Rect> previous_, current_, free_;
  // Scratch, kept so that a frame allocates little.
  std::vector<Span> spans_[kBands];
  std::vector<Gap> gaps_;
  std::vector<bool> closed_[kBands];  // per span: joined to the one before
  mutable RegionScratch measure_;
};

}  // namespace nupe::platform_detail

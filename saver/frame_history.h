#pragma once
// What each buffer of the flipping chain holds, so that a frame can start
// from the picture last composed into its buffer. When the still picture
// under that old frame's cells (the background, or the desktop unshifted)
// is the one the new frame lays down, taking those cells off again is all
// the copying the frame needs: a few pixels per cell instead of the whole
// screen twice.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "crowd/figure.h"
#include "display/atlas.h"
#include "platform/gdi.h"

namespace nupe {

// The still picture under a buffer's cells.
enum class FrameBase : std::uint8_t {
  Unknown,     // anything else: the next frame lays its picture down whole
  Background,  // the background surface, as it is
  Desktop,     // the desktop surface, unshifted
};

// One keyed copy from the atlas, as DrawCell made it.
struct DrawnCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  RECT Source{};
};

struct BufferContents {
  // A glyph and a figure for every member of the crowd.
  static constexpr std::int32_t kMaxCells = 2 * kCrowdSize;

  FrameBase Base = FrameBase::Unknown;
  std::int32_t Count = 0;
  std::array<DrawnCell, kMaxCells> Cells{};

  void Start(FrameBase base) {
    Base = base;
    Count = 0;
  }
  void Add(std::int32_t x, std::int32_t y, const RECT& source) {
    if (Count == kMaxCells) {
      Base = FrameBase::Unknown;  // cannot be undone cell by cell any more
      return;
    }
    Cells[static_cast<std::size_t>(Count++)] = DrawnCell{x, y, source};
  }
};

// The back buffer's contents and the primary's; a successful Flip exchanges
// the two buffers, so their records change places with them.
class FrameHistory {
 public:
  BufferContents& Back() { return buffers_[back_]; }
  void Flipped() { back_ ^= 1; }

  // Where the back buffer may differ from the frame the screen shows (the
  // primary's): the ink of the cells of both, when both hold the same still
  // picture under their cells (a keyed copy writes nothing outside its ink).
  // False when any pixel may differ. The rectangles are the history's own,
  // valid until the next call.
  bool ChangedSinceShown(const AtlasInk& ink, const RECT*& rects, std::size_t& count) {
    const BufferContents& back = buffers_[back_];
    const BufferContents& shown = buffers_[back_ ^ 1];
    if (back.Base == FrameBase::Unknown || back.Base != shown.Base) return false;
    count = 0;
    for (const BufferContents* b : {&back, &shown})
      for (std::int32_t i = 0; i < b->Count; ++i) {
        const DrawnCell& c = b->Cells[static_cast<std::size_t>(i)];
        // The source may be clipped: its cell starts at the grid line below it.
        const std::int32_t cellLeft = c.Source.left - c.Source.left % kCellWidth;
        const std::int32_t cellTop = c.Source.top - c.Source.top % kCellHeight;
        const RECT cellInk = ink.Of(cellLeft, cellTop);
        const std::int32_t left = std::max(c.Source.left, cellLeft + cellInk.left);
        const std::int32_t top = std::max(c.Source.top, cellTop + cellInk.top);
        const std::int32_t right = std::min(c.Source.right, cellLeft + cellInk.right);
        const std::int32_t bottom = std::min(c.Source.bottom, cellTop + cellInk.bottom);
        if (left >= right || top >= bottom) continue;
        changed_[count++] = RECT{c.X + (left - c.Source.left), c.Y + (top - c.Source.top),
                                 c.X + (right - c.Source.left), c.Y + (bottom - c.Source.top)};
      }
    rects = changed_.data();
    return true;
  }

  // After anything that may have changed either buffer behind our back.
  void Forget() {
    for (BufferContents& b : buffers_) b.Start(FrameBase::Unknown);
  }

 private:
  std::array<BufferContents, 2> buffers_{};
  std::size_t back_ = 0;
  std::array<RECT, 2 * BufferContents::kMaxCells> changed_{};
};

}  // namespace nupe

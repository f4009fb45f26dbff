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
#include "platform/geometry.h"

namespace nupe {

// The still picture under a buffer's cells.
enum class FrameBase : std::uint8_t {
  Unknown,     // anything else: the next frame lays its picture down whole
  Background,  // the background surface, as it is
  Desktop,     // the desktop surface, unshifted
};

// One keyed copy from the atlas, as DrawCell made it, with the screen
// rectangle of its ink (a keyed copy writes nothing outside it; empty when
// the cell has none, or when its buffer is not Inked).
struct DrawnCell {
  std::int32_t X = 0;
  std::int32_t Y = 0;
  Rect Source{};
  Rect Ink{};
};

struct BufferContents {
  // A glyph and a figure for every member of the crowd.
  static constexpr std::int32_t kMaxCells = 2 * kCrowdSize;

  FrameBase Base = FrameBase::Unknown;
  bool Inked = false;  // the cells carry their ink; only a present of what changed reads it
  std::int32_t Count = 0;
  std::array<DrawnCell, kMaxCells> Cells{};

  void Start(FrameBase base, bool inked) {
    Base = base;
    Inked = inked;
    Count = 0;
  }
  void Add(std::int32_t x, std::int32_t y, const Rect& source, const Rect& ink) {
    if (Count == kMaxCells) {
      Base = FrameBase::Unknown;  // cannot be undone cell by cell any more
      return;
    }
    Cells[static_cast<std::size_t>(Count++)] = DrawnCell{x, y, source, ink};
  }
  // A cell whose ink is all of it.
  void Add(std::int32_t x, std::int32_t y, const Rect& source) {
    Add(x, y, source, Rect{x, y, x + (source.right - source.left), y + (source.bottom - source.top)});
  }
};

// The back buffer's contents and the shown frame's; a successful present
// exchanges the two buffers, so their records change places with them, or
// (`kept`: a present that copies) makes the shown frame the back buffer's.
class FrameHistory {
 public:
  BufferContents& Back() { return buffers_[back_]; }
  void Flipped(bool kept = false) {
    if (!kept) {
      back_ ^= 1;
      return;
    }
    const BufferContents& from = buffers_[back_];
    BufferContents& shown = buffers_[back_ ^ 1];
    shown.Start(from.Base, from.Inked);
    shown.Count = from.Count;
    std::copy_n(from.Cells.begin(), from.Count, shown.Cells.begin());
  }

  // Where the back buffer may differ from the frame the screen shows (the
  // primary's), when both hold the same still picture under inked cells:
  // the ink of their cells, less the cells that stand where they stood with
  // the same picture, in the same order against every still cell they
  // overlap. False when any pixel may differ. The rectangles are the
  // history's own, valid until the next call.
  bool ChangedSinceShown(const Rect*& rects, std::size_t& count);

  // After anything that may have changed either buffer behind our back.
  void Forget() {
    for (BufferContents& b : buffers_) b.Start(FrameBase::Unknown, false);
  }

 private:
  static constexpr std::size_t kCells = 2 * BufferContents::kMaxCells;
  static constexpr std::size_t kSlots = 4096;  // a power of two, over kCells
  static constexpr std::int32_t kNone = -1;

  // ChangedSinceShown's steps. Cells are numbered back first (0 ..), then
  // shown (kMaxCells ..).
  void ClearPartners();
  const Rect& InkOf(std::int32_t cell) const {
    return cell < BufferContents::kMaxCells
               ? buffers_[back_].Cells[static_cast<std::size_t>(cell)].Ink
               : buffers_[back_ ^ 1].Cells[static_cast<std::size_t>(cell - BufferContents::kMaxCells)].Ink;
  }
  void PairStillCells();
  void IndexByTile();
  bool Still(std::int32_t cell) const;

  std::array<BufferContents, 2> buffers_{};
  std::size_t back_ = 0;
  std::array<Rect, kCells> changed_{};

  // Scratch of one call, kept here so that a frame allocates nothing.
  std::array<std::int32_t, kCells> partner_{};  // the same cell in the other buffer
  std::array<std::int32_t, kSlots> slot_{};     // shown cells by what they draw where
  std::array<std::int32_t, kSlots> tileHead_{};
  std::array<std::uint32_t, kSlots> slotStamp_{};
  std::array<std::uint32_t, kSlots> tileStamp_{};
  std::array<std::int32_t, 4 * kCells> entryCell_{};  // a cell's ink meets at most 2 x 2 tiles
  std::array<std::int32_t, 4 * kCells> entryNext_{};
  std::uint32_t stamp_ = 0;
};

}  // namespace nupe

#include "saver/frame_history.h"

#include <algorithm>

namespace nupe {
namespace {

constexpr std::int32_t kTile = 64;  // wider and taller than a cell

bool Empty(const Rect& r) { return r.left >= r.right || r.top >= r.bottom; }

bool Overlap(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool SameCell(const DrawnCell& a, const DrawnCell& b) {
  return a.X == b.X && a.Y == b.Y && a.Source.left == b.Source.left && a.Source.top == b.Source.top &&
         a.Source.right == b.Source.right && a.Source.bottom == b.Source.bottom;
}

std::uint32_t Hash(const DrawnCell& c) {
  std::uint32_t h = static_cast<std::uint32_t>(c.X) * 0x9E3779B1u ^ static_cast<std::uint32_t>(c.Y) * 0x85EBCA77u ^
                    static_cast<std::uint32_t>(c.Source.left) * 0xC2B2AE3Du ^
                    static_cast<std::uint32_t>(c.Source.top) * 0x27D4EB2Fu ^
                    static_cast<std::uint32_t>(c.Source.right - c.Source.left) * 0x165667B1u ^
                    static_cast<std::uint32_t>(c.Source.bottom - c.Source.top);
  return h ^ (h >> 15);
}

std::uint32_t TileHash(std::int32_t tx, std::int32_t ty) {
  const std::uint32_t h = static_cast<std::uint32_t>(tx) * 0x9E3779B1u ^ static_cast<std::uint32_t>(ty) * 0x85EBCA77u;
  return h ^ (h >> 15);
}

// Floor division by the tile size, for cells partly off the screen's top or left.
std::int32_t TileOf(std::int32_t v) { return v >= 0 ? v / kTile : -((-v + kTile - 1) / kTile); }

}  // namespace

bool FrameHistory::ChangedSinceShown(const Rect*& rects, std::size_t& count) {
  const BufferContents& back = buffers_[back_];
  const BufferContents& shown = buffers_[back_ ^ 1];
  if (back.Base == FrameBase::Unknown || back.Base != shown.Base || !back.Inked || !shown.Inked) return false;
  ++stamp_;
  ClearPartners();
  PairStillCells();
  IndexByTile();
  // A cell standing still sends nothing; one that moved sends its ink in
  // both buffers. A cell that stood still but cannot be left out is sent
  // once, from the back buffer.
  count = 0;
  for (std::int32_t i = 0; i < back.Count; ++i)
    if (!Empty(InkOf(i)) && !Still(i)) changed_[count++] = InkOf(i);
  const std::int32_t first = BufferContents::kMaxCells;
  for (std::int32_t j = first; j < first + shown.Count; ++j)
    if (!Empty(InkOf(j)) && partner_[static_cast<std::size_t>(j)] == kNone) changed_[count++] = InkOf(j);
  rects = changed_.data();
  return true;
}

void FrameHistory::ClearPartners() {
  const std::int32_t counts[] = {buffers_[back_].Count, buffers_[back_ ^ 1].Count};
  for (std::size_t k = 0; k < 2; ++k)
    std::fill_n(partner_.begin() + static_cast<std::ptrdiff_t>(k * BufferContents::kMaxCells), counts[k], kNone);
}

// Pairs each back cell with the shown cell drawing the same picture at the
// same place. A picture drawn twice at one place in one buffer pairs once;
// the rest count as moved.
void FrameHistory::PairStillCells() {
  const BufferContents& back = buffers_[back_];
  const BufferContents& shown = buffers_[back_ ^ 1];
  const std::int32_t first = BufferContents::kMaxCells;
  for (std::int32_t j = 0; j < shown.Count; ++j) {
    const DrawnCell& c = shown.Cells[static_cast<std::size_t>(j)];
    for (std::uint32_t h = Hash(c);; ++h) {
      const std::size_t s = h & (kSlots - 1);
      if (slotStamp_[s] != stamp_) {
        slotStamp_[s] = stamp_;
        slot_[s] = first + j;
        break;
      }
      if (SameCell(shown.Cells[static_cast<std::size_t>(slot_[s] - first)], c)) break;  // the first one pairs
    }
  }
  for (std::int32_t i = 0; i < back.Count; ++i) {
    const DrawnCell& c = back.Cells[static_cast<std::size_t>(i)];
    for (std::uint32_t h = Hash(c);; ++h) {
      const std::size_t s = h & (kSlots - 1);
      if (slotStamp_[s] != stamp_) break;
      const std::int32_t j = slot_[s];
      if (!SameCell(shown.Cells[static_cast<std::size_t>(j - first)], c)) continue;
      if (partner_[static_cast<std::size_t>(j)] == kNone) {
        partner_[static_cast<std::size_t>(j)] = i;
        partner_[static_cast<std::size_t>(i)] = j;
      }
      break;
    }
  }
}

// Every back cell paired with a shown one, listed under each tile its ink
// meets: the cells a still cell's order is checked against.
void FrameHistory::IndexByTile() {
  std::size_t entries = 0;
  for (std::int32_t cell = 0; cell < buffers_[back_].Count; ++cell) {
    const Rect& r = InkOf(cell);
    if (partner_[static_cast<std::size_t>(cell)] == kNone || Empty(r)) continue;
    for (std::int32_t ty = TileOf(r.top); ty <= TileOf(r.bottom - 1); ++ty)
      for (std::int32_t tx = TileOf(r.left); tx <= TileOf(r.right - 1); ++tx) {
        const std::size_t t = TileHash(tx, ty) & (kSlots - 1);
        if (tileStamp_[t] != stamp_) {
          tileStamp_[t] = stamp_;
          tileHead_[t] = kNone;
        }
        entryCell_[entries] = cell;
        entryNext_[entries] = tileHead_[t];
        tileHead_[t] = static_cast<std::int32_t>(entries++);
      }
  }
}

// Whether back cell `cell`, paired with a shown one, can be left out. A pixel
// of its ink under a moved cell is sent with that cell's ink; any other pixel
// is covered in both buffers by cells that stood still, and when each of them
// keeps its order against every still cell it overlaps (this check, made for
// each), they are the same cells in the same order: the pixel is the same.
bool FrameHistory::Still(std::int32_t cell) const {
  const std::int32_t mate = partner_[static_cast<std::size_t>(cell)];
  if (mate == kNone) return false;
  const Rect& r = InkOf(cell);
  for (std::int32_t ty = TileOf(r.top); ty <= TileOf(r.bottom - 1); ++ty)
    for (std::int32_t tx = TileOf(r.left); tx <= TileOf(r.right - 1); ++tx) {
      const std::size_t t = TileHash(tx, ty) & (kSlots - 1);
      if (tileStamp_[t] != stamp_) continue;
      for (std::int32_t e = tileHead_[t]; e != kNone; e = entryNext_[static_cast<std::size_t>(e)]) {
        const std::int32_t other = entryCell_[static_cast<std::size_t>(e)];
        if (other == cell || !Overlap(r, InkOf(other))) continue;
        // Drawn before or after this cell, in each buffer.
        if ((other < cell) != (partner_[static_cast<std::size_t>(other)] < mate)) return false;
      }
    }
  return true;
}

}  // namespace nupe

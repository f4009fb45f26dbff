#pragma once
// Internal to platform/: colour-keyed copies between pixel buffers of one
// format that move only the pixels that are not the key, and the clipping
// every surface copy goes through.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/geometry.h"
#include "platform/pixels.h"

namespace nupe::platform_detail {

// Clips a copy of rectangle `r` of a sourceWidth × sourceHeight picture to
// (dx, dy) of a destWidth × destHeight one: first to the source, then to the
// destination, the landing point moving with the rectangle's top-left
// corner. False when nothing is left (and nothing is changed). `r` must not
// be inverted.
bool ClipCopy(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t destWidth, std::int32_t destHeight,
              Rect& r, int& dx, int& dy);

// The non-key pixels of a colour-keyed picture as runs per row, so that keyed
// copies move only the pixels that show: the figures are thin lines and most
// of a cell is key. A copy of a rectangle walks a list of the runs inside
// it, made the first time that rectangle is copied and kept in a small hash
// table (the frame copies the same few hundred cells over and over). The
// table takes at most kMaxPrograms lists: cells clipped at the screen's edges
// come in endless variety, and once it is full a rectangle without a list is
// copied by walking its rows' runs directly, so memory stays flat and frames
// allocate nothing. `blockFirst` finds a row's first run near a given x.
//
// The picture is at most kMaxWidth pixels wide, in a format of whole bytes
// (8 bits and more). The runs describe the pixels as they were at Build:
// build again after the picture changes.
class KeyedRuns {
 public:
  static constexpr std::int32_t kMaxWidth = 65535;

  static bool IsKey(std::uint32_t v, std::uint32_t low, std::uint32_t high) { return v >= low && v <= high; }

  // The runs of the values of `pixels` outside low .. high. Throws
  // std::bad_alloc when there is no memory for them.
  void Build(const PixelBuffer& pixels, std::uint32_t low, std::uint32_t high);

  // Copies the non-key pixels of `source`'s rectangle (already clipped to
  // both pictures) to (dx, dy) of `dest`. `source` is the picture built from.
  void Copy(const PixelBuffer& source, const Rect& r, PixelBuffer& dest, int dx, int dy);

  // Puts back, from the same places of `base`, exactly the pixels that
  // Copy(source, r, dest, dx, dy) writes. `base` has dest's size and format;
  // its Pitch may be 0, one row standing for all.
  void Undo(const PixelBuffer& source, const Rect& r, PixelBuffer& dest, const PixelBuffer& base, int dx, int dy);

 private:
  static constexpr int kBlockShift = 4;
  static constexpr std::size_t kCacheSlots = 4096;
  static constexpr std::size_t kProbes = 4;
  static constexpr std::size_t kMaxPrograms = 1024;

  struct Span {
    std::uint16_t begin;
    std::uint16_t end;  // exclusive
  };

  // A run is copied as pieces of two fixed-size moves, the second one
  // ending where the run ends and overlapping the first rather than reaching
  // past the run: a run of 6 four-byte pixels is 16 bytes at byte 0 and 16
  // at byte 8. Fixed sizes copy without a loop or a branch on the length;
  // pieces of one size are kept together, largest first. The destination
  // offsets are worked out for the pitch of the picture copied to last (the
  // back buffer, frame after frame).
  struct Piece {
    std::uint32_t sourceOffset;  // in the program's packed pixels
    std::uint32_t destOffset;    // from the copy's top-left byte, for destPitch
    std::uint32_t second;        // where the second move starts, from the first
  };
  struct Place {
    std::uint32_t row;    // from the copy's top row
    std::uint32_t byteX;  // from the copy's left edge
  };
  static constexpr std::uint32_t kPieceSizes[5] = {16, 8, 4, 2, 1};
  struct Program {
    bool valid = false;
    Rect rect;
    std::int32_t destPitch = -1;
    std::vector<Piece> pieces;
    std::vector<Place> places;
    // The runs' pixels one after the other: a cell's few hundred pixels in a
    // few cache lines instead of a line or two on each of its rows.
    std::vector<std::uint8_t> packed;
    std::array<std::uint32_t, 6> start{};  // pieces of kPieceSizes[k] are start[k] .. start[k + 1]
  };
  struct Pending {
    std::uint32_t size;
    std::uint32_t sourceOffset;
    std::uint32_t second;
    Place place;
  };

  // The runs of each row of the rectangle, moved one by one. `fromRow(y)`
  // gives where source row y's pixels come from, indexed by source x: the
  // source itself for a copy, the base picture under the landing place for
  // an undo.
  template <typename FromRow>
  void MoveRuns(const Rect& r, PixelBuffer& dest, int dx, int dy, FromRow fromRow) const;
  void CopyByRuns(const PixelBuffer& source, const Rect& r, PixelBuffer& dest, int dx, int dy) const;
  void UndoByRuns(const Rect& r, PixelBuffer& dest, const PixelBuffer& base, int dx, int dy) const;

  // The first run of row y that ends after x.
  const Span* FirstSpan(int y, int x) const;

  // Each piece's two moves to `to` + its destination offset, read at
  // `sourceOf(index of the piece)`: the packed pixels for a copy, the base
  // picture for an undo, a base of one row at the piece's own columns.
  template <std::size_t Size, typename SourceOf>
  static void MovePieces(const Piece* pieces, std::uint32_t begin, std::uint32_t end, std::uint8_t* to,
                         SourceOf sourceOf);
  template <typename SourceOf>
  static void MoveAllPieces(const Program& program, std::uint8_t* to, SourceOf sourceOf);

  // The program with its destination offsets worked out for `pitch`.
  static Program& ForPitch(Program& program, std::int32_t pitch);
  static void Repitch(Program& program, std::int32_t pitch);

  // A run of `length` bytes: pieces of two 16-byte moves 32 bytes apart, the
  // last of them closing up on the run's end; short runs take one piece of
  // the largest size that fits twice or once.
  static void AddRun(std::vector<Pending>& out, std::uint32_t sourceOffset, std::uint32_t row, std::uint32_t byteX,
                     std::uint32_t length);

  // The list of the rectangle's runs, made now if there is room for it.
  Program* ProgramFor(const PixelBuffer& source, const Rect& r);
  // A new list in the free slot `chosen` (null: none among the probes).
  Program* Make(const PixelBuffer& source, const Rect& r, Program* chosen);

  int blocks_ = 0;
  std::int32_t bytes_ = 4;
  std::vector<std::uint32_t> rowStart_;
  std::vector<Span> spans_;
  std::vector<std::uint32_t> blockFirst_;
  std::vector<Program> cache_;
  std::size_t programs_ = 0;
  std::vector<Pending> pending_;
};

// ---- Inline: what a frame runs once per cell, so that a surface's copy
// compiles into one piece with it ----

inline bool ClipCopy(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t destWidth,
                     std::int32_t destHeight, Rect& r, int& dx, int& dy) {
  // In 64 bits: a landing point far off either surface may be anywhere in
  // the 32-bit range.
  std::int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom, x = dx, y = dy;
  if (left < 0) {
    x -= left;
    left = 0;
  }
  if (top < 0) {
    y -= top;
    top = 0;
  }
  right = std::min<std::int64_t>(right, sourceWidth);
  bottom = std::min<std::int64_t>(bottom, sourceHeight);
  if (x < 0) {
    left -= x;
    x = 0;
  }
  if (y < 0) {
    top -= y;
    y = 0;
  }
  right = std::min(right, left + destWidth - x);
  bottom = std::min(bottom, top + destHeight - y);
  if (left >= right || top >= bottom) return false;
  // Inside both pictures now, so every value fits again.
  r = Rect{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
           static_cast<std::int32_t>(bottom)};
  dx = static_cast<int>(x);
  dy = static_cast<int>(y);
  return true;
}

inline KeyedRuns::Program* KeyedRuns::ProgramFor(const PixelBuffer& source, const Rect& r) {
  const std::uint32_t hash = static_cast<std::uint32_t>(r.left) * 0x9E3779B1u ^
                             static_cast<std::uint32_t>(r.top) * 0x85EBCA77u ^
                             static_cast<std::uint32_t>(r.right) * 0xC2B2AE3Du ^
                             static_cast<std::uint32_t>(r.bottom) * 0x27D4EB2Fu;
  // A few slots in a row may hold the rectangle; a new one takes the
  // first free slot among them, or else the first.
  const std::size_t home = (hash ^ (hash >> 15)) & (kCacheSlots - 1);
  Program* chosen = nullptr;
  for (std::size_t i = 0; i < kProbes; ++i) {
    Program& q = cache_[(home + i) & (kCacheSlots - 1)];
    if (!q.valid) {
      if (!chosen) chosen = &q;
      continue;
    }
    if (q.rect.left == r.left && q.rect.top == r.top && q.rect.right == r.right && q.rect.bottom == r.bottom) return &q;
  }
  return Make(source, r, chosen);
}

template <std::size_t Size, typename SourceOf>
inline void KeyedRuns::MovePieces(const Piece* pieces, std::uint32_t begin, std::uint32_t end, std::uint8_t* to,
                                  SourceOf sourceOf) {
  for (std::uint32_t i = begin; i < end; ++i) {
    const Piece& p = pieces[i];
    const std::uint8_t* s = sourceOf(i);
    std::uint8_t* d = to + p.destOffset;
    std::uint8_t a[Size], b[Size];
    std::memcpy(a, s, Size);
    std::memcpy(b, s + p.second, Size);
    std::memcpy(d, a, Size);
    std::memcpy(d + p.second, b, Size);
  }
}

template <typename SourceOf>
inline void KeyedRuns::MoveAllPieces(const Program& program, std::uint8_t* to, SourceOf sourceOf) {
  const Piece* p = program.pieces.data();
  const std::array<std::uint32_t, 6>& at = program.start;
  MovePieces<16>(p, at[0], at[1], to, sourceOf);
  MovePieces<8>(p, at[1], at[2], to, sourceOf);
  MovePieces<4>(p, at[2], at[3], to, sourceOf);
  MovePieces<2>(p, at[3], at[4], to, sourceOf);
  MovePieces<1>(p, at[4], at[5], to, sourceOf);
}

inline KeyedRuns::Program& KeyedRuns::ForPitch(Program& program, std::int32_t pitch) {
  if (program.destPitch != pitch) Repitch(program, pitch);
  return program;
}

inline void KeyedRuns::Copy(const PixelBuffer& source, const Rect& r, PixelBuffer& dest, int dx, int dy) {
  Program* found = ProgramFor(source, r);
  if (!found) {
    CopyByRuns(source, r, dest, dx, dy);
    return;
  }
  Program& program = ForPitch(*found, dest.Pitch);
  const std::uint8_t* from = program.packed.data();
  std::uint8_t* to = dest.Row(dy) + static_cast<std::ptrdiff_t>(dx) * bytes_;
  const Piece* pieces = program.pieces.data();
  MoveAllPieces(program, to, [=](std::uint32_t i) { return from + pieces[i].sourceOffset; });
}

inline void KeyedRuns::Undo(const PixelBuffer& source, const Rect& r, PixelBuffer& dest, const PixelBuffer& base,
                            int dx, int dy) {
  // A base of one row standing for every row (a surface of one colour) is
  // read at each piece's columns.
  const bool oneRow = base.Pitch == 0;
  Program* found = base.Pitch == dest.Pitch || oneRow ? ProgramFor(source, r) : nullptr;
  if (!found) {
    UndoByRuns(r, dest, base, dx, dy);
    return;
  }
  Program& program = ForPitch(*found, dest.Pitch);
  if (oneRow) {
    const std::ptrdiff_t x = static_cast<std::ptrdiff_t>(dx) * bytes_;
    const std::uint8_t* row = base.Row(0) + x;
    const Place* places = program.places.data();
    MoveAllPieces(program, dest.Row(dy) + x, [=](std::uint32_t i) { return row + places[i].byteX; });
    return;
  }
  const std::ptrdiff_t at = dest.Row(dy) - dest.Row(0) + static_cast<std::ptrdiff_t>(dx) * bytes_;
  const std::uint8_t* from = base.Row(0) + at;
  std::uint8_t* to = dest.Row(0) + at;
  const Piece* pieces = program.pieces.data();
  MoveAllPieces(program, to, [=](std::uint32_t i) { return from + pieces[i].destOffset; });
}

}  // namespace nupe::platform_detail

#pragma once
// Internal to platform/: colour-keyed copies between pixel buffers of one
// format that move only the pixels that are not the key, and the clipping
// every surface copy goes through.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/gdi.h"
#include "platform/pixels.h"

namespace nupe::platform_detail {

// Clips a copy of rectangle `r` of a sourceWidth × sourceHeight picture to
// (dx, dy) of a destWidth × destHeight one: first to the source, then to the
// destination, the landing point moving with the rectangle's top-left
// corner. False when nothing is left (and nothing is changed). `r` must not
// be inverted.
bool ClipCopy(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t destWidth,
              std::int32_t destHeight, RECT& r, int& dx, int& dy);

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
  void Copy(const PixelBuffer& source, const RECT& r, PixelBuffer& dest, int dx, int dy);

  // Puts back, from the same places of `base`, exactly the pixels that
  // Copy(source, r, dest, dx, dy) writes. `base` has dest's size and format;
  // its Pitch may be 0, one row standing for all.
  void Undo(const PixelBuffer& source, const RECT& r, PixelBuffer& dest, const PixelBuffer& base, int dx, int dy);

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
    RECT rect;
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
  void MoveRuns(const RECT& r, PixelBuffer& dest, int dx, int dy, FromRow fromRow) const;

  // The first run of row y that ends after x.
  const Span* FirstSpan(int y, int x) const;

  // Each piece's two moves, read at `from` + its offset named by From: the
  // packed pixels for a copy, the base picture for an undo.
  template <std::size_t Size, std::uint32_t Piece::*From>
  static void MovePieces(const Piece* p, const Piece* end, const std::uint8_t* from, std::uint8_t* to);
  template <std::uint32_t Piece::*From>
  static void MoveAllPieces(const Program& program, const std::uint8_t* from, std::uint8_t* to);

  // The same, reading a base of one row at each piece's own columns.
  template <std::size_t Size>
  static void MovePiecesFromRow(const Piece* p, const Piece* end, const Place* place, const std::uint8_t* row,
                                std::uint8_t* to);
  static void MoveAllPiecesFromRow(const Program& program, const std::uint8_t* row, std::uint8_t* to);

  // The program with its destination offsets worked out for `pitch`.
  static Program& ForPitch(Program& program, std::int32_t pitch);

  // A run of `length` bytes: pieces of two 16-byte moves 32 bytes apart, the
  // last of them closing up on the run's end; short runs take one piece of
  // the largest size that fits twice or once.
  static void AddRun(std::vector<Pending>& out, std::uint32_t sourceOffset, std::uint32_t row,
                     std::uint32_t byteX, std::uint32_t length);

  // The list of the rectangle's runs, made now if there is room for it.
  Program* ProgramFor(const PixelBuffer& source, const RECT& r);

  int blocks_ = 0;
  std::int32_t bytes_ = 4;
  std::vector<std::uint32_t> rowStart_;
  std::vector<Span> spans_;
  std::vector<std::uint32_t> blockFirst_;
  std::vector<Program> cache_;
  std::size_t programs_ = 0;
  std::vector<Pending> pending_;
};

}  // namespace nupe::platform_detail

#include "platform/keyed_copy.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nupe::platform_detail {

bool ClipCopy(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t destWidth,
              std::int32_t destHeight, RECT& r, int& dx, int& dy) {
  // In 64 bits: a landing point of DirectDraw's unsigned coordinates may be
  // anywhere in the 32-bit range.
  std::int64_t left = r.left, top = r.top, right = r.right, bottom = r.bottom, x = dx, y = dy;
  if (left < 0) { x -= left; left = 0; }
  if (top < 0) { y -= top; top = 0; }
  right = std::min<std::int64_t>(right, sourceWidth);
  bottom = std::min<std::int64_t>(bottom, sourceHeight);
  if (x < 0) { left -= x; x = 0; }
  if (y < 0) { top -= y; y = 0; }
  right = std::min(right, left + destWidth - x);
  bottom = std::min(bottom, top + destHeight - y);
  if (left >= right || top >= bottom) return false;
  // Inside both pictures now, so every value fits again.
  r = RECT{static_cast<std::int32_t>(left), static_cast<std::int32_t>(top), static_cast<std::int32_t>(right),
           static_cast<std::int32_t>(bottom)};
  dx = static_cast<int>(x);
  dy = static_cast<int>(y);
  return true;
}

void KeyedRuns::Build(const PixelBuffer& pixels, std::uint32_t low, std::uint32_t high) {
  const int w = pixels.Width, h = pixels.Height;
  blocks_ = (w >> kBlockShift) + 1;
  rowStart_.assign(static_cast<std::size_t>(h) + 1, 0);
  spans_.clear();
  blockFirst_.assign(static_cast<std::size_t>(h) * blocks_, 0);
  std::vector<std::uint32_t> values(static_cast<std::size_t>(std::max(w, 0)));
  for (int y = 0; y < h; ++y) {
    rowStart_[y] = static_cast<std::uint32_t>(spans_.size());
    pixels.ReadRow(y, values.data());
    int x = 0;
    while (x < w) {
      while (x < w && IsKey(values[x], low, high)) ++x;
      if (x >= w) break;
      const int begin = x;
      while (x < w && !IsKey(values[x], low, high)) ++x;
      spans_.push_back({static_cast<std::uint16_t>(begin), static_cast<std::uint16_t>(x)});
    }
    const std::uint32_t first = rowStart_[y], last = static_cast<std::uint32_t>(spans_.size());
    std::uint32_t s = first;
    for (int b = 0; b < blocks_; ++b) {
      const int bx = b << kBlockShift;
      while (s < last && spans_[s].end <= bx) ++s;
      blockFirst_[static_cast<std::size_t>(y) * blocks_ + b] = s - first;
    }
  }
  rowStart_[h] = static_cast<std::uint32_t>(spans_.size());
  bytes_ = StorageBits(pixels.Format) / 8;
  cache_.assign(kCacheSlots, Program{});
  programs_ = 0;
}

void KeyedRuns::Copy(const PixelBuffer& source, const RECT& r, PixelBuffer& dest, int dx, int dy) {
  Program* found = ProgramFor(source, r);
  if (!found) {
    MoveRuns(r, dest, dx, dy, [&](int y) { return source.Row(y); });
    return;
  }
  Program& program = ForPitch(*found, dest.Pitch);
  const std::uint8_t* from = program.packed.data();
  std::uint8_t* to = dest.Row(dy) + static_cast<std::ptrdiff_t>(dx) * bytes_;
  MoveAllPieces<&Piece::sourceOffset>(program, from, to);
}

void KeyedRuns::Undo(const PixelBuffer& source, const RECT& r, PixelBuffer& dest, const PixelBuffer& base, int dx,
                     int dy) {
  // A base of one row standing for every row (a surface of one colour) is
  // read at each piece's columns.
  const bool oneRow = base.Pitch == 0;
  Program* found = base.Pitch == dest.Pitch || oneRow ? ProgramFor(source, r) : nullptr;
  if (!found) {
    MoveRuns(r, dest, dx, dy, [&](int y) {
      return base.Row(dy + y - r.top) + static_cast<std::ptrdiff_t>(dx - r.left) * bytes_;
    });
    return;
  }
  Program& program = ForPitch(*found, dest.Pitch);
  if (oneRow) {
    const std::ptrdiff_t x = static_cast<std::ptrdiff_t>(dx) * bytes_;
    MoveAllPiecesFromRow(program, base.Row(0) + x, dest.Row(dy) + x);
    return;
  }
  const std::ptrdiff_t at = dest.Row(dy) - dest.Row(0) + static_cast<std::ptrdiff_t>(dx) * bytes_;
  const std::uint8_t* from = base.Row(0) + at;
  std::uint8_t* to = dest.Row(0) + at;
  MoveAllPieces<&Piece::destOffset>(program, from, to);
}

template <typename FromRow>
void KeyedRuns::MoveRuns(const RECT& r, PixelBuffer& dest, int dx, int dy, FromRow fromRow) const {
  for (int y = r.top; y < r.bottom; ++y) {
    const Span* s = FirstSpan(y, r.left);
    const Span* end = spans_.data() + rowStart_[y + 1];
    const std::uint8_t* from = fromRow(y);
    std::uint8_t* to = dest.Row(dy + y - r.top) + static_cast<std::ptrdiff_t>(dx - r.left) * bytes_;
    for (; s < end && s->begin < r.right; ++s) {
      const int b = std::max<int>(s->begin, r.left), e = std::min<int>(s->end, r.right);
      std::memcpy(to + static_cast<std::ptrdiff_t>(b) * bytes_, from + static_cast<std::ptrdiff_t>(b) * bytes_,
                  static_cast<std::size_t>(e - b) * bytes_);
    }
  }
}

const KeyedRuns::Span* KeyedRuns::FirstSpan(int y, int x) const {
  const Span* s =
      spans_.data() + rowStart_[y] + blockFirst_[static_cast<std::size_t>(y) * blocks_ + (x >> kBlockShift)];
  const Span* end = spans_.data() + rowStart_[y + 1];
  while (s < end && s->end <= x) ++s;
  return s;
}

template <std::size_t Size, std::uint32_t KeyedRuns::Piece::*From>
void KeyedRuns::MovePieces(const Piece* p, const Piece* end, const std::uint8_t* from, std::uint8_t* to) {
  for (; p < end; ++p) {
    const std::uint8_t* s = from + p->*From;
    std::uint8_t* d = to + p->destOffset;
    std::uint8_t a[Size], b[Size];
    std::memcpy(a, s, Size);
    std::memcpy(b, s + p->second, Size);
    std::memcpy(d, a, Size);
    std::memcpy(d + p->second, b, Size);
  }
}

template <std::uint32_t KeyedRuns::Piece::*From>
void KeyedRuns::MoveAllPieces(const Program& program, const std::uint8_t* from, std::uint8_t* to) {
  const Piece* p = program.pieces.data();
  const std::array<std::uint32_t, 6>& at = program.start;
  MovePieces<16, From>(p + at[0], p + at[1], from, to);
  MovePieces<8, From>(p + at[1], p + at[2], from, to);
  MovePieces<4, From>(p + at[2], p + at[3], from, to);
  MovePieces<2, From>(p + at[3], p + at[4], from, to);
  MovePieces<1, From>(p + at[4], p + at[5], from, to);
}

template <std::size_t Size>
void KeyedRuns::MovePiecesFromRow(const Piece* p, const Piece* end, const Place* place, const std::uint8_t* row,
                                  std::uint8_t* to) {
  for (; p < end; ++p, ++place) {
    const std::uint8_t* s = row + place->byteX;
    std::uint8_t* d = to + p->destOffset;
    std::uint8_t a[Size], b[Size];
    std::memcpy(a, s, Size);
    std::memcpy(b, s + p->second, Size);
    std::memcpy(d, a, Size);
    std::memcpy(d + p->second, b, Size);
  }
}

void KeyedRuns::MoveAllPiecesFromRow(const Program& program, const std::uint8_t* row, std::uint8_t* to) {
  const Piece* p = program.pieces.data();
  const Place* place = program.places.data();
  const std::array<std::uint32_t, 6>& at = program.start;
  MovePiecesFromRow<16>(p + at[0], p + at[1], place + at[0], row, to);
  MovePiecesFromRow<8>(p + at[1], p + at[2], place + at[1], row, to);
  MovePiecesFromRow<4>(p + at[2], p + at[3], place + at[2], row, to);
  MovePiecesFromRow<2>(p + at[3], p + at[4], place + at[3], row, to);
  MovePiecesFromRow<1>(p + at[4], p + at[5], place + at[4], row, to);
}

KeyedRuns::Program& KeyedRuns::ForPitch(Program& program, std::int32_t pitch) {
  if (program.destPitch != pitch) {
    for (std::size_t i = 0; i < program.pieces.size(); ++i)
      program.pieces[i].destOffset = program.places[i].row * static_cast<std::uint32_t>(pitch) + program.places[i].byteX;
    program.destPitch = pitch;
  }
  return program;
}

void KeyedRuns::AddRun(std::vector<Pending>& out, std::uint32_t sourceOffset, std::uint32_t row, std::uint32_t byteX,
                       std::uint32_t length) {
  if (length >= 16) {
    std::uint32_t at = 0;
    for (; at + 32 < length; at += 32) out.push_back({16, sourceOffset + at, 16, {row, byteX + at}});
    if (length - at < 16) at = length - 16;
    out.push_back({16, sourceOffset + at, length - at - 16, {row, byteX + at}});
    return;
  }
  std::size_t k = 1;
  while (kPieceSizes[k] > length) ++k;
  out.push_back({kPieceSizes[k], sourceOffset, length - kPieceSizes[k], {row, byteX}});
}

KeyedRuns::Program* KeyedRuns::ProgramFor(const PixelBuffer& source, const RECT& r) {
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
    if (q.rect.left == r.left && q.rect.top == r.top && q.rect.right == r.right && q.rect.bottom == r.bottom)
      return &q;
  }
  if (!chosen || programs_ >= kMaxPrograms) return nullptr;
  Program& p = *chosen;
  // Without memory for a new list the rectangle's runs are walked directly.
  try {
    pending_.clear();
    p.packed.clear();
    for (int y = r.top; y < r.bottom; ++y) {
      const Span* s = FirstSpan(y, r.left);
      const Span* end = spans_.data() + rowStart_[y + 1];
      for (; s < end && s->begin < r.right; ++s) {
        const int b = std::max<int>(s->begin, r.left), e = std::min<int>(s->end, r.right);
        const std::uint8_t* run = source.Row(y) + static_cast<std::ptrdiff_t>(b) * bytes_;
        const std::size_t length = static_cast<std::size_t>(e - b) * bytes_;
        AddRun(pending_, static_cast<std::uint32_t>(p.packed.size()), static_cast<std::uint32_t>(y - r.top),
               static_cast<std::uint32_t>((b - r.left) * bytes_), static_cast<std::uint32_t>(length));
        p.packed.insert(p.packed.end(), run, run + length);
      }
    }
    p.pieces.clear();
    p.places.clear();
    for (std::size_t k = 0; k < 5; ++k) {
      p.start[k] = static_cast<std::uint32_t>(p.pieces.size());
      for (const Pending& q : pending_) {
        if (q.size != kPieceSizes[k]) continue;
        p.pieces.push_back({q.sourceOffset, 0, q.second});
        p.places.push_back(q.place);
      }
    }
    p.start[5] = static_cast<std::uint32_t>(p.pieces.size());
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  ++programs_;
  p.valid = true;
  p.rect = r;
  p.destPitch = -1;
  return &p;
}

}  // namespace nupe::platform_detail

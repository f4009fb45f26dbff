#include "platform/keyed_copy.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace nupe::platform_detail {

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

void KeyedRuns::CopyByRuns(const PixelBuffer& source, const Rect& r, PixelBuffer& dest, int dx, int dy) const {
  MoveRuns(r, dest, dx, dy, [&](int y) { return source.Row(y); });
}

void KeyedRuns::UndoByRuns(const Rect& r, PixelBuffer& dest, const PixelBuffer& base, int dx, int dy) const {
  MoveRuns(r, dest, dx, dy,
           [&](int y) { return base.Row(dy + y - r.top) + static_cast<std::ptrdiff_t>(dx - r.left) * bytes_; });
}

template <typename FromRow>
void KeyedRuns::MoveRuns(const Rect& r, PixelBuffer& dest, int dx, int dy, FromRow fromRow) const {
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
  const Span* s = spans_.data() + rowStart_[y] +
                  blockFirst_[static_cast<std::size_t>(y) * blocks_ + (x >> kBlockShift)];
  const Span* end = spans_.data() + rowStart_[y + 1];
  while (s < end && s->end <= x) ++s;
  return s;
}

void KeyedRuns::Repitch(Program& program, std::int32_t pitch) {
  for (std::size_t i = 0; i < program.pieces.size(); ++i)
    program.pieces[i].destOffset = program.places[i].row * static_cast<std::uint32_t>(pitch) + program.places[i].byteX;
  program.destPitch = pitch;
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

KeyedRuns::Program* KeyedRuns::Make(const PixelBuffer& source, const Rect& r, Program* chosen) {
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

#include "platform/present_pixels.h"

#include <algorithm>
#include <cstring>

namespace nupe::platform_detail {

namespace {

int LowestBit(std::uint32_t mask) {
  int s = 0;
  while (mask != 0 && (mask & 1u) == 0) {
    mask >>= 1;
    ++s;
  }
  return s;
}

int BitCount(std::uint32_t mask) {
  int n = 0;
  for (; mask != 0; mask &= mask - 1) ++n;
  return n;
}

// An 8-bit channel in `bits` bits: the top bits, or (for wider channels)
// the 8 bits repeated downwards.
std::uint32_t Narrow(std::uint32_t v, int bits) {
  if (bits <= 8) return v >> (8 - bits);
  std::uint32_t out = 0;
  for (int filled = 0; filled < bits; filled += 8) out = (out << 8) | v;
  return out >> ((bits + 7) / 8 * 8 - bits);
}

std::int32_t BytesOf(TPixelFormat format) { return StorageBits(format) / 8; }

template <int Bytes>
std::uint32_t Load(const std::uint8_t* p) {
  std::uint32_t v = 0;
  std::memcpy(&v, p, Bytes);  // little-endian, as the frame and the window keep them
  return v;
}

template <int Bytes>
void Store(std::uint8_t* p, std::uint32_t v) {
  std::memcpy(p, &v, Bytes);
}

// Each pixel of the rows through a conversion; `columnOf` gives the frame
// column of every shown column.
template <int SourceBytes, int WindowBytes, typename Convert>
void PaintPixels(const PixelBuffer& frame, const Rect& r, const Rect& shown, const std::int32_t* columnOf,
                 const std::int32_t* rowOf, std::uint8_t* image, std::int32_t pitch, Convert convert) {
  for (std::int32_t y = r.top; y < r.bottom; ++y) {
    const std::uint8_t* from = frame.Row(rowOf[y - shown.top]);
    std::uint8_t* to = image + static_cast<std::ptrdiff_t>(y) * pitch +
                       static_cast<std::ptrdiff_t>(r.left) * WindowBytes;
    const std::int32_t* column = columnOf + (r.left - shown.left);
    for (std::int32_t x = r.left; x < r.right; ++x, to += WindowBytes)
      Store<WindowBytes>(to, convert(Load<SourceBytes>(from + static_cast<std::ptrdiff_t>(*column++) * SourceBytes)));
  }
}

}  // namespace

bool CanPaint(const WindowPixels& p) {
  if (p.BitsPerPixel != 16 && p.BitsPerPixel != 24 && p.BitsPerPixel != 32) return false;
  if (p.RedMask == 0 || p.GreenMask == 0 || p.BlueMask == 0) return false;
  if ((p.RedMask & p.GreenMask) || (p.RedMask & p.BlueMask) || (p.GreenMask & p.BlueMask)) return false;
  const std::uint64_t limit = std::uint64_t{1} << p.BitsPerPixel;
  return (p.RedMask | p.GreenMask | p.BlueMask) < limit;
}

void FramePainter::Configure(std::int32_t frameWidth, std::int32_t frameHeight, TPixelFormat format,
                             std::int32_t areaWidth, std::int32_t areaHeight, const WindowPixels& pixels) {
  frameWidth_ = std::max(frameWidth, 0);
  frameHeight_ = std::max(frameHeight, 0);
  format_ = format;
  areaWidth_ = std::max(areaWidth, 0);
  areaHeight_ = std::max(areaHeight, 0);
  pixels_ = pixels;
  red_ = Channel{LowestBit(pixels.RedMask), BitCount(pixels.RedMask)};
  green_ = Channel{LowestBit(pixels.GreenMask), BitCount(pixels.GreenMask)};
  blue_ = Channel{LowestBit(pixels.BlueMask), BitCount(pixels.BlueMask)};

  // As large as fits, aspect kept, centred.
  shown_ = Rect{0, 0, areaWidth_, areaHeight_};
  if (frameWidth_ > 0 && frameHeight_ > 0 && areaWidth_ > 0 && areaHeight_ > 0) {
    std::int32_t w = areaWidth_, h = areaHeight_;
    if (static_cast<std::int64_t>(areaWidth_) * frameHeight_ <= static_cast<std::int64_t>(areaHeight_) * frameWidth_)
      h = static_cast<std::int32_t>(static_cast<std::int64_t>(frameHeight_) * areaWidth_ / frameWidth_);
    else w = static_cast<std::int32_t>(static_cast<std::int64_t>(frameWidth_) * areaHeight_ / frameHeight_);
    shown_.left = (areaWidth_ - w) / 2;
    shown_.top = (areaHeight_ - h) / 2;
    shown_.right = shown_.left + w;
    shown_.bottom = shown_.top + h;
  } else {
    shown_ = Rect{};
  }
  const std::int32_t shownWidth = shown_.right - shown_.left, shownHeight = shown_.bottom - shown_.top;
  oneToOne_ = shownWidth == frameWidth_ && shownHeight == frameHeight_;

  // Each shown pixel takes the frame pixel under its centre.
  auto map = [](std::int32_t shown, std::int32_t frame, std::vector<std::int32_t>& of,
                std::vector<std::int32_t>& first) {
    of.resize(static_cast<std::size_t>(shown));
    for (std::int32_t d = 0; d < shown; ++d)
      of[static_cast<std::size_t>(d)] = static_cast<std::int32_t>((2 * static_cast<std::int64_t>(d) + 1) * frame /
                                                                  (2 * static_cast<std::int64_t>(shown)));
    first.assign(static_cast<std::size_t>(frame) + 1, shown);
    for (std::int32_t d = shown - 1; d >= 0; --d) first[static_cast<std::size_t>(of[static_cast<std::size_t>(d)])] = d;
    for (std::int32_t s = frame - 1; s >= 0; --s)
      first[static_cast<std::size_t>(s)] = std::min(first[static_cast<std::size_t>(s)],
                                                    first[static_cast<std::size_t>(s) + 1]);
  };
  map(shownWidth, frameWidth_, columnOf_, firstColumn_);
  map(shownHeight, frameHeight_, rowOf_, firstRow_);

  const bool standard32 = pixels.BitsPerPixel == 32 && pixels.RedMask == 0xFF0000u && pixels.GreenMask == 0xFF00u &&
                          pixels.BlueMask == 0xFFu;
  const bool standard24 = pixels.BitsPerPixel == 24 && pixels.RedMask == 0xFF0000u && pixels.GreenMask == 0xFF00u &&
                          pixels.BlueMask == 0xFFu;
  sameLayout_ = (format == pf32bit && standard32) || (format == pf24bit && standard24) ||
                (format == pf16bit && pixels.BitsPerPixel == 16 && pixels.RedMask == 0xF800u &&
                 pixels.GreenMask == 0x07E0u && pixels.BlueMask == 0x001Fu) ||
                (format == pf15bit && pixels.BitsPerPixel == 16 && pixels.RedMask == 0x7C00u &&
                 pixels.GreenMask == 0x03E0u && pixels.BlueMask == 0x001Fu);

  wide_.clear();
  if (format == pf15bit || format == pf16bit) {
    // Every value once, through the stand-in's own reading of the format.
    PixelBuffer probe(1, 1, format);
    wide_.resize(65536);
    for (std::uint32_t v = 0; v < 65536; ++v) wide_[v] = WindowValue(probe.ColorOf(v));
  }
}

std::uint32_t FramePainter::FromRgb(std::uint32_t rgb) const {
  return (Narrow((rgb >> 16) & 0xFFu, red_.bits) << red_.shift) |
         (Narrow((rgb >> 8) & 0xFFu, green_.bits) << green_.shift) | (Narrow(rgb & 0xFFu, blue_.bits) << blue_.shift);
}

std::uint32_t FramePainter::WindowValue(COLORREF color) const {
  const std::uint32_t rgb = ((color & 0xFFu) << 16) | (color & 0xFF00u) | ((color >> 16) & 0xFFu);
  return FromRgb(rgb);
}

Rect FramePainter::AreaOf(const Rect& r) const {
  const std::int32_t left = std::clamp(r.left, 0, frameWidth_), right = std::clamp(r.right, 0, frameWidth_);
  const std::int32_t top = std::clamp(r.top, 0, frameHeight_), bottom = std::clamp(r.bottom, 0, frameHeight_);
  if (left >= right || top >= bottom || firstColumn_.empty() || firstRow_.empty()) return Rect{};
  return Rect{shown_.left + firstColumn_[static_cast<std::size_t>(left)],
              shown_.top + firstRow_[static_cast<std::size_t>(top)],
              shown_.left + firstColumn_[static_cast<std::size_t>(right)],
              shown_.top + firstRow_[static_cast<std::size_t>(bottom)]};
}

void FramePainter::Paint(const PixelBuffer& frame, const Rect& area, std::uint8_t* image, std::int32_t pitch) const {
  const Rect r{std::max(area.left, shown_.left), std::max(area.top, shown_.top), std::min(area.right, shown_.right),
               std::min(area.bottom, shown_.bottom)};
  if (r.left >= r.right || r.top >= r.bottom) return;
  const std::int32_t windowBytes = pixels_.BitsPerPixel / 8;
  if (oneToOne_ && sameLayout_) {
    const std::size_t n = static_cast<std::size_t>(r.right - r.left) * static_cast<std::size_t>(windowBytes);
    for (std::int32_t y = r.top; y < r.bottom; ++y)
      std::memcpy(image + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(r.left) * windowBytes,
                  frame.Row(y - shown_.top) + static_cast<std::ptrdiff_t>(r.left - shown_.left) * windowBytes, n);
    return;
  }
  const std::int32_t* columns = columnOf_.data();
  const std::int32_t* rows = rowOf_.data();
  auto paint = [&](auto sourceBytes, auto convert) {
    constexpr int S = decltype(sourceBytes)::value;
    switch (windowBytes) {
      case 2: PaintPixels<S, 2>(frame, r, shown_, columns, rows, image, pitch, convert); break;
      case 3: PaintPixels<S, 3>(frame, r, shown_, columns, rows, image, pitch, convert); break;
      default: PaintPixels<S, 4>(frame, r, shown_, columns, rows, image, pitch, convert); break;
    }
  };
  const std::uint32_t* wide = wide_.data();
  switch (BytesOf(format_)) {
    case 2: paint(std::integral_constant<int, 2>{}, [wide](std::uint32_t v) { return wide[v]; }); break;
    case 3:
      if (sameLayout_ || (pixels_.BitsPerPixel == 32 && pixels_.RedMask == 0xFF0000u && pixels_.GreenMask == 0xFF00u &&
                          pixels_.BlueMask == 0xFFu))
        paint(std::integral_constant<int, 3>{}, [](std::uint32_t v) { return v; });
      else paint(std::integral_constant<int, 3>{}, [this](std::uint32_t v) { return FromRgb(v); });
      break;
    default:
      if (sameLayout_ || (pixels_.BitsPerPixel == 24 && pixels_.RedMask == 0xFF0000u && pixels_.GreenMask == 0xFF00u &&
                          pixels_.BlueMask == 0xFFu))
        paint(std::integral_constant<int, 4>{}, [](std::uint32_t v) { return v & 0x00FFFFFFu; });
      else paint(std::integral_constant<int, 4>{}, [this](std::uint32_t v) { return FromRgb(v & 0x00FFFFFFu); });
      break;
  }
}

void FramePainter::Clear(std::uint8_t* image, std::int32_t pitch) const {
  const std::size_t n = static_cast<std::size_t>(areaWidth_) * static_cast<std::size_t>(pixels_.BitsPerPixel / 8);
  for (std::int32_t y = 0; y < areaHeight_; ++y) std::memset(image + static_cast<std::ptrdiff_t>(y) * pitch, 0, n);
}

}  // namespace nupe::platform_detail

#include "platform/pixels.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace nupe {

namespace {

constexpr std::uint32_t Red(COLORREF c) { return c & 0xFFu; }
constexpr std::uint32_t Green(COLORREF c) { return (c >> 8) & 0xFFu; }
constexpr std::uint32_t Blue(COLORREF c) { return (c >> 16) & 0xFFu; }
constexpr COLORREF Rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b) { return r | (g << 8) | (b << 16); }

// Widens an n-bit channel to 8 bits, repeating its top bits, so that the
// largest value reads as 255.
constexpr std::uint32_t Widen(std::uint32_t v, int bits) {
  std::uint32_t out = v << (8 - bits);
  for (int filled = bits; filled < 8; filled += bits) out |= out >> bits;
  return out & 0xFFu;
}

}  // namespace

bool PixelFormatOfDepth(std::int32_t bits, TPixelFormat& format) {
  switch (bits) {
    case 1: format = pf1bit; return true;
    case 4: format = pf4bit; return true;
    case 8: format = pf8bit; return true;
    case 15: format = pf15bit; return true;
    case 16: format = pf16bit; return true;
    case 24: format = pf24bit; return true;
    case 32: format = pf32bit; return true;
    default: return false;
  }
}

std::int32_t StorageBits(TPixelFormat format) { return format == pf15bit ? 16 : static_cast<std::int32_t>(format); }

PixelBuffer::PixelBuffer(std::int32_t width, std::int32_t height, TPixelFormat format)
    : Width(std::max(width, 0)), Height(std::max(height, 0)), Format(format) {
  const std::int64_t bitsPerRow = static_cast<std::int64_t>(Width) * StorageBits(format);
  Pitch = static_cast<std::int32_t>(((bitsPerRow + 31) / 32) * 4);
  Bytes = PixelBytes(static_cast<std::size_t>(Pitch) * static_cast<std::size_t>(Height));
  SetDefaultPalette(*this);
}

void PixelBuffer::Clear() { std::fill(Bytes.begin(), Bytes.end(), std::uint8_t{0}); }

namespace {

// One pixel's raw value in a row of format F, read and written.
template <TPixelFormat F>
std::uint32_t Get(const std::uint8_t* row, std::int32_t x) {
  if constexpr (F == pf1bit) {
    return (row[x >> 3] >> (7 - (x & 7))) & 1u;
  } else if constexpr (F == pf4bit) {
    return (x & 1) ? (row[x >> 1] & 0x0Fu) : (row[x >> 1] >> 4);
  } else if constexpr (F == pf8bit) {
    return row[x];
  } else if constexpr (F == pf15bit || F == pf16bit) {
    std::uint16_t v;
    std::memcpy(&v, row + 2 * x, 2);
    return v;
  } else if constexpr (F == pf24bit) {
    const std::uint8_t* p = row + 3 * x;
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16);
  } else {
    std::uint32_t v;
    std::memcpy(&v, row + 4 * x, 4);
    return v;
  }
}

template <TPixelFormat F>
void Put(std::uint8_t* row, std::int32_t x, std::uint32_t value) {
  if constexpr (F == pf1bit) {
    const std::uint8_t bit = static_cast<std::uint8_t>(0x80u >> (x & 7));
    if (value & 1u) row[x >> 3] |= bit;
    else row[x >> 3] &= static_cast<std::uint8_t>(~bit);
  } else if constexpr (F == pf4bit) {
    std::uint8_t& b = row[x >> 1];
    if (x & 1) b = static_cast<std::uint8_t>((b & 0xF0u) | (value & 0x0Fu));
    else b = static_cast<std::uint8_t>((b & 0x0Fu) | ((value & 0x0Fu) << 4));
  } else if constexpr (F == pf8bit) {
    row[x] = static_cast<std::uint8_t>(value);
  } else if constexpr (F == pf15bit || F == pf16bit) {
    const std::uint16_t v = static_cast<std::uint16_t>(F == pf15bit ? value & 0x7FFFu : value);
    std::memcpy(row + 2 * x, &v, 2);
  } else if constexpr (F == pf24bit) {
    std::uint8_t* p = row + 3 * x;
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
  } else {
    const std::uint32_t v = value & 0x00FFFFFFu;  // the unused byte stays 0
    std::memcpy(row + 4 * x, &v, 4);
  }
}

// `act` called with the format as a compile-time constant.
template <class Act>
void WithFormat(TPixelFormat format, Act&& act) {
  switch (format) {
    case pf1bit: act(std::integral_constant<TPixelFormat, pf1bit>{}); return;
    case pf4bit: act(std::integral_constant<TPixelFormat, pf4bit>{}); return;
    case pf8bit: act(std::integral_constant<TPixelFormat, pf8bit>{}); return;
    case pf15bit: act(std::integral_constant<TPixelFormat, pf15bit>{}); return;
    case pf16bit: act(std::integral_constant<TPixelFormat, pf16bit>{}); return;
    case pf24bit: act(std::integral_constant<TPixelFormat, pf24bit>{}); return;
    case pf32bit: act(std::integral_constant<TPixelFormat, pf32bit>{}); return;
  }
}

}  // namespace

std::uint32_t PixelBuffer::Value(std::int32_t x, std::int32_t y) const {
  std::uint32_t value = 0;
  WithFormat(Format, [&](auto f) { value = Get<f()>(Row(y), x); });
  return value;
}

void PixelBuffer::SetValue(std::int32_t x, std::int32_t y, std::uint32_t value) {
  WithFormat(Format, [&](auto f) { Put<f()>(Row(y), x, value); });
}

void PixelBuffer::ReadRow(std::int32_t y, std::uint32_t* values) const {
  WithFormat(Format, [&](auto f) {
    const std::uint8_t* row = Row(y);
    for (std::int32_t x = 0; x < Width; ++x) values[x] = Get<f()>(row, x);
  });
}

void PixelBuffer::WriteRow(std::int32_t y, const std::uint32_t* values) {
  WithFormat(Format, [&](auto f) {
    std::uint8_t* row = Row(y);
    for (std::int32_t x = 0; x < Width; ++x) Put<f()>(row, x, values[x]);
  });
}

std::uint32_t PixelBuffer::ValueOf(COLORREF color) const {
  const std::uint32_t r = Red(color), g = Green(color), b = Blue(color);
  switch (Format) {
    case pf15bit: return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
    case pf16bit: return ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
    case pf24bit:
    case pf32bit: return (r << 16) | (g << 8) | b;
    default: break;
  }
  // The nearest entry of the colour table; the first of equals wins.
  std::uint32_t best = 0;
  std::uint32_t bestDistance = 0xFFFFFFFFu;
  for (std::int32_t i = 0; i < PaletteSize; ++i) {
    const COLORREF e = Palette[static_cast<std::size_t>(i)];
    const int dr = static_cast<int>(Red(e)) - static_cast<int>(r);
    const int dg = static_cast<int>(Green(e)) - static_cast<int>(g);
    const int db = static_cast<int>(Blue(e)) - static_cast<int>(b);
    const std::uint32_t d = static_cast<std::uint32_t>(dr * dr + dg * dg + db * db);
    if (d < bestDistance) {
      bestDistance = d;
      best = static_cast<std::uint32_t>(i);
      if (d == 0) break;
    }
  }
  return best;
}

COLORREF PixelBuffer::ColorOf(std::uint32_t value) const {
  switch (Format) {
    case pf15bit: return Rgb(Widen((value >> 10) & 0x1Fu, 5), Widen((value >> 5) & 0x1Fu, 5), Widen(value & 0x1Fu, 5));
    case pf16bit: return Rgb(Widen((value >> 11) & 0x1Fu, 5), Widen((value >> 5) & 0x3Fu, 6), Widen(value & 0x1Fu, 5));
    case pf24bit:
    case pf32bit: return Rgb((value >> 16) & 0xFFu, (value >> 8) & 0xFFu, value & 0xFFu);
    default: return value < static_cast<std::uint32_t>(PaletteSize) ? Palette[value] & 0x00FFFFFFu : 0;
  }
}

void SetDefaultPalette(PixelBuffer& buffer) {
  buffer.Palette.fill(0);
  switch (buffer.Format) {
    case pf1bit:
      buffer.PaletteSize = 2;
      buffer.Palette[1] = 0x00FFFFFFu;
      break;
    case pf4bit: {
      static constexpr COLORREF kStandard[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                                 0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                                 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
      buffer.PaletteSize = 16;
      std::copy(std::begin(kStandard), std::end(kStandard), buffer.Palette.begin());
      break;
    }
    case pf8bit:
      buffer.PaletteSize = 256;
      for (std::uint32_t i = 0; i < 256; ++i) {
        const std::uint32_t r = (i >> 5) & 7u, g = (i >> 2) & 7u, b = i & 3u;
        buffer.Palette[i] = Rgb(r * 255 / 7, g * 255 / 7, b * 255 / 3);
      }
      break;
    default: buffer.PaletteSize = 0; break;
  }
}

}  // namespace nupe

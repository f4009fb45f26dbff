#pragma once
// The pixel store behind bitmaps, surfaces and device contexts: one picture in
// one of the class library's pixel formats, rows top-down.
#include <array>
#include <cstdint>

#include "platform/pixel_bytes.h"

namespace nupe {

using COLORREF = std::uint32_t;  // 0x00BBGGRR, red in the low byte

enum TPixelFormat : std::int32_t {
  pf1bit = 1,
  pf4bit = 4,
  pf8bit = 8,
  pf15bit = 15,  // x1r5g5b5 in 16 bits, the top bit 0
  pf16bit = 16,  // r5g6b5
  pf24bit = 24,  // bytes blue, green, red
  pf32bit = 32,  // 0x00RRGGBB in a little-endian 32-bit word, the top byte 0
};

// The format of a depth in bits per pixel; false for anything but
// 1, 4, 8, 15, 16, 24, 32.
bool PixelFormatOfDepth(std::int32_t bits, TPixelFormat& format);

// Bits one pixel takes in memory (15-bit pixels take 16).
std::int32_t StorageBits(TPixelFormat format);

struct PixelBuffer {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  TPixelFormat Format = pf32bit;
  std::int32_t Pitch = 0;  // bytes per row, rows 4-byte aligned
  PixelBytes Bytes;        // new ones all 0
  // The colour table of the formats up to 8 bits (COLORREF entries).
  std::array<COLORREF, 256> Palette{};
  std::int32_t PaletteSize = 0;

  PixelBuffer() = default;
  PixelBuffer(std::int32_t width, std::int32_t height, TPixelFormat format);

  // Every pixel 0 (black in every default colour table).
  void Clear();

  std::uint8_t* Row(std::int32_t y) { return Bytes.data() + static_cast<std::size_t>(y) * Pitch; }
  const std::uint8_t* Row(std::int32_t y) const { return Bytes.data() + static_cast<std::size_t>(y) * Pitch; }

  // Raw pixel values: the bits of the pixel as stored (a colour table index up
  // to 8 bits). No range check.
  std::uint32_t Value(std::int32_t x, std::int32_t y) const;
  void SetValue(std::int32_t x, std::int32_t y, std::uint32_t value);
  // The same for a whole row at once: `values` holds Width entries.
  void ReadRow(std::int32_t y, std::uint32_t* values) const;
  void WriteRow(std::int32_t y, const std::uint32_t* values);

  // The value a colour is stored as (the nearest table entry up to 8 bits;
  // the high byte of the colour is ignored), and the colour a value shows.
  std::uint32_t ValueOf(COLORREF color) const;
  COLORREF ColorOf(std::uint32_t value) const;

  bool Contains(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < Width && y < Height; }
};

// The default colour table of a format: black and white; the 16 standard
// colours; a 3-3-2 colour cube. Empty for the formats above 8 bits.
void SetDefaultPalette(PixelBuffer& buffer);

}  // namespace nupe

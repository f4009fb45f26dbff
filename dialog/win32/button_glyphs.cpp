#include "dialog/win32/button_glyphs.h"

#include <array>
#include <cstdint>

namespace nupe::forms {

namespace {

constexpr int kSize = 16;
using Art = std::array<const char*, kSize>;

// '.' lets the button show through; the letters are colours (0x00RRGGBB).
const Art kTick = {
    "................", "................", "................", "............gg..",
    "...........ggg..", "..........ggg...", ".........ggg....", "..gg....ggg.....",
    "..ggg..ggg......", "...gggggg.......", "....gggg........", ".....gg.........",
    "................", "................", "................", "................",
};
const Art kCross = {
    "................", "................", "...rr......rr...", "...rrr....rrr...",
    "....rrr..rrr....", ".....rrrrrr.....", "......rrrr......", "......rrrr......",
    ".....rrrrrr.....", "....rrr..rrr....", "...rrr....rrr...", "...rr......rr...",
    "................", "................", "................", "................",
};
const Art kInformation = {
    "................", "................", ".....bbbbbb.....", "...bbbbwwbbbb...",
    "..bbbbbwwbbbbb..", "..bbbbbbbbbbbb..", ".bbbbbwwwbbbbbb.", ".bbbbbbwwbbbbbb.",
    ".bbbbbbwwbbbbbb.", ".bbbbbbwwbbbbbb.", ".bbbbbbwwbbbbbb.", "..bbbbbwwbbbbb..",
    "..bbbbwwwwbbbb..", "...bbbbbbbbbb...", ".....bbbbbb.....", "................",
};

std::uint32_t ColorOf(char letter) {
  switch (letter) {
    case 'g': return 0x00008000;  // green
    case 'r': return 0x00C00000;  // red
    case 'b': return 0x000000A0;  // dark blue
    case 'w': return 0x00FFFFFF;
    default: return 0;
  }
}

const Art& ArtOf(ButtonGlyph glyph) {
  switch (glyph) {
    case ButtonGlyph::Ok: return kTick;
    case ButtonGlyph::Cancel: return kCross;
    case ButtonGlyph::Information: break;
  }
  return kInformation;
}

}  // namespace

HICON CreateButtonGlyph(ButtonGlyph glyph) {
  const Art& art = ArtOf(glyph);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kSize;
  info.bmiHeader.biHeight = -kSize;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HBITMAP color = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // The mask: one bit a pixel, rows of whole 16-bit words; 1 lets the
  // button show through.
  std::array<std::uint8_t, kSize * 2> mask{};
  if (color && bits) {
    auto* pixels = static_cast<std::uint32_t*>(bits);
    for (int y = 0; y < kSize; ++y)
      for (int x = 0; x < kSize; ++x) {
        const char letter = art[static_cast<std::size_t>(y)][x];
        pixels[y * kSize + x] = ColorOf(letter);
        if (letter == '.') mask[static_cast<std::size_t>(y * 2 + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
      }
  }
  const HBITMAP maskBitmap = ::CreateBitmap(kSize, kSize, 1, 1, mask.data());
  HICON icon = nullptr;
  if (color && maskBitmap) {
    ICONINFO parts{};
    parts.fIcon = TRUE;
    parts.hbmMask = maskBitmap;
    parts.hbmColor = color;
    icon = ::CreateIconIndirect(&parts);
  }
  if (color) ::DeleteObject(color);
  if (maskBitmap) ::DeleteObject(maskBitmap);
  return icon;
}

}  // namespace nupe::forms

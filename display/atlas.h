#pragma once
// The sprite atlas: its grid, and its colouring for the display mode in use.
#include <array>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/display.h"
#include "settings/settings.h"

namespace nupe {

// Cells: 50 × 34 pixels; rows 1..10 figures (row = State), 11 and 12 snore
// glyphs drawn right and left of a head.
constexpr std::int32_t kCellWidth = 50;
constexpr std::int32_t kCellHeight = 34;
constexpr std::int32_t kGlyphRowRight = 11;
constexpr std::int32_t kGlyphRowLeft = 12;
constexpr std::int32_t kAtlasColumns = 20;
constexpr std::int32_t kAtlasRows = 12;
constexpr std::int32_t kAtlasWidth = kCellWidth * kAtlasColumns;  // 1000
constexpr std::int32_t kAtlasHeight = kCellHeight * kAtlasRows;   // 408
constexpr std::int32_t kGlyphTop = kCellHeight * 10;              // 340: rows 11 and 12 below

// Where each cell of the coloured atlas has pixels that a keyed copy writes
// (those not 0), in the cell's own coordinates: a keyed copy of a cell
// changes nothing outside its ink. Until measured, every cell is all ink.
class AtlasInk {
 public:
  AtlasInk();
  // The ink of the cell in `row` (1 for the top row, as DrawCell counts) and
  // `column`; the whole cell for one outside the atlas.
  Rect OfCell(std::int32_t row, std::int32_t column) const {
    if (row < 1 || row > kAtlasRows || column < 0 || column >= kAtlasColumns)
      return Rect{0, 0, kCellWidth, kCellHeight};
    return cells_[static_cast<std::size_t>((row - 1) * kAtlasColumns + column)];
  }
  // Measures every cell of `painted` (value 0 is no ink; a blank cell has
  // empty ink).
  void Measure(const TBitmap& painted);

 private:
  std::array<Rect, kAtlasColumns * kAtlasRows> cells_;
};

// The first of c, c + 0x010101, c + 2 × 0x010101, ... that the probe's pixel
// format does not store as 0 (which would be the atlas's transparent value).
// Uses the probe's pixel (0, 0) and puts it back. `c` is an RGB value.
TColor KeySafeColor(TColor c, TBitmap& probe);

// BmpA as the program embeds it; false when it is missing or unreadable.
bool LoadAtlasPicture(TBitmap& picture);

// The coloured atlas in `format`: figures (above kGlyphTop) in FigureColor,
// glyphs in SnoreColor and, with Outline on, a one-pixel ring in OutlineColor
// around every shape. Everything else is 0. The colours are RGB values.
TBitmap PaintAtlasPicture(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format);

// `picture` with each pixel made a `scale` × `scale` block.
TBitmap ScaleUpPicture(const TBitmap& picture, std::int32_t scale);

// Paints the atlas into `atlasSurface` (made at the picture's size times
// `scale`, each pixel a scale × scale block) and makes 0 its colour key;
// `ink`, when given, is measured on the painted atlas at its own size. The
// first result that is not Ok is returned at once.
DisplayStatus PaintAtlas(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format,
                         Surface& atlasSurface, AtlasInk* ink = nullptr, std::int32_t scale = 1);

}  // namespace nupe

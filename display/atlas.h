#pragma once
// The sprite atlas: its grid, and its colouring for the display mode in use.
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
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
constexpr std::int32_t kAtlasWidth = kCellWidth * kAtlasColumns;   // 1000
constexpr std::int32_t kAtlasHeight = kCellHeight * kAtlasRows;    // 408
constexpr std::int32_t kGlyphTop = kCellHeight * 10;               // 340: rows 11 and 12 below

// The first of c, c + 0x010101, c + 2 × 0x010101, ... that the probe's pixel
// format does not store as 0 (which would be the atlas's transparent value).
// Uses the probe's pixel (0, 0) and puts it back. `c` is an RGB value.
TColor KeySafeColor(TColor c, TBitmap& probe);

// BmpA as the program embeds it; false when it is missing or unreadable.
bool LoadAtlasPicture(TBitmap& picture);

// The coloured atlas in `format`: figures (above kGlyphTop) in NupeColor,
// glyphs in IbikiColor and, with Fuchi on, a one-pixel ring in FuchiColor
// around every shape. Everything else is 0. The colours are RGB values.
TBitmap PaintAtlasPicture(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format);

// Paints the atlas into `atlasSurface` (made at the picture's size) through
// its device context and sets its source colour key to 0. The first
// DirectDraw result that is not DD_OK is returned at once.
HRESULT PaintAtlas(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format,
                   IDirectDrawSurface* atlasSurface);

}  // namespace nupe

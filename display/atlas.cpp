#include "display/atlas.h"

#include <algorithm>
#include <vector>

#include "resources/resources.h"
#include "settings/color.h"

namespace nupe {

TColor KeySafeColor(TColor c, TBitmap& probe) {
  if (probe.Width() < 1 || probe.Height() < 1) return c;
  TCanvas& canvas = probe.Canvas();
  const COLORREF kept = canvas.Pixel(0, 0);
  canvas.SetPixel(0, 0, c);
  // Every colour is reached within 2^24 steps, white among them, and no
  // format stores white as 0; the bound only guards a broken colour table.
  for (std::uint32_t steps = 0; canvas.Pixel(0, 0) == 0 && steps < (1u << 24); ++steps) {
    c += 0x010101u;
    canvas.SetPixel(0, 0, c);
  }
  canvas.SetPixel(0, 0, kept);
  return c;
}

bool LoadAtlasPicture(TBitmap& picture) {
  const auto bytes = FindResource("BmpA");
  return bytes && picture.LoadFromBytes(*bytes);
}

// What the canvas operations of the colouring come to, pixel by pixel, in
// one pass: the outline is where the OR of the eight shifted copies of the
// picture's inner part (one pixel in from each edge) differs from the picture
// itself; the figures and glyphs, each in its part's colour, are OR-ed over
// it; everything else is 0.
TBitmap PaintAtlasPicture(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format) {
  const std::int32_t wa = atlasPicture.Width(), ha = atlasPicture.Height();
  constexpr COLORREF kWhite = 0x00FFFFFFu;
  std::vector<std::uint8_t> white(static_cast<std::size_t>(wa) * static_cast<std::size_t>(std::max(ha, 0)));
  for (std::int32_t y = 0; y < ha; ++y)
    for (std::int32_t x = 0; x < wa; ++x)
      white[static_cast<std::size_t>(y) * wa + x] = atlasPicture.Canvas().Pixel(x, y) == kWhite;
  auto inInner = [&](std::int32_t x, std::int32_t y) {
    return x >= 1 && y >= 1 && x < wa - 1 && y < ha - 1 && white[static_cast<std::size_t>(y) * wa + x];
  };

  TBitmap painted(wa, ha, format);
  PixelBuffer& out = painted.Pixels();
  const std::uint32_t outline = out.ValueOf(ColorToRGB(settings.FuchiColor));
  const std::uint32_t figure = out.ValueOf(ColorToRGB(settings.NupeColor));
  const std::uint32_t glyph = out.ValueOf(ColorToRGB(settings.IbikiColor));
  for (std::int32_t y = 0; y < ha; ++y) {
    for (std::int32_t x = 0; x < wa; ++x) {
      const bool self = white[static_cast<std::size_t>(y) * wa + x];
      std::uint32_t v = 0;
      if (settings.Fuchi) {
        bool near = false;
        for (int dy = -1; dy <= 1 && !near; ++dy)
          for (int dx = -1; dx <= 1 && !near; ++dx) near = (dx != 0 || dy != 0) && inInner(x + dx, y + dy);
        if (near != self) v = outline;
      }
      if (self) v |= y < kGlyphTop ? figure : glyph;
      if (v != 0) out.SetValue(x, y, v);
    }
  }
  return painted;
}

AtlasInk::AtlasInk() { cells_.fill(RECT{0, 0, kCellWidth, kCellHeight}); }

void AtlasInk::Measure(const TBitmap& painted) {
  const PixelBuffer& pixels = painted.Pixels();
  for (std::int32_t row = 0; row < kAtlasRows; ++row)
    for (std::int32_t column = 0; column < kAtlasColumns; ++column) {
      RECT ink{kCellWidth, kCellHeight, 0, 0};
      for (std::int32_t y = 0; y < kCellHeight; ++y)
        for (std::int32_t x = 0; x < kCellWidth; ++x) {
          const std::int32_t px = column * kCellWidth + x, py = row * kCellHeight + y;
          if (!pixels.Contains(px, py) || pixels.Value(px, py) == 0) continue;
          ink = RECT{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1),
                     std::max(ink.bottom, y + 1)};
        }
      if (ink.left >= ink.right) ink = RECT{};
      cells_[static_cast<std::size_t>(row * kAtlasColumns + column)] = ink;
    }
}

HRESULT PaintAtlas(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format,
                   IDirectDrawSurface* atlasSurface, AtlasInk* ink) {
  HRESULT hr;
  {
    const TBitmap painted = PaintAtlasPicture(atlasPicture, settings, format);
    if (ink) ink->Measure(painted);
    HDC dc = nullptr;
    hr = atlasSurface->GetDC(&dc);
    if (hr != DD_OK) return hr;
    BitBlt(dc, 0, 0, painted.Width(), painted.Height(), painted.Canvas().Handle(), 0, 0, SRCCOPY);
    hr = atlasSurface->ReleaseDC(dc);
    if (hr != DD_OK) return hr;
  }
  DDCOLORKEY key;
  key.dwColorSpaceLowValue = 0;
  key.dwColorSpaceHighValue = 0;
  return atlasSurface->SetColorKey(DDCKEY_SRCBLT, &key);
}

}  // namespace nupe

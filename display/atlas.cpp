#include "display/atlas.h"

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

TBitmap PaintAtlasPicture(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format) {
  const std::int32_t wa = atlasPicture.Width(), ha = atlasPicture.Height();
  const RECT whole{0, 0, wa, ha};
  constexpr COLORREF kWhite = 0x00FFFFFFu;

  TBitmap painted(wa, ha, format);
  painted.Canvas().Brush.Color = 0;
  painted.Canvas().FillRect(whole);
  painted.Canvas().CopyMode = SRCPAINT;

  TBitmap work(wa, ha, format);
  work.Canvas().Brush.Color = 0;
  work.Canvas().FillRect(whole);

  if (settings.Fuchi) {
    // White where any of the eight neighbours is white...
    work.Canvas().CopyMode = SRCPAINT;
    const RECT inner{1, 1, wa - 1, ha - 1};
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        if (dx == 0 && dy == 0) continue;
        const RECT to{1 + dx, 1 + dy, wa - 1 + dx, ha - 1 + dy};
        work.Canvas().CopyRect(to, atlasPicture.Canvas(), inner);
      }
    }
    // ...then without the shapes themselves: the ring (and lone dots).
    work.Canvas().CopyMode = SRCINVERT;
    work.Canvas().CopyRect(whole, atlasPicture.Canvas(), whole);
    painted.Canvas().Brush.Color = ColorToRGB(settings.FuchiColor);
    painted.Canvas().BrushCopy(whole, work, whole, kWhite);
  }

  // Figures, then glyphs, each in its colour, OR-ed over the ring.
  const RECT parts[2] = {{0, 0, wa, kGlyphTop}, {0, kGlyphTop, wa, ha}};
  const TColor colours[2] = {settings.NupeColor, settings.IbikiColor};
  for (int i = 0; i < 2; ++i) {
    work.Canvas().Brush.Color = ColorToRGB(colours[i]);
    work.Canvas().BrushCopy(parts[i], atlasPicture, parts[i], kWhite);
    painted.Canvas().CopyRect(parts[i], work.Canvas(), parts[i]);
  }
  return painted;
}

HRESULT PaintAtlas(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format,
                   IDirectDrawSurface* atlasSurface) {
  HRESULT hr;
  {
    const TBitmap painted = PaintAtlasPicture(atlasPicture, settings, format);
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

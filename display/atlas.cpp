#include "display/atlas.h"

#include <algorithm>
#include <array>
#include <utility>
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
  const std::int32_t wa = std::max(atlasPicture.Width(), 0), ha = std::max(atlasPicture.Height(), 0);
  constexpr COLORREF kWhite = 0x00FFFFFFu;
  const PixelBuffer& in = atlasPicture.Pixels();
  // The masks below have a border of one 0 all round, so that every pixel
  // has eight neighbours to look at.
  const std::size_t w = static_cast<std::size_t>(wa) + 2, h = static_cast<std::size_t>(ha) + 2;
  std::vector<std::uint8_t> white(w * h), inner(w * h), across(w * h);
  std::vector<std::uint32_t> values(static_cast<std::size_t>(wa));
  // A colour table is looked up once per entry, not once per pixel.
  std::array<std::uint8_t, 256> whiteEntry{};
  const bool indexed = StorageBits(in.Format) <= 8;
  if (indexed)
    for (std::uint32_t v = 0; v < 256; ++v) whiteEntry[v] = in.ColorOf(v) == kWhite;
  for (std::int32_t y = 0; y < ha; ++y) {
    in.ReadRow(y, values.data());
    std::uint8_t* row = &white[(y + 1) * w + 1];
    for (std::int32_t x = 0; x < wa; ++x)
      row[x] = indexed ? whiteEntry[values[x] & 0xFFu] : in.ColorOf(values[x]) == kWhite;
  }
  // The inner part (one pixel in from each edge of the picture), then the
  // inner part OR-ed across each pixel and its two neighbours in a row.
  for (std::size_t y = 2; y + 2 < h; ++y)
    for (std::size_t x = 2; x + 2 < w; ++x) inner[y * w + x] = white[y * w + x];
  for (std::size_t i = 1; i + 1 < w * h; ++i) across[i] = inner[i - 1] | inner[i] | inner[i + 1];

  TBitmap painted(wa, ha, format);
  PixelBuffer& out = painted.Pixels();
  const std::uint32_t outline = out.ValueOf(ColorToRGB(settings.OutlineColor));
  const std::uint32_t figure = out.ValueOf(ColorToRGB(settings.FigureColor));
  const std::uint32_t glyph = out.ValueOf(ColorToRGB(settings.SnoreColor));
  for (std::int32_t y = 0; y < ha; ++y) {
    const std::size_t at = (static_cast<std::size_t>(y) + 1) * w + 1;
    const std::uint32_t part = y < kGlyphTop ? figure : glyph;
    for (std::int32_t x = 0; x < wa; ++x) {
      const std::size_t i = at + static_cast<std::size_t>(x);
      const bool self = white[i] != 0;
      // Any of the eight neighbours in the inner part.
      const bool near = (across[i - w] | across[i + w] | inner[i - 1] | inner[i + 1]) != 0;
      std::uint32_t v = settings.Outline && near != self ? outline : 0;
      if (self) v |= part;
      values[static_cast<std::size_t>(x)] = v;
    }
    out.WriteRow(y, values.data());
  }
  return painted;
}

AtlasInk::AtlasInk() { cells_.fill(Rect{0, 0, kCellWidth, kCellHeight}); }

void AtlasInk::Measure(const TBitmap& painted) {
  cells_.fill(Rect{kCellWidth, kCellHeight, 0, 0});
  const PixelBuffer& pixels = painted.Pixels();
  std::vector<std::uint32_t> values(static_cast<std::size_t>(std::max(pixels.Width, 0)));
  const std::int32_t height = std::min(pixels.Height, kAtlasRows * kCellHeight);
  const std::int32_t width = std::min(pixels.Width, kAtlasColumns * kCellWidth);
  for (std::int32_t py = 0; py < height; ++py) {
    pixels.ReadRow(py, values.data());
    const std::int32_t row = py / kCellHeight, y = py % kCellHeight;
    for (std::int32_t px = 0; px < width; ++px) {
      if (values[static_cast<std::size_t>(px)] == 0) continue;
      const std::int32_t column = px / kCellWidth, x = px % kCellWidth;
      Rect& ink = cells_[static_cast<std::size_t>(row * kAtlasColumns + column)];
      ink = Rect{std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x + 1), std::max(ink.bottom, y + 1)};
    }
  }
  for (Rect& ink : cells_)
    if (ink.left >= ink.right) ink = Rect{};
}

TBitmap ScaleUpPicture(const TBitmap& picture, std::int32_t scale) {
  const PixelBuffer& in = picture.Pixels();
  const std::int32_t w = std::max(in.Width, 0), h = std::max(in.Height, 0);
  TBitmap large(w * scale, h * scale, picture.PixelFormat());
  PixelBuffer& out = large.Pixels();
  std::vector<std::uint32_t> row(static_cast<std::size_t>(w)), wide(static_cast<std::size_t>(w) * scale);
  for (std::int32_t y = 0; y < h; ++y) {
    in.ReadRow(y, row.data());
    for (std::size_t x = 0; x < wide.size(); ++x) wide[x] = row[x / static_cast<std::size_t>(scale)];
    for (std::int32_t k = 0; k < scale; ++k) out.WriteRow(y * scale + k, wide.data());
  }
  return large;
}

DisplayStatus PaintAtlas(const TBitmap& atlasPicture, const Settings& settings, TPixelFormat format,
                         Surface& atlasSurface, AtlasInk* ink, std::int32_t scale) {
  TBitmap painted = PaintAtlasPicture(atlasPicture, settings, format);
  if (ink) ink->Measure(painted);
  if (scale > 1) painted = ScaleUpPicture(painted, scale);
  const DisplayStatus filled = atlasSurface.Fill(std::move(painted));
  if (filled != DisplayStatus::Ok) return filled;
  return atlasSurface.KeyOnZero();
}

}  // namespace nupe

// The colour-key-safe colours, the colouring of the atlas and its ink.
#include "display/atlas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/memory_display.h"
#include "synthetic_atlas.h"

namespace nupe {
namespace {

TEST(KeySafeColor, RaisesOnlyColoursTheFormatStoresAsZero) {
  struct Case {
    TPixelFormat format;
    TColor colour;
    TColor expected;
  };
  const Case cases[] = {
      {pf32bit, 0x000000, 0x010101}, {pf24bit, 0x000000, 0x010101},
      {pf16bit, 0x070307, 0x080408},  // (7, 3, 7) is 0 in 5-6-5; one step up is not
      {pf16bit, 0x000000, 0x040404},  // green's six bits show first
      {pf16bit, 0x000100, 0x030403}, {pf15bit, 0x000000, 0x080808},
      {pf32bit, 0x123456, 0x123456}, {pf16bit, 0x123456, 0x123456},
      {pf16bit, 0x0000F8, 0x0000F8}, {pf32bit, 0x000001, 0x000001},
  };
  for (const Case& c : cases) {
    TBitmap probe(4, 3, c.format);
    probe.Canvas().SetPixel(0, 0, 0x00C08040);
    probe.Canvas().SetPixel(1, 0, 0x00FFFFFF);
    const std::uint32_t kept = GetPixelValue(probe.Canvas().Handle(), 0, 0);
    EXPECT_EQ(KeySafeColor(c.colour, probe), c.expected) << c.format << " " << std::hex << c.colour;
    EXPECT_EQ(GetPixelValue(probe.Canvas().Handle(), 0, 0), kept) << "the probe's pixel is put back";
    EXPECT_EQ(probe.Canvas().Pixel(1, 0), 0x00FFFFFFu);
  }
  TBitmap empty;
  EXPECT_EQ(KeySafeColor(0, empty), 0u);
}

Settings Colours(bool fuchi) {
  Settings s;
  s.FigureColor = 0x00FFFFFF;
  s.SnoreColor = 0x00FFFF00;
  s.OutlineColor = 0x00808080;
  s.Outline = fuchi;
  return s;
}

bool White(const TBitmap& atlas, int x, int y) {
  return x >= 0 && y >= 0 && x < atlas.Width() && y < atlas.Height() && atlas.Canvas().Pixel(x, y) == 0xFFFFFF;
}

// The colouring rule, pixel by pixel: a white pixel takes its part's colour
// (figures above the split line, glyphs below), OR-ed with the outline
// colour when none of its eight neighbours is white; a black pixel next to a
// white one is the outline; the rest is 0.
std::uint32_t Expected(const TBitmap& atlas, const PixelBuffer& format, const Settings& s, int x, int y) {
  bool neighbour = false;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if ((dx || dy) && White(atlas, x + dx, y + dy)) neighbour = true;
  const std::uint32_t outline = s.Outline ? format.ValueOf(s.OutlineColor) : 0;
  if (White(atlas, x, y)) {
    const std::uint32_t part = format.ValueOf(y < kGlyphTop ? s.FigureColor : s.SnoreColor);
    return neighbour ? part : part | outline;
  }
  return neighbour ? outline : 0;
}

TEST(PaintAtlas, ColoursFiguresGlyphsAndOutlinesByTheRule) {
  const TBitmap atlas = test::SyntheticAtlas();
  for (TPixelFormat format : {pf32bit, pf24bit, pf16bit, pf15bit}) {
    for (bool fuchi : {false, true}) {
      const Settings s = Colours(fuchi);
      const TBitmap painted = PaintAtlasPicture(atlas, s, format);
      ASSERT_EQ(painted.PixelFormat(), format);
      const PixelBuffer& p = painted.Pixels();
      int mismatches = 0;
      for (int y = 0; y < kAtlasHeight; ++y)
        for (int x = 0; x < kAtlasWidth; ++x)
          if (p.Value(x, y) != Expected(atlas, p, s, x, y) && ++mismatches < 5)
            ADD_FAILURE() << format << (fuchi ? " outline" : "") << " at " << x << "," << y << ": " << std::hex
                          << p.Value(x, y) << " not " << Expected(atlas, p, s, x, y);
      EXPECT_EQ(mismatches, 0);
    }
  }
}

TEST(PaintAtlas, TheProgramsOwnAtlasIsColouredByTheRule) {
  TBitmap atlas;
  ASSERT_TRUE(LoadAtlasPicture(atlas));
  ASSERT_EQ(atlas.Width(), kAtlasWidth);
  ASSERT_EQ(atlas.Height(), kAtlasHeight);
  const Settings s = Colours(true);
  const TBitmap painted = PaintAtlasPicture(atlas, s, pf32bit);
  const PixelBuffer& p = painted.Pixels();
  int mismatches = 0;
  for (int y = 0; y < kAtlasHeight; ++y)
    for (int x = 0; x < kAtlasWidth; ++x) mismatches += p.Value(x, y) != Expected(atlas, p, s, x, y);
  EXPECT_EQ(mismatches, 0);
}

TEST(PaintAtlas, NamedCasesOfTheRule) {
  const TBitmap atlas = test::SyntheticAtlas();
  const Settings off = Colours(false), on = Colours(true);
  const TBitmap plain = PaintAtlasPicture(atlas, off, pf32bit);
  const TBitmap ringed = PaintAtlasPicture(atlas, on, pf32bit);
  auto at = [](const TBitmap& b, int x, int y) { return b.Canvas().Pixel(x, y); };
  // Without the outline, only the two colours on black.
  EXPECT_EQ(at(plain, 20, 12), 0xFFFFFFu);
  EXPECT_EQ(at(plain, 19, 12), 0u);
  EXPECT_EQ(at(plain, 1, kGlyphTop + 16), 0xFFFF00u);
  // The ring, diagonals included: the figure's top-left head pixel (16, 2)
  // has (15, 1) diagonally; the lone dot's eight neighbours are all ring.
  EXPECT_EQ(at(ringed, 15, 1), 0x808080u);
  EXPECT_EQ(at(ringed, 20, 12), 0xFFFFFFu);
  EXPECT_EQ(at(ringed, 19, 12), 0x808080u);
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      EXPECT_EQ(at(ringed, 1 + dx, kGlyphTop + 16 + dy), (dx || dy) ? 0x808080u : (0x808080u | 0xFFFF00u));
  // The ring stays in its cell: the last column of cell 3 is ring, the
  // first of cell 4 is not; row 10's ring ends on its last line, above the
  // glyphs.
  EXPECT_EQ(at(ringed, 199, 12), 0x808080u);
  EXPECT_EQ(at(ringed, 200, 12), 0u);
  EXPECT_EQ(at(ringed, 970, kGlyphTop - 1), 0x808080u);
  EXPECT_EQ(at(ringed, 970, kGlyphTop), 0u);
  // Glyph outlines are the outline colour, never the glyph colour.
  EXPECT_EQ(at(ringed, 259, 374 + 10), 0x808080u);
  EXPECT_EQ(at(ringed, 260, 374 + 10), 0xFFFF00u);
}

TEST(PaintAtlas, FillsTheSurfaceAndKeysItsZero) {
  const TBitmap atlas = test::SyntheticAtlas();
  const Settings s = Colours(true);
  MemoryDisplay display(DisplaySetting{1024, 768, 16}, {});
  std::unique_ptr<Surface> surface, target;
  ASSERT_EQ(display.MakeSurface(kAtlasWidth, kAtlasHeight, surface), DisplayStatus::Ok);
  ASSERT_EQ(display.MakeSurface(kAtlasWidth, kAtlasHeight, target), DisplayStatus::Ok);
  ASSERT_EQ(PaintAtlas(atlas, s, pf16bit, *surface), DisplayStatus::Ok);
  TBitmap read;
  ASSERT_TRUE(surface->Read(read));
  EXPECT_EQ(read.Pixels().Bytes, PaintAtlasPicture(atlas, s, pf16bit).Pixels().Bytes);
  // Keyed: the 0 pixels leave the target as it was.
  ASSERT_EQ(target->Fill(COLORREF{0x0000FF}), DisplayStatus::Ok);
  const Rect cell{0, 0, kCellWidth, kCellHeight};
  ASSERT_EQ(target->Copy(Point{}, *surface, cell, true), DisplayStatus::Ok);
  TBitmap after;
  ASSERT_TRUE(target->Read(after));
  after.SetPixelFormat(pf32bit);
  EXPECT_EQ(after.Canvas().Pixel(0, 0), 0x0000FFu);
  EXPECT_EQ(after.Canvas().Pixel(20, 12), 0xFFFFFFu);
  EXPECT_EQ(after.Canvas().Pixel(19, 12), 0x848284u);  // grey in 5-6-5, widened
}

TEST(AtlasInk, IsTheTightBoxOfEachCellsKeyedPixels) {
  TBitmap atlas;
  ASSERT_TRUE(LoadAtlasPicture(atlas));
  for (const bool outlined : {false, true}) {
    const TBitmap painted = PaintAtlasPicture(atlas, Colours(outlined), pf16bit);
    const PixelBuffer& p = painted.Pixels();
    AtlasInk ink;
    EXPECT_EQ(ink.OfCell(1, 0).right, kCellWidth) << "unmeasured, a cell is all ink";
    ink.Measure(painted);
    int blank = 0;
    for (int top = 0; top < kAtlasHeight; top += kCellHeight)
      for (int left = 0; left < kAtlasWidth; left += kCellWidth) {
        const Rect r = ink.OfCell(top / kCellHeight + 1, left / kCellWidth);
        Rect seen{kCellWidth, kCellHeight, 0, 0};
        for (int y = 0; y < kCellHeight; ++y)
          for (int x = 0; x < kCellWidth; ++x)
            if (p.Value(left + x, top + y) != 0)
              seen = Rect{std::min<std::int32_t>(seen.left, x), std::min<std::int32_t>(seen.top, y),
                          std::max<std::int32_t>(seen.right, x + 1), std::max<std::int32_t>(seen.bottom, y + 1)};
        if (seen.left >= seen.right) {
          ++blank;
          EXPECT_TRUE(r.left >= r.right || r.top >= r.bottom) << left << "," << top;
          continue;
        }
        EXPECT_EQ(r.left, seen.left) << left << "," << top;
        EXPECT_EQ(r.top, seen.top) << left << "," << top;
        EXPECT_EQ(r.right, seen.right) << left << "," << top;
        EXPECT_EQ(r.bottom, seen.bottom) << left << "," << top;
      }
    EXPECT_LT(blank, kAtlasColumns * kAtlasRows);
    // A cell outside the atlas gets the whole cell.
    EXPECT_EQ(ink.OfCell(0, 0).right, kCellWidth);
    EXPECT_EQ(ink.OfCell(1, kAtlasColumns).bottom, kCellHeight);
  }
}

}  // namespace
}  // namespace nupe

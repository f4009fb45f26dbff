// The display in memory: its rules, and keyed copies and their undo against
// the pixel-by-pixel rule.
#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "platform/bitmap.h"
#include "platform/memory_display.h"

namespace nupe {
namespace {

const std::vector<DisplaySetting> kModes = {{640, 480, 32}, {800, 600, 16}, {800, 600, 32}};

std::unique_ptr<MemoryDisplay> Offscreen(std::int32_t depth = 32) {
  return std::make_unique<MemoryDisplay>(DisplaySetting{1024, 768, depth}, kModes);
}

std::unique_ptr<Surface> Plain(Display& display, std::int32_t w, std::int32_t h) {
  std::unique_ptr<Surface> s;
  EXPECT_EQ(display.MakeSurface(w, h, s), DisplayStatus::Ok);
  return s;
}

TBitmap Read(Surface& surface) {
  TBitmap picture;
  EXPECT_TRUE(surface.Read(picture));
  return picture;
}

TEST(MemoryDisplay, ModesAreTheListedSizesAndTheDepthsItCanMake) {
  struct Case {
    std::int32_t w, h, depth;
    DisplayStatus expected;
  };
  const Case cases[] = {
      {1024, 768, 32, DisplayStatus::Ok},  // the desktop size, listed or not
      {1024, 768, 16, DisplayStatus::Ok},
      {800, 600, 24, DisplayStatus::Ok},  // a listed size at a depth made in memory
      {640, 480, 15, DisplayStatus::Ok},
      {640, 400, 32, DisplayStatus::UnsupportedMode},
      {1280, 1024, 32, DisplayStatus::UnsupportedMode},
      {640, 480, 8, DisplayStatus::UnsupportedMode},
      {640, 480, 12, DisplayStatus::UnsupportedMode},
      {0, 480, 32, DisplayStatus::Failed},
  };
  for (const Case& c : cases) {
    auto display = Offscreen();
    EXPECT_EQ(display->Enter(c.w, c.h, c.depth), c.expected) << c.w << "x" << c.h << "x" << c.depth;
  }
}

TEST(MemoryDisplay, FrameBuffersAndPlainSurfacesTakeTheModesFormat) {
  auto display = Offscreen();
  EXPECT_EQ(display->MakeFrameBuffers(), DisplayStatus::Failed) << "no mode entered";
  EXPECT_EQ(display->BackBuffer(), nullptr);
  ASSERT_EQ(display->Enter(800, 600, 16), DisplayStatus::Ok);
  ASSERT_EQ(display->MakeFrameBuffers(), DisplayStatus::Ok);
  EXPECT_EQ(display->MakeFrameBuffers(), DisplayStatus::Failed) << "one pair at a time";
  Surface* back = display->BackBuffer();
  ASSERT_NE(back, nullptr);
  const std::unique_ptr<Surface> plain = Plain(*display, 1000, 408);
  EXPECT_EQ(Read(*back).PixelFormat(), pf16bit);
  EXPECT_EQ(Read(*plain).PixelFormat(), pf16bit);
  EXPECT_EQ(Read(*back).Width(), 800);
  EXPECT_EQ(Read(*back).Height(), 600);
  std::unique_ptr<Surface> none;
  EXPECT_EQ(display->MakeSurface(0, 4, none), DisplayStatus::Failed);
  EXPECT_EQ(display->MakeSurface(16385, 4, none), DisplayStatus::Failed);
  EXPECT_EQ(none, nullptr);
  display->ReleaseFrameBuffers();
  EXPECT_EQ(display->BackBuffer(), nullptr);
  // Before a mode, plain surfaces take the desktop's format.
  auto fresh = Offscreen(16);
  EXPECT_EQ(Read(*Plain(*fresh, 4, 4)).PixelFormat(), pf16bit);
}

TEST(MemoryDisplay, PresentShowsTheBackBufferAndHandsBackTheOldFrame) {
  auto display = Offscreen();
  ASSERT_EQ(display->Enter(640, 480, 32), DisplayStatus::Ok);
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Lost) << "no frame buffers";
  ASSERT_EQ(display->MakeFrameBuffers(), DisplayStatus::Ok);
  TBitmap green(640, 480, pf32bit);
  green.Canvas().SetPixel(10, 10, 0x0000FF00u);
  ASSERT_EQ(display->BackBuffer()->Fill(green), DisplayStatus::Ok);
  ASSERT_EQ(display->Present(nullptr, 0), DisplayStatus::Ok);
  TBitmap shown;
  ASSERT_TRUE(display->FrontBuffer()->Read(shown));
  EXPECT_EQ(shown.Canvas().Pixel(10, 10), 0x0000FF00u);
  EXPECT_EQ(Read(*display->BackBuffer()).Canvas().Pixel(10, 10), 0u);

  display->Lose();
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Lost);
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Lost);
  EXPECT_EQ(display->Restore(), DisplayStatus::Ok);
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Ok);

  // A pair of an earlier mode is lost for good after a mode change.
  ASSERT_EQ(display->Enter(800, 600, 32), DisplayStatus::Ok);
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Lost);
  ASSERT_EQ(display->Enter(640, 480, 32), DisplayStatus::Ok);
  EXPECT_EQ(display->Present(nullptr, 0), DisplayStatus::Ok);
  // A display in memory shows nothing: no changes are worth listing for it.
  EXPECT_FALSE(display->PresentsChanges());
  EXPECT_TRUE(display->CanUndoKeyedCopy());
  EXPECT_EQ(display->BoxOwner(), 0u);
}

// The rule a keyed copy must give: within both surfaces, every source pixel
// whose value is not the key lands at its place; nothing else changes.
void ReferenceCopy(TBitmap& dest, int x, int y, const TBitmap& source, Rect r, bool keyed) {
  const PixelBuffer& s = source.Pixels();
  PixelBuffer& d = dest.Pixels();
  for (int sy = std::max(r.top, 0); sy < std::min(r.bottom, s.Height); ++sy)
    for (int sx = std::max(r.left, 0); sx < std::min(r.right, s.Width); ++sx) {
      const int dx = x + sx - r.left, dy = y + sy - r.top;
      if (!d.Contains(dx, dy)) continue;
      const std::uint32_t v = s.Value(sx, sy);
      if (keyed && v == 0) continue;
      d.SetValue(dx, dy, v);
    }
}

// Where a keyed copy lands, the base picture's pixel; elsewhere no change.
void ReferenceUndo(TBitmap& dest, int x, int y, const TBitmap& shape, Rect r, const TBitmap& base) {
  const PixelBuffer& s = shape.Pixels();
  PixelBuffer& d = dest.Pixels();
  for (int sy = std::max(r.top, 0); sy < std::min(r.bottom, s.Height); ++sy)
    for (int sx = std::max(r.left, 0); sx < std::min(r.right, s.Width); ++sx) {
      const int dx = x + sx - r.left, dy = y + sy - r.top;
      if (d.Contains(dx, dy) && s.Value(sx, sy) != 0) d.SetValue(dx, dy, base.Pixels().Value(dx, dy));
    }
}

TBitmap RandomPicture(std::mt19937& random, int w, int h, TPixelFormat format) {
  TBitmap picture(w, h, format);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) picture.Pixels().SetValue(x, y, random());
  return picture;
}

TEST(MemoryDisplay, KeyedCopiesFollowThePixelRuleOnRandomPicturesAndRectangles) {
  std::mt19937 random(20240);
  for (std::int32_t depth : {32, 24, 16, 15}) {
    auto display = Offscreen();
    ASSERT_EQ(display->Enter(640, 480, depth), DisplayStatus::Ok);
    TPixelFormat format;
    ASSERT_TRUE(PixelFormatOfDepth(depth, format));
    const int sw = 203, sh = 71, dw = 157, dh = 93;
    auto source = Plain(*display, sw, sh);
    auto dest = Plain(*display, dw, dh);
    auto base = Plain(*display, dw, dh);
    // Thin random shapes: mostly key, some runs, some lone pixels, a few
    // values that differ from the key only in one bit.
    TBitmap shapes(sw, sh, format);
    for (int y = 0; y < sh; ++y)
      for (int x = 0; x < sw;) {
        const int run = static_cast<int>(random() % 9);
        const bool ink = random() % 3 == 0;
        const std::uint32_t value = (random() % 4 == 0) ? 1u << (random() % 15) : random();
        for (int i = 0; i < run && x < sw; ++i, ++x) shapes.Pixels().SetValue(x, y, ink ? value : 0);
      }
    ASSERT_EQ(source->Fill(shapes), DisplayStatus::Ok);
    ASSERT_EQ(source->KeyOnZero(), DisplayStatus::Ok);
    const TBitmap sourcePicture = Read(*source);
    // Enough distinct rectangles to fill the table of run lists and go past it.
    for (int trial = 0; trial < 1600; ++trial) {
      ASSERT_EQ(dest->Fill(RandomPicture(random, dw, dh, format)), DisplayStatus::Ok);
      TBitmap expected = Read(*dest);
      // Rectangles inside, across every edge, and empty ones.
      Rect r;
      r.left = static_cast<int>(random() % (sw + 40)) - 20;
      r.top = static_cast<int>(random() % (sh + 40)) - 20;
      r.right = r.left + static_cast<int>(random() % 80);
      r.bottom = r.top + static_cast<int>(random() % 50);
      const int x = static_cast<int>(random() % (dw + 60)) - 30;
      const int y = static_cast<int>(random() % (dh + 60)) - 30;
      const bool keyed = trial % 4 != 0;
      ReferenceCopy(expected, x, y, sourcePicture, r, keyed);
      ASSERT_EQ(dest->Copy(Point{x, y}, *source, r, keyed), DisplayStatus::Ok);
      ASSERT_EQ(Read(*dest).Pixels().Bytes, expected.Pixels().Bytes)
          << depth << " bits, trial " << trial << " rect " << r.left << "," << r.top << "-" << r.right << ","
          << r.bottom << " at " << x << "," << y;
      if (!keyed) continue;

      // Taking the copy back from a base picture touches the same pixels.
      ASSERT_EQ(base->Fill(RandomPicture(random, dw, dh, format)), DisplayStatus::Ok);
      const TBitmap basePicture = Read(*base);
      ReferenceUndo(expected, x, y, sourcePicture, r, basePicture);
      ASSERT_EQ(dest->UndoKeyedCopy(Point{x, y}, *base, *source, r), DisplayStatus::Ok);
      ASSERT_EQ(Read(*dest).Pixels().Bytes, expected.Pixels().Bytes)
          << "undo: " << depth << " bits, trial " << trial << " rect " << r.left << "," << r.top << "-" << r.right
          << "," << r.bottom << " at " << x << "," << y;
    }
    const Rect all{0, 0, sw, sh};
    EXPECT_EQ(dest->UndoKeyedCopy(Point{}, *source, *source, all), DisplayStatus::Failed) << "base of another size";
    EXPECT_EQ(dest->UndoKeyedCopy(Point{}, *dest, *source, all), DisplayStatus::Failed) << "base is the target";
    const Rect inverted{10, 10, 5, 20};
    EXPECT_EQ(dest->Copy(Point{}, *source, inverted, false), DisplayStatus::Failed);
  }
}

// A surface whose rows are all alike (the saver's background, of one
// colour; here upright stripes, so that a column read wrongly shows) is kept
// as one row standing for all: copies from it, copies taken back onto a
// picture from it, and drawing into it afterwards all behave as with every
// row there.
TEST(MemoryDisplay, SurfacesOfAlikeRowsCopyAndTakeBackAsFullOnes) {
  std::mt19937 random(77);
  for (std::int32_t depth : {32, 24, 16}) {
    auto display = Offscreen();
    ASSERT_EQ(display->Enter(640, 480, depth), DisplayStatus::Ok);
    TPixelFormat format;
    ASSERT_TRUE(PixelFormatOfDepth(depth, format));
    const int w = 120, h = 90;
    auto shape = Plain(*display, 60, 40);
    auto solid = Plain(*display, w, h);
    auto dest = Plain(*display, w, h);
    TBitmap shapes(60, 40, format);
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 60; ++x) shapes.Pixels().SetValue(x, y, random() % 3 == 0 ? random() : 0);
    ASSERT_EQ(shape->Fill(shapes), DisplayStatus::Ok);
    ASSERT_EQ(shape->KeyOnZero(), DisplayStatus::Ok);
    TBitmap stripes(w, h, format);
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; ++y)
        stripes.Canvas().SetPixel(x, y, 0x00336699u ^ static_cast<COLORREF>(x / 3 * 3 * 0x030507));
    ASSERT_EQ(solid->Fill(stripes), DisplayStatus::Ok);
    const TBitmap shapePicture = Read(*shape);
    TBitmap solidPicture = Read(*solid);
    ASSERT_EQ(solidPicture.Pixels().Bytes, stripes.Pixels().Bytes);
    for (int trial = 0; trial < 200; ++trial) {
      ASSERT_EQ(dest->Fill(RandomPicture(random, w, h, format)), DisplayStatus::Ok);
      TBitmap expected = Read(*dest);
      const Rect r{static_cast<int>(random() % 70) - 5, static_cast<int>(random() % 50) - 5,
                   static_cast<int>(random() % 70), static_cast<int>(random() % 50)};
      if (r.right < r.left || r.bottom < r.top) continue;
      const int x = static_cast<int>(random() % (w + 20)) - 10, y = static_cast<int>(random() % (h + 20)) - 10;
      if (trial % 2 == 0) {
        ReferenceCopy(expected, x, y, solidPicture, r, false);
        ASSERT_EQ(dest->Copy(Point{x, y}, *solid, r, false), DisplayStatus::Ok);
      } else {
        ReferenceUndo(expected, x, y, shapePicture, r, solidPicture);
        ASSERT_EQ(dest->UndoKeyedCopy(Point{x, y}, *solid, *shape, r), DisplayStatus::Ok);
      }
      ASSERT_EQ(Read(*dest).Pixels().Bytes, expected.Pixels().Bytes) << depth << " bits, trial " << trial;
    }
    // Drawn into, it holds every row again.
    const Rect cell{0, 0, 60, 40};
    ASSERT_EQ(solid->Copy(Point{10, 20}, *shape, cell, true), DisplayStatus::Ok);
    ReferenceCopy(solidPicture, 10, 20, shapePicture, cell, true);
    EXPECT_EQ(Read(*solid).Pixels().Bytes, solidPicture.Pixels().Bytes);
  }
}

// Filled with one colour, or with a picture, a surface reads back exactly as
// the same picture does; a picture of another format is converted.
TEST(MemoryDisplay, FillsReadBackAsTheirPictures) {
  auto display = Offscreen();
  ASSERT_EQ(display->Enter(640, 480, 16), DisplayStatus::Ok);
  auto s = Plain(*display, 40, 30);
  ASSERT_EQ(s->Fill(COLORREF{0x00800000u}), DisplayStatus::Ok);
  TBitmap expected(40, 30, pf16bit);
  const Rect all{0, 0, 40, 30};
  expected.Canvas().Brush.Color = 0x00800000u;
  expected.Canvas().FillRect(all);
  EXPECT_EQ(Read(*s).Pixels().Bytes, expected.Pixels().Bytes);
  TBitmap picture(40, 30, pf32bit);
  picture.Canvas().SetPixel(7, 9, 0x00FFFFFFu);
  picture.Canvas().SetPixel(1, 29, 0x00ABCDEFu);
  TBitmap converted = picture;
  converted.SetPixelFormat(pf16bit);
  ASSERT_EQ(s->Fill(picture), DisplayStatus::Ok);
  EXPECT_EQ(Read(*s).Pixels().Bytes, converted.Pixels().Bytes);
  EXPECT_EQ(s->Fill(TBitmap(39, 30, pf16bit)), DisplayStatus::Failed) << "another size";
}

class ForeignSurface final : public Surface {
 public:
  std::int32_t Width() const override { return 8; }
  std::int32_t Height() const override { return 8; }
  DisplayStatus Copy(Point, Surface&, const Rect&, bool) override { return DisplayStatus::Ok; }
  DisplayStatus UndoKeyedCopy(Point, Surface&, Surface&, const Rect&) override { return DisplayStatus::Ok; }
  DisplayStatus Fill(TBitmap) override { return DisplayStatus::Ok; }
  DisplayStatus Fill(COLORREF) override { return DisplayStatus::Ok; }
  DisplayStatus KeyOnZero() override { return DisplayStatus::Ok; }
  bool Read(TBitmap&) override { return false; }
};

TEST(MemoryDisplay, OnlyItsOwnSurfacesAreCopiedFrom) {
  auto display = Offscreen();
  auto a = Plain(*display, 8, 8);
  auto b = Plain(*display, 8, 8);
  auto shape = Plain(*display, 4, 4);
  ForeignSurface foreign;
  const Rect r{0, 0, 4, 4};
  EXPECT_EQ(a->UndoKeyedCopy(Point{}, *b, *shape, r), DisplayStatus::Ok);
  EXPECT_EQ(a->UndoKeyedCopy(Point{}, foreign, *shape, r), DisplayStatus::Unsupported);
  EXPECT_EQ(a->UndoKeyedCopy(Point{}, *b, foreign, r), DisplayStatus::Unsupported);
  EXPECT_EQ(a->UndoKeyedCopy(Point{}, *b, *a, r), DisplayStatus::Failed);
  EXPECT_EQ(a->Copy(Point{}, foreign, r, true), DisplayStatus::Unsupported);
}

TEST(MemoryDisplay, KeyedCopiesSeePixelsDrawnAfterTheKeyWasSet) {
  auto display = Offscreen();
  auto source = Plain(*display, 4, 1);
  auto dest = Plain(*display, 4, 1);
  ASSERT_EQ(source->KeyOnZero(), DisplayStatus::Ok);
  TBitmap dot(4, 1, pf32bit);
  dot.Canvas().SetPixel(2, 0, 0x0000FFu);
  ASSERT_EQ(source->Fill(dot), DisplayStatus::Ok);
  ASSERT_EQ(dest->Copy(Point{}, *source, Rect{0, 0, 4, 1}, true), DisplayStatus::Ok);
  EXPECT_EQ(Read(*dest).Canvas().Pixel(2, 0), 0x0000FFu);
}

}  // namespace
}  // namespace nupe

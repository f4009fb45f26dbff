// The screen's picture shared by the set-ups of several monitors: read once,
// each monitor given exactly its own rectangle.
#include <gtest/gtest.h>

#include "display/screen_picture.h"

namespace nupe {
namespace {

// A pixel's colour tells where it was: x in red, y in green.
TBitmap Numbered(std::int32_t w, std::int32_t h, TPixelFormat format) {
  TBitmap picture(w, h, format);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) picture.Canvas().SetPixel(x, y, static_cast<COLORREF>(x * 8 | (y * 8) << 8));
  return picture;
}

TEST(ScreenPicture, EachPartIsItsRectangleReadOnceAndBlackOutsideThePicture) {
  for (TPixelFormat format : {pf32bit, pf16bit}) {
    int reads = 0;
    ScreenPicture screen(
        [&](TBitmap& picture) {
          ++reads;
          picture = Numbered(30, 20, format);
          return true;
        },
        pf32bit, 3);
    const TBitmap whole = Numbered(30, 20, format);
    const Rect areas[] = {{10, 0, 30, 20}, {0, 0, 10, 12}, {25, 15, 35, 25}};
    for (const Rect& a : areas) {
      const TBitmap part = screen.Part(a);
      ASSERT_EQ(part.Width(), a.right - a.left);
      ASSERT_EQ(part.Height(), a.bottom - a.top);
      EXPECT_EQ(part.PixelFormat(), format);
      for (std::int32_t y = 0; y < part.Height(); ++y)
        for (std::int32_t x = 0; x < part.Width(); ++x) {
          const std::int32_t sx = a.left + x, sy = a.top + y;
          const COLORREF want = sx < 30 && sy < 20 ? whole.Canvas().Pixel(sx, sy) : 0;
          ASSERT_EQ(part.Canvas().Pixel(x, y), want) << "at " << sx << "," << sy;
        }
    }
    EXPECT_EQ(reads, 1);
  }
}

TEST(ScreenPicture, AScreenThatCannotBeReadGivesBlackPartsOfTheirSize) {
  ScreenPicture screen([](TBitmap&) { return false; }, pf16bit, 2);
  const TBitmap part = screen.Part(Rect{100, 0, 164, 48});
  EXPECT_EQ(part.Width(), 64);
  EXPECT_EQ(part.Height(), 48);
  EXPECT_EQ(part.PixelFormat(), pf16bit);
  EXPECT_EQ(part.Canvas().Pixel(63, 47), 0u);
}

TEST(ScreenPicture, OneMonitorOverTheWholeScreenGetsThePictureItself) {
  TBitmap whole = Numbered(40, 30, pf32bit);
  const std::uint8_t* pixels = whole.ScanLine(0);
  ScreenPicture screen(
      [&](TBitmap& picture) {
        picture = std::move(whole);
        return true;
      },
      pf32bit, 1);
  const TBitmap part = screen.Part(Rect{0, 0, 40, 30});
  EXPECT_EQ(part.ScanLine(0), pixels) << "no copy of a whole screen's picture";
}

}  // namespace
}  // namespace nupe

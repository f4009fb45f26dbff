// A crowd drawn N times larger is the crowd of a screen 1/N the size blown
// up N x N, pixel for pixel: where that small frame shows a figure, a glyph
// or an outline, the large one shows it as an N x N block; everywhere else,
// the columns and rows left over at the right and bottom included, the large
// frame shows its own full-size background or desktop.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "display/headless_display.h"
#include "saver/frame.h"
#include "saver/still_host.h"

namespace nupe::test {
namespace {

struct Case {
  std::int32_t scale, width, height;
  bool desktop, outline, earthquake;
};

std::uint32_t DesktopPixel(std::int32_t x, std::int32_t y) {
  return static_cast<std::uint32_t>(x * 0x10305 + y * 0x20103) & 0xFFFFFFu;
}

TBitmap DesktopPicture(std::int32_t w, std::int32_t h) {
  TBitmap desktop(w, h, pf32bit);
  for (std::int32_t y = 0; y < h; ++y)
    for (std::int32_t x = 0; x < w; ++x) reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] = DesktopPixel(x, y);
  return desktop;
}

void StartSaver(SaverState& s, const Case& c, std::int32_t w, std::int32_t h, std::int32_t scale, bool desktop) {
  s.Options = Settings{};
  s.Options.Count = 120;
  s.Options.Outline = c.outline;
  s.Options.Earthquake = c.earthquake;
  s.Options.DesktopBackground = desktop;
  s.Options.BackgroundColor = 0x00402010;  // a dark blue no drawing colour is
  s.Mode = DisplayMode{w, h, 32};
  s.Scale = scale;
  s.Rng.SeedRandom(2027);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  SetUpSaverDisplay(s, HeadlessDisplayServices(DesktopPicture(w, h), 32, {{w, h, 32}}));
}

std::uint32_t At(const TBitmap& b, std::int32_t x, std::int32_t y) {
  return reinterpret_cast<const std::uint32_t*>(b.ScanLine(y))[x] & 0xFFFFFFu;
}

class ScaledFrame : public ::testing::TestWithParam<Case> {};

TEST_P(ScaledFrame, IsTheSmallScreensFrameBlownUpOverItsOwnBackground) {
  const Case c = GetParam();
  const std::int32_t n = c.scale;
  const std::int32_t sw = c.width / n, sh = c.height / n;
  static SaverState large, small;
  StartSaver(large, c, c.width, c.height, n, c.desktop);
  StartSaver(small, c, sw, sh, 1, false);  // the small one over its plain background
  ASSERT_TRUE(large.Active && small.Active);
  ASSERT_EQ(large.Params().W, sw);
  ASSERT_EQ(large.Params().H, sh);

  StillHost host;
  std::mt19937 random(5);
  const std::uint32_t background = 0x102040;  // 0x00402010 as the pixels hold it
  TBitmap a, b;
  int inked = 0;
  for (int frame = 1; frame <= 120; ++frame) {
    std::int32_t dx = 0, dy = 0;
    if (c.earthquake && random() % 2 == 0) {
      dx = static_cast<std::int32_t>(random() % 41) - 20;
      dy = static_cast<std::int32_t>(random() % 41) - 20;
    }
    // The large crowd feels the movement in its own screen's pixels.
    const MouseShake shake = ShakeOf(Point{dx, dy}, Point{0, 0});
    const MouseShake felt = CrowdShake(shake, n);
    EXPECT_TRUE(ComposeFrame(large, shake, FrameInput{shake.Quake, false, false}));
    EXPECT_TRUE(ComposeFrame(small, felt, FrameInput{felt.Quake, false, false}));
    if (frame % 3 == 0) {
      ASSERT_TRUE(large.Display.BackBuffer->Read(a));
      ASSERT_TRUE(small.Display.BackBuffer->Read(b));
      for (std::int32_t y = 0; y < c.height; ++y) {
        for (std::int32_t x = 0; x < c.width; ++x) {
          const std::uint32_t base = c.desktop ? DesktopPixel(x, y) : background;
          std::uint32_t want = base;
          if (x / n < sw && y / n < sh) {
            const std::uint32_t ink = At(b, x / n, y / n);
            if (ink != background) {
              want = ink;
              ++inked;
            }
          }
          ASSERT_EQ(At(a, x, y), want) << "frame " << frame << " at " << x << "," << y;
        }
      }
    }
    PresentFrame(large, host);
    PresentFrame(small, host);
  }
  EXPECT_GT(inked, 1000) << "too few figures on the screen to compare anything";
  EXPECT_EQ(host.Ends, 0);
  ReleaseSaverDisplay(large);
  ReleaseSaverDisplay(small);
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledFrame,
                         ::testing::Values(Case{2, 640, 400, false, false, false},  // leaves nothing over
                                           Case{2, 641, 401, true, true, false},    // a column and a row over
                                           Case{3, 800, 500, true, false, false},
                                           Case{3, 700, 452, false, true, true},  // shaken
                                           Case{4, 1001, 603, true, true, false}),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return "Case" + std::to_string(info.index);
                         });

}  // namespace
}  // namespace nupe::test

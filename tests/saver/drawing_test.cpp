// Cells clipped at the screen edges, snore glyph placement, and the order in
// which glyphs and figures cover each other, checked on back-buffer pixels.
#include <gtest/gtest.h>

#include <algorithm>

#include "fake_display.h"
#include "saver/drawing.h"
#include "saver/frame.h"

namespace nupe::test {
namespace {

constexpr std::int32_t kW = 200;
constexpr std::int32_t kH = 100;

struct Screen {
  CallLog log;
  FakeSurface back{"back", log, kW, kH};
  FakeSurface atlas{"atlas", log, 1000, 408};
  Screen() {
    for (std::int32_t y = 0; y < 408; ++y)
      for (std::int32_t x = 0; x < 1000; ++x) atlas.SetPixel(x, y, AtlasMark(x, y));
    atlas.KeyOnZero();
  }
  DrawTarget Target() { return DrawTarget{&back, &atlas, true, kW, kH}; }
};

// The back buffer shows cell (row, column) with its top-left pixel at
// (dx, dy), and nothing anywhere else.
void ExpectCellAt(const Screen& s, std::int32_t dx, std::int32_t dy, std::int32_t row, std::int32_t column) {
  const std::int32_t left = 50 * column, top = 34 * (row - 1);
  int wrong = 0;
  for (std::int32_t y = 0; y < kH; ++y) {
    for (std::int32_t x = 0; x < kW; ++x) {
      const std::int32_t cx = x - dx, cy = y - dy;
      const bool inside = cx >= 0 && cx < 50 && cy >= 0 && cy < 34;
      const std::uint32_t want = inside ? AtlasMark(left + cx, top + cy) : 0u;
      if (s.back.Pixel(x, y) != want && wrong++ < 5) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << s.back.Pixel(x, y) << ", want " << want;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

struct ClipCase {
  std::int32_t dx, dy;  // where the cell's top-left pixel would land
  bool drawn;
};

class DrawCellClipping : public ::testing::TestWithParam<ClipCase> {};

TEST_P(DrawCellClipping, ShowsExactlyThePartOnScreen) {
  const ClipCase c = GetParam();
  Screen s;
  EXPECT_TRUE(DrawCell(s.Target(), c.dx + 1, c.dy + 1, 5, 7));
  EXPECT_EQ(s.log.Copies.size(), c.drawn ? 1u : 0u) << "a cell entirely off the screen makes no call";
  ExpectCellAt(s, c.dx, c.dy, 5, 7);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, DrawCellClipping,
    ::testing::Values(ClipCase{-49, 10, true},                                 // its last column at x 0
                      ClipCase{-50, 10, false}, ClipCase{kW - 1, 10, true},    // its first column at x W-1
                      ClipCase{kW, 10, false}, ClipCase{60, -33, true},        // its last row at y 0
                      ClipCase{60, -34, false}, ClipCase{60, kH - 1, true},    // its first row at y H-1
                      ClipCase{60, kH, false}, ClipCase{-49, -33, true},       // one pixel in the corner
                      ClipCase{kW - 1, kH - 1, true}, ClipCase{-1, -1, true},  // a figure at (0, 0)
                      ClipCase{20, 30, true}));

TEST(ClipCell, OnAScreenSmallerThanACellOnlyWhatFitsIsCopied) {
  struct Case {
    std::int32_t dx, dy, W, H;  // the cell's top-left pixel; the screen
    Rect part;                  // the part of the cell (0..50, 0..34) copied to (max(dx, 0), max(dy, 0))
  };
  const Case cases[] = {
      {-10, -5, 20, 12, {10, 5, 30, 17}},    // clipped at all four edges
      {-45, -30, 20, 12, {45, 30, 50, 34}},  // only the cell's last columns and rows are left
      {5, 3, 20, 12, {0, 0, 15, 9}},        {-10, -5, 1, 1, {10, 5, 11, 6}},  // a one-pixel screen
      {-49, -33, 1, 1, {49, 33, 50, 34}},
  };
  for (const Case& c : cases) {
    const ClippedCell cell = ClipCell(c.dx + 1, c.dy + 1, 5, 7, c.W, c.H);
    ASSERT_TRUE(cell.Drawn) << c.dx << ", " << c.dy;
    const Rect origin{50 * 7, 34 * 4, 0, 0};
    EXPECT_EQ(cell.Source.left - origin.left, c.part.left) << c.dx << ", " << c.dy;
    EXPECT_EQ(cell.Source.top - origin.top, c.part.top) << c.dx << ", " << c.dy;
    EXPECT_EQ(cell.Source.right - origin.left, c.part.right) << c.dx << ", " << c.dy;
    EXPECT_EQ(cell.Source.bottom - origin.top, c.part.bottom) << c.dx << ", " << c.dy;
    EXPECT_EQ(cell.X, std::max(c.dx, 0));
    EXPECT_EQ(cell.Y, std::max(c.dy, 0));
  }
}

TEST(DrawCell, FigureAtOriginLosesItsFirstRowAndColumn) {
  Screen s;
  DrawCell(s.Target(), 0, 0, 3, 1);
  ASSERT_EQ(s.log.Copies.size(), 1u);
  const CopyCall& call = s.log.Copies[0];
  EXPECT_EQ(call.At.x, 0);
  EXPECT_EQ(call.At.y, 0);
  EXPECT_EQ(call.Part.left, 51);
  EXPECT_EQ(call.Part.top, 69);
  EXPECT_EQ(call.Part.right, 100);
  EXPECT_EQ(call.Part.bottom, 102);
  EXPECT_TRUE(call.Keyed);
  EXPECT_EQ(s.back.Pixel(0, 0), AtlasMark(51, 69));
}

TEST(DrawCell, TransparentPixelsLeaveTheBackBuffer) {
  Screen s;
  s.back.FillWith(0x00123456u);
  s.atlas.SetPixel(50 * 2 + 10, 34 * 1 + 5, 0u);  // one transparent pixel of cell (2, 2)
  DrawCell(s.Target(), 21, 31, 2, 2);
  EXPECT_EQ(s.back.Pixel(30, 35), 0x00123456u);
  EXPECT_EQ(s.back.Pixel(31, 35), AtlasMark(111, 39));
}

TEST(DrawCell, NothingWithoutTheDisplayAndAFailedCopyIsReported) {
  Screen s;
  DrawTarget none = s.Target();
  none.DisplayExists = false;
  EXPECT_TRUE(DrawCell(none, 20, 20, 1, 0));
  EXPECT_TRUE(s.log.Copies.empty());
  s.back.CopyResult = DisplayStatus::Lost;
  EXPECT_FALSE(DrawCell(s.Target(), 20, 20, 1, 0));
}

struct GlyphCase {
  std::int32_t state;
  std::int32_t x, y;  // position handed to DrawCell, for X 100, Y 50 and shake (3, -2)
  std::int32_t row;
  bool right;  // row 11: column Snore / 10; row 12: 10 - Snore / 10
};

class SnorePlacement : public ::testing::TestWithParam<GlyphCase> {};

TEST_P(SnorePlacement, FollowsTheStateAndTheShake) {
  const GlyphCase c = GetParam();
  Screen s;
  Figure f;
  f.X = 100;
  f.Y = 50;
  f.State = c.state;
  f.Snore = 37;
  DrawSnore(s.Target(), f, 3, -2);
  ASSERT_EQ(s.log.Copies.size(), 1u);
  const std::int32_t column = c.right ? 3 : 7;
  const CopyCall& call = s.log.Copies[0];
  EXPECT_EQ(call.At.x, c.x - 1);
  EXPECT_EQ(call.At.y, c.y - 1);
  EXPECT_EQ(call.Part.left, 50 * column);
  EXPECT_EQ(call.Part.top, 34 * (c.row - 1));
}

INSTANTIATE_TEST_SUITE_P(
    SixStates, SnorePlacement,
    ::testing::Values(GlyphCase{StandRight, 127, 36, 11, true}, GlyphCase{StandLeft, 95, 36, 12, false},
                      GlyphCase{FallForwardRight, 135, 54, 11, true}, GlyphCase{FallForwardLeft, 103, 54, 12, false},
                      GlyphCase{FallBackRight, 99, 54, 12, false}, GlyphCase{FallBackLeft, 139, 54, 11, true}));

TEST(DrawSnore, NoGlyphWithoutSnoreOrWhileWalkingOrInAHandspring) {
  Screen s;
  Figure f;
  f.X = 100;
  f.Y = 50;
  for (std::int32_t state : {WalkRight, WalkLeft, HandspringRight, HandspringLeft}) {
    f.State = state;
    f.Snore = 50;
    DrawSnore(s.Target(), f, 0, 0);
  }
  f.State = StandRight;
  f.Snore = 0;
  DrawSnore(s.Target(), f, 0, 0);
  EXPECT_TRUE(s.log.Copies.empty());
}

TEST(DrawSnore, StandingGlyphIsClippedAtTheTop) {
  Screen s;
  Figure f;
  f.X = 100;
  f.Y = 5;  // glyph top-left at y 5 - 12 - 1 = -8
  f.State = StandLeft;
  f.Snore = 2;
  DrawSnore(s.Target(), f, 0, 0);
  ExpectCellAt(s, 91, -8, 12, 10);
}

// The crowd over a plain background: every glyph lies behind every figure,
// and of two overlapping figures the lower one (greater Y) is on top.
TEST(DrawingOrder, GlyphsBehindFiguresLowerFiguresOverHigherOnes) {
  CallLog log;
  SaverState s;
  const FakeSurfaces fakes = MakeFakeSurfaces(s.Display, log, kW, kH);
  FakeSurface& back = *fakes.Back;
  FakeSurface& atlas = *fakes.Atlas;
  FakeSurface& background = *fakes.Background;
  // Solid cells: every figure cell has a colour of its own, every glyph the same.
  for (std::int32_t y = 0; y < 408; ++y)
    for (std::int32_t x = 0; x < 1000; ++x)
      atlas.SetPixel(x, y,
                     y < 340
                         ? 0x00010000u * static_cast<std::uint32_t>(y / 34 + 1) + static_cast<std::uint32_t>(x / 50 + 1)
                         : 0x00FF00FFu);
  atlas.KeyOnZero();
  background.FillWith(0x00202020u);

  s.Mode = DisplayMode{kW, kH, 32};
  s.Options.Count = 3;
  s.Rng.SeedRandom(7);
  // Dozing on their feet, so they stay where they are; given out of height order.
  const Figure dozing{60, 40, 1, StandRight, 2, EvNone, 30, 0, 2.0};
  s.Figures[0] = dozing;
  s.Figures[1] = dozing;
  s.Figures[1].X = 80;
  s.Figures[1].Y = 30;  // higher on the screen, overlapped by figure 0
  s.Figures[2] = dozing;
  s.Figures[2].X = 40;
  s.Figures[2].Y = 60;  // its glyph lands on figure 0's cell
  ASSERT_TRUE(ComposeFrame(s, MouseShake{}, FrameInput{}));

  // Expected picture, painted by the rule: background, glyphs, then figures by
  // increasing Y.
  std::vector<std::uint32_t> want(kW * kH, 0x00202020u);
  auto paint = [&](std::int32_t x, std::int32_t y, std::int32_t row, std::int32_t column) {
    for (std::int32_t cy = 0; cy < 34; ++cy)
      for (std::int32_t cx = 0; cx < 50; ++cx) {
        const std::int32_t px = x - 1 + cx, py = y - 1 + cy;
        if (px >= 0 && py >= 0 && px < kW && py < kH)
          want[py * kW + px] = atlas.Pixel(50 * column + cx, 34 * (row - 1) + cy);
      }
  };
  for (std::int32_t i = 0; i < 3; ++i) {
    GlyphCell g;
    ASSERT_TRUE(SnoreGlyph(s.Figures[i], 0, 0, g));
    paint(g.X, g.Y, g.Row, g.Column);
  }
  for (std::int32_t i = 0; i < 3; ++i) {
    if (i > 0) {
      EXPECT_LE(s.Figures[i - 1].Y, s.Figures[i].Y) << "sorted by height";
    }
    paint(s.Figures[i].X, s.Figures[i].Y, s.Figures[i].State, s.Figures[i].Pose);
  }
  EXPECT_EQ(back.Pixels, want);
  // And the places that show it: the figure at Y 40 (now second) covers the
  // one at Y 30 where they overlap, and the glyph of the one at Y 60.
  ASSERT_EQ(s.Figures[1].Y, 40);
  const std::uint32_t middle = 0x00010000u * static_cast<std::uint32_t>(s.Figures[1].State) +
                               static_cast<std::uint32_t>(s.Figures[1].Pose + 1);
  EXPECT_EQ(back.Pixel(80, 45), middle);
  EXPECT_EQ(back.Pixel(70, 50), middle);
  EXPECT_EQ(back.Pixel(110, 70), 0x00FF00FFu) << "the glyph beside the figures";
}

}  // namespace
}  // namespace nupe::test

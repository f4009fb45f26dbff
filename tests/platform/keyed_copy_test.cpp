// Keyed copies by run lists against the pixel rule: within both pictures,
// every source pixel whose value is outside the key range lands at its place
// and nothing else changes; the undo puts back exactly those pixels from a
// base picture. Random thin shapes, random rectangles across every edge, at
// every depth a surface can have.
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

#include "platform/keyed_copy.h"
#include "platform/pixels.h"

namespace nupe::platform_detail {
namespace {

// The rule itself, one pixel at a time, clipping on its own.
void ReferenceCopy(PixelBuffer& dest, int x, int y, const PixelBuffer& source, const Rect& r, std::uint32_t low,
                   std::uint32_t high) {
  for (int sy = r.top; sy < r.bottom; ++sy)
    for (int sx = r.left; sx < r.right; ++sx) {
      const int dx = x + sx - r.left, dy = y + sy - r.top;
      if (!source.Contains(sx, sy) || !dest.Contains(dx, dy)) continue;
      const std::uint32_t v = source.Value(sx, sy);
      if (v < low || v > high) dest.SetValue(dx, dy, v);
    }
}

void ReferenceUndo(PixelBuffer& dest, int x, int y, const PixelBuffer& source, const Rect& r, const PixelBuffer& base,
                   std::uint32_t low, std::uint32_t high) {
  for (int sy = r.top; sy < r.bottom; ++sy)
    for (int sx = r.left; sx < r.right; ++sx) {
      const int dx = x + sx - r.left, dy = y + sy - r.top;
      if (!source.Contains(sx, sy) || !dest.Contains(dx, dy)) continue;
      const std::uint32_t v = source.Value(sx, sy);
      if (v < low || v > high) dest.SetValue(dx, dy, base.Value(dx, dy));
    }
}

std::uint32_t MaxValue(TPixelFormat format) {
  switch (format) {
    case pf8bit: return 0xFFu;
    case pf15bit: return 0x7FFFu;
    case pf16bit: return 0xFFFFu;
    default: return 0xFFFFFFu;
  }
}

void Scramble(PixelBuffer& picture, std::mt19937& random) {
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width; ++x) picture.SetValue(x, y, random());
}

// Thin random shapes: mostly key, runs of every length up to a few dozen
// pixels, lone pixels, values just outside the key range.
void DrawShapes(PixelBuffer& picture, std::uint32_t low, std::uint32_t high, std::mt19937& random) {
  const std::uint32_t top = MaxValue(picture.Format);
  for (int y = 0; y < picture.Height; ++y)
    for (int x = 0; x < picture.Width;) {
      const int run = static_cast<int>(random() % (random() % 8 == 0 ? 40 : 9));
      const bool ink = random() % 3 == 0;
      std::uint32_t value = low + random() % (high - low + 1);
      if (ink) {
        const std::uint32_t pick = random() % 4;
        value = pick == 0 && low > 0 ? low - 1 : pick == 1 && high < top ? high + 1 : random() & top;
        if (value >= low && value <= high) value = high < top ? high + 1 : low - 1;
      }
      for (int i = 0; i < run && x < picture.Width; ++i, ++x) picture.SetValue(x, y, value);
    }
}

Rect RandomRect(const PixelBuffer& source, std::mt19937& random) {
  Rect r;
  r.left = static_cast<int>(random() % (source.Width + 40)) - 20;
  r.top = static_cast<int>(random() % (source.Height + 40)) - 20;
  r.right = r.left + static_cast<int>(random() % 80);
  r.bottom = r.top + static_cast<int>(random() % 50);
  return r;
}

struct Depth {
  TPixelFormat format;
  std::uint32_t low, high;  // the key range
};

TEST(KeyedCopy, RunListsFollowThePixelRuleAtEveryDepth) {
  const Depth depths[] = {
      {pf32bit, 0, 0},        {pf32bit, 0x000010u, 0x104000u}, {pf24bit, 0, 0}, {pf24bit, 0x7F0000u, 0x7F00FFu},
      {pf16bit, 0, 0},        {pf16bit, 0x0100u, 0x01FFu},     {pf15bit, 0, 0}, {pf8bit, 0, 0},
      {pf8bit, 0x20u, 0x2Fu},
  };
  std::mt19937 random(20240);
  for (const Depth& d : depths) {
    PixelBuffer source(203, 71, d.format);
    DrawShapes(source, d.low, d.high, random);
    KeyedRuns runs;
    runs.Build(source, d.low, d.high);
    // Two destinations of different pitches, so that the lists' offsets are
    // worked out again and again; one base picture per destination size.
    const PixelBuffer sizes[2] = {PixelBuffer(157, 93, d.format), PixelBuffer(61, 140, d.format)};
    std::vector<PixelBuffer> pictures[2];  // noise to copy onto, and the bases
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 5; ++i) {
        pictures[k].push_back(sizes[k]);
        Scramble(pictures[k].back(), random);
      }
    // A few rectangles come back again and again (the cached lists); the
    // rest are new, enough to fill the table and go past it.
    std::vector<Rect> usual;
    for (int i = 0; i < 12; ++i) usual.push_back(RandomRect(source, random));
    for (int trial = 0; trial < 2500; ++trial) {
      PixelBuffer dest = pictures[trial % 2][random() % 4];
      const PixelBuffer& base = pictures[trial % 2][4];
      const Rect r = random() % 2 ? usual[random() % usual.size()] : RandomRect(source, random);
      const int x = static_cast<int>(random() % (dest.Width + 60)) - 30;
      const int y = static_cast<int>(random() % (dest.Height + 60)) - 30;
      PixelBuffer expected = dest;
      ReferenceCopy(expected, x, y, source, r, d.low, d.high);
      Rect clipped = r;
      int dx = x, dy = y;
      const bool inside = ClipCopy(source.Width, source.Height, dest.Width, dest.Height, clipped, dx, dy);
      if (inside) runs.Copy(source, clipped, dest, dx, dy);
      ASSERT_EQ(dest.Bytes, expected.Bytes)
          << "copy, " << d.format << " bits, key " << d.low << ".." << d.high << ", trial " << trial << ", rect "
          << r.left << "," << r.top << "-" << r.right << "," << r.bottom << " at " << x << "," << y;

      ReferenceUndo(expected, x, y, source, r, base, d.low, d.high);
      if (inside) runs.Undo(source, clipped, dest, base, dx, dy);
      ASSERT_EQ(dest.Bytes, expected.Bytes)
          << "undo, " << d.format << " bits, key " << d.low << ".." << d.high << ", trial " << trial << ", rect "
          << r.left << "," << r.top << "-" << r.right << "," << r.bottom << " at " << x << "," << y;
    }
  }
}

TEST(KeyedCopy, RunsBuiltAgainFollowTheNewPixels) {
  std::mt19937 random(5);
  PixelBuffer source(64, 20, pf32bit);
  DrawShapes(source, 0, 0, random);
  KeyedRuns runs;
  runs.Build(source, 0, 0);
  const Rect r{3, 2, 53, 18};
  PixelBuffer dest(64, 20, pf32bit);
  runs.Copy(source, r, dest, 5, 1);  // the list of r is made and kept
  DrawShapes(source, 0, 0, random);
  runs.Build(source, 0, 0);
  Scramble(dest, random);
  PixelBuffer expected = dest;
  ReferenceCopy(expected, 5, 1, source, r, 0, 0);
  runs.Copy(source, r, dest, 5, 1);
  EXPECT_EQ(dest.Bytes, expected.Bytes);
}

TEST(KeyedCopy, ClippingLeavesNothingForCopiesThatMissAndNeverOverflows) {
  struct Case {
    Rect r;
    int dx, dy;
    bool left;  // something is left to copy
    Rect clipped;
    int cx, cy;
  };
  // A 100 × 50 source into a 40 × 30 destination.
  const Case cases[] = {
      {{0, 0, 100, 50}, 0, 0, true, {0, 0, 40, 30}, 0, 0},
      {{-5, -7, 10, 10}, 3, 4, true, {0, 0, 10, 10}, 8, 11},
      {{90, 40, 120, 60}, 0, 0, true, {90, 40, 100, 50}, 0, 0},
      {{10, 10, 30, 30}, -15, -4, true, {25, 14, 30, 30}, 0, 0},
      {{0, 0, 10, 10}, 40, 0, false, {}, 0, 0},
      {{0, 0, 10, 10}, 0, 30, false, {}, 0, 0},
      {{100, 0, 110, 10}, 0, 0, false, {}, 0, 0},
      {{5, 5, 5, 9}, 0, 0, false, {}, 0, 0},
      {{0, 0, 10, 10}, INT_MAX, INT_MAX, false, {}, 0, 0},
      {{0, 0, INT_MAX, INT_MAX}, INT_MIN + 1, 0, false, {}, 0, 0},
      {{0, 0, 10, 10}, INT_MIN, INT_MIN, false, {}, 0, 0},
      {{-1, -1, 10, 10}, INT_MAX, INT_MAX, false, {}, 0, 0},
      {{-20, 0, 10, 10}, INT_MIN + 5, 0, false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    Rect r = c.r;
    int dx = c.dx, dy = c.dy;
    const bool left = ClipCopy(100, 50, 40, 30, r, dx, dy);
    EXPECT_EQ(left, c.left) << c.r.left << "," << c.r.top << "-" << c.r.right << "," << c.r.bottom << " at " << c.dx
                            << "," << c.dy;
    if (!left || !c.left) continue;
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom, dx, dy}),
              (std::vector<int>{c.clipped.left, c.clipped.top, c.clipped.right, c.clipped.bottom, c.cx, c.cy}));
  }
}

}  // namespace
}  // namespace nupe::platform_detail

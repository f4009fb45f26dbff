// What the present sends: the changed region gathered from overlapping
// rectangles, and the frame painted into a window's pixels (scaled, bars,
// exact colours), against pixel-by-pixel models.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/present_pixels.h"
#include "platform/present_region.h"

namespace nupe::platform_detail {
namespace {

// Which pixels of a w × h picture a list of rectangles covers, and how often.
std::vector<int> Coverage(const std::vector<Rect>& rects, int w, int h) {
  std::vector<int> n(static_cast<std::size_t>(w * h), 0);
  for (const Rect& r : rects)
    for (int y = std::max(r.top, 0); y < std::min(r.bottom, h); ++y)
      for (int x = std::max(r.left, 0); x < std::min(r.right, w); ++x) ++n[static_cast<std::size_t>(y * w + x)];
  return n;
}

TEST(ChangeRegion, CoversEveryMarkedPixelOnceAndLittleElse) {
  // A few cells' worth of marks, and more than the region sends as they are.
  struct Case {
    int w, h, most, rounds;
  };
  for (const Case c : {Case{333, 201, 120, 50}, Case{1200, 900, 3000, 4}}) {
    SCOPED_TRACE(std::to_string(c.most) + " marks at most");
    std::mt19937 random(5);
    ChangeRegion region;
    region.Reset(c.w, c.h);
    for (int round = 0; round < c.rounds; ++round) {
      std::vector<Rect> marked;
      const int count = c.rounds > 4 ? 1 + static_cast<int>(random() % c.most) : c.most;
      for (int i = 0; i < count; ++i) {
        const int x = static_cast<int>(random() % (c.w + 80)) - 40, y = static_cast<int>(random() % (c.h + 60)) - 30;
        const Rect r{x, y, x + 1 + static_cast<int>(random() % 50), y + 1 + static_cast<int>(random() % 34)};
        marked.push_back(r);
        region.Mark(r);
      }
      const std::vector<Rect> taken = region.Take();
      const std::vector<int> want = Coverage(marked, c.w, c.h), got = Coverage(taken, c.w, c.h);
      long long missed = 0, twice = 0, extra = 0, changed = 0;
      for (std::size_t i = 0; i < want.size(); ++i) {
        missed += want[i] > 0 && got[i] == 0;
        twice += got[i] > 1;
        extra += want[i] == 0 && got[i] > 0;
        changed += want[i] > 0;
      }
      ASSERT_EQ(missed, 0) << "round " << round;
      ASSERT_EQ(twice, 0) << "round " << round;
      EXPECT_LE(taken.size(), ChangeRegion::kMaxRectangles) << "round " << round;
      // A join adds at most a rectangle's worth of pixels, unless there were
      // too many rectangles to send.
      if (count <= static_cast<int>(ChangeRegion::kMaxRectangles))
        EXPECT_LE(extra, count * ChangeRegion::kRectangleCost) << "round " << round;
      else EXPECT_LE(extra, changed) << "round " << round;
      for (const Rect& r : taken) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, c.w);
        EXPECT_LE(r.bottom, c.h);
      }
      EXPECT_TRUE(region.Empty());
      EXPECT_GT(changed, 0);
    }
  }
}

TEST(ChangeRegion, NothingMarkedIsNothingSentAndAllIsOneRectangle) {
  ChangeRegion region;
  region.Reset(64, 48);
  EXPECT_TRUE(region.Take().empty());
  region.Mark(Rect{70, 10, 90, 20});  // outside
  region.Mark(Rect{5, 5, 5, 20});     // empty
  EXPECT_TRUE(region.Take().empty());
  region.Mark(Rect{1, 1, 3, 3});
  region.MarkAll();
  const std::vector<Rect> all = region.Take();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].right, 64);
  EXPECT_EQ(all[0].bottom, 48);
  EXPECT_TRUE(region.Take().empty()) << "the marks went with the whole";
}

// The painter against a model: every window pixel of the shown rectangle
// shows the frame pixel under its centre, in the window's layout.
struct Layout {
  const char* name;
  WindowPixels pixels;
};
const Layout kLayouts[] = {{"24 in 32", {32, 0xFF0000, 0x00FF00, 0x0000FF}},
                           {"24 packed", {24, 0xFF0000, 0x00FF00, 0x0000FF}},
                           {"5-6-5", {16, 0xF800, 0x07E0, 0x001F}},
                           {"5-5-5", {16, 0x7C00, 0x03E0, 0x001F}},
                           {"bgr 32", {32, 0x0000FF, 0x00FF00, 0xFF0000}}};

std::uint32_t Load(const std::vector<std::uint8_t>& image, int pitch, int bytes, int x, int y) {
  std::uint32_t v = 0;
  std::memcpy(&v, &image[static_cast<std::size_t>(y * pitch + x * bytes)], static_cast<std::size_t>(bytes));
  return v;
}

TEST(FramePainter, PaintsEveryFormatIntoEveryLayoutAsTheModelSays) {
  struct Size {
    int fw, fh, aw, ah;
  };
  const Size sizes[] = {{40, 30, 40, 30}, {40, 25, 100, 75}, {32, 24, 50, 50}, {64, 48, 40, 30}};
  for (const TPixelFormat format : {pf15bit, pf16bit, pf24bit, pf32bit}) {
    for (const Layout& layout : kLayouts) {
      for (const Size& z : sizes) {
        SCOPED_TRACE(std::string(layout.name) + " from " + std::to_string(format) + " bits, " + std::to_string(z.fw) +
                     "x" + std::to_string(z.fh) + " in " + std::to_string(z.aw) + "x" + std::to_string(z.ah));
        PixelBuffer frame(z.fw, z.fh, format);
        std::mt19937 random(9);
        for (int y = 0; y < z.fh; ++y)
          for (int x = 0; x < z.fw; ++x) frame.SetValue(x, y, frame.ValueOf(random() & 0xFFFFFFu));
        FramePainter painter;
        painter.Configure(z.fw, z.fh, format, z.aw, z.ah, layout.pixels);
        const int bytes = layout.pixels.BitsPerPixel / 8, pitch = z.aw * bytes + 3;
        std::vector<std::uint8_t> image(static_cast<std::size_t>(pitch * z.ah), 0xAB);
        painter.Clear(image.data(), pitch);
        painter.Paint(frame, painter.Shown(), image.data(), pitch);
        const Rect s = painter.Shown();
        int wrong = 0;
        for (int y = 0; y < z.ah; ++y)
          for (int x = 0; x < z.aw; ++x) {
            const bool inside = x >= s.left && x < s.right && y >= s.top && y < s.bottom;
            std::uint32_t want = 0;
            if (inside) {
              const int fx = static_cast<int>((2LL * (x - s.left) + 1) * z.fw / (2LL * (s.right - s.left)));
              const int fy = static_cast<int>((2LL * (y - s.top) + 1) * z.fh / (2LL * (s.bottom - s.top)));
              want = painter.WindowValue(frame.ColorOf(frame.Value(fx, fy)));
            }
            wrong += Load(image, pitch, bytes, x, y) != want;
          }
        EXPECT_EQ(wrong, 0);
        // Aspect kept, centred, as large as fits.
        const int sw = s.right - s.left, sh = s.bottom - s.top;
        EXPECT_TRUE(sw == z.aw || sh == z.ah);
        EXPECT_LE(std::abs(sw * z.fh - sh * z.fw), std::max(z.fw, z.fh));
        EXPECT_LE(std::abs(s.left - (z.aw - s.right)), 1);
        EXPECT_LE(std::abs(s.top - (z.ah - s.bottom)), 1);
      }
    }
  }
}

// The rectangle of window pixels that shows a frame rectangle holds every
// window pixel whose frame pixel lies in it, and no other.
TEST(FramePainter, AreaOfAFrameRectangleIsExactlyTheWindowPixelsShowingIt) {
  FramePainter painter;
  painter.Configure(640, 400, pf32bit, 800, 600, WindowPixels{});  // 1.25, bars above and below
  const Rect s = painter.Shown();
  ASSERT_EQ(s.top, 50);
  for (const Rect r : {Rect{0, 0, 1, 1}, Rect{3, 7, 50, 41}, Rect{600, 380, 700, 450}, Rect{-5, -5, 2, 2}}) {
    const Rect a = painter.AreaOf(r);
    for (int x = s.left; x < s.right; ++x) {
      const int fx = static_cast<int>((2LL * (x - s.left) + 1) * 640 / (2LL * (s.right - s.left)));
      const bool in = fx >= std::max(r.left, 0) && fx < std::min(r.right, 640);
      EXPECT_EQ(in, x >= a.left && x < a.right) << x;
    }
    for (int y = s.top; y < s.bottom; ++y) {
      const int fy = static_cast<int>((2LL * (y - s.top) + 1) * 400 / (2LL * (s.bottom - s.top)));
      const bool in = fy >= std::max(r.top, 0) && fy < std::min(r.bottom, 400);
      EXPECT_EQ(in, y >= a.top && y < a.bottom) << y;
    }
  }
  EXPECT_EQ(painter.AreaOf(Rect{700, 0, 800, 10}).right, painter.AreaOf(Rect{700, 0, 800, 10}).left);
}

// 5- and 6-bit channels widen by repeating their top bits: white is white
// and every step lands where a wider format would put it.
TEST(FramePainter, SixteenBitColoursAreExactOnAWiderScreen) {
  struct Case {
    TPixelFormat format;
    std::uint32_t value;
    std::uint32_t rgb;
  };
  const Case cases[] = {{pf16bit, 0xFFFF, 0xFFFFFF}, {pf16bit, 0xF800, 0xFF0000}, {pf16bit, 0x07E0, 0x00FF00},
                        {pf16bit, 0x001F, 0x0000FF}, {pf16bit, 0x8410, 0x848284}, {pf16bit, 0x0821, 0x080408},
                        {pf15bit, 0x7FFF, 0xFFFFFF}, {pf15bit, 0x4210, 0x848484}};
  for (const Case& c : cases) {
    PixelBuffer frame(1, 1, c.format);
    frame.SetValue(0, 0, c.value);
    FramePainter painter;
    painter.Configure(1, 1, c.format, 1, 1, WindowPixels{});
    std::uint32_t pixel = 0;
    painter.Paint(frame, painter.Shown(), reinterpret_cast<std::uint8_t*>(&pixel), 4);
    EXPECT_EQ(pixel, c.rgb) << std::hex << c.value;
  }
}

}  // namespace
}  // namespace nupe::platform_detail

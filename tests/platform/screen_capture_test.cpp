// The root window's picture, read before any window of ours is mapped.
#include "x11/screen_capture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace nupe {
namespace {

std::string Sandbox() { return std::getenv("NUPE_TEST_SANDBOX"); }

// Puts a picture of known colours on the root window: quarters of red,
// green, blue and a light grey, with a white pixel in the corner.
void PaintRoot() {
  const std::string picture = Sandbox() + "/root.png";
  const std::string make =
      "convert -size 640x480 xc:'#C8C8C8' -fill '#FF0000' -draw 'rectangle 0,0 319,239' "
      "-fill '#00FF00' -draw 'rectangle 320,0 639,239' -fill '#0000FF' -draw "
      "'rectangle 0,240 319,479' -fill white -draw 'point 639,479' " +
      picture;
  ASSERT_EQ(std::system(make.c_str()), 0);
  // display ends with status 1 without a window manager; the picture is on
  // the root all the same.
  std::system(("display -window root " + picture).c_str());
}

// What ImageMagick reads off the root, 8 bits a channel.
std::vector<std::uint8_t> ImportRoot() {
  const std::string raw = Sandbox() + "/root.rgb";
  EXPECT_EQ(std::system(("import -window root -depth 8 rgb:" + raw).c_str()), 0);
  std::ifstream in(raw, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ScreenCapture, RootPictureComesBackThroughTheVisualsMasks) {
  PaintRoot();
  TBitmap shot;
  std::string error;
  ASSERT_TRUE(CaptureScreen(shot, &error)) << error;
  ASSERT_EQ(shot.Width(), 640);
  ASSERT_EQ(shot.Height(), 480);
  const std::int32_t bits = StorageBits(shot.PixelFormat());
  EXPECT_TRUE(bits == 16 || bits == 32) << bits;
  const TCanvas& c = shot.Canvas();
  EXPECT_EQ(c.Pixel(10, 10), 0x000000FFu);    // red
  EXPECT_EQ(c.Pixel(400, 10), 0x0000FF00u);   // green
  EXPECT_EQ(c.Pixel(10, 400), 0x00FF0000u);   // blue
  EXPECT_EQ(c.Pixel(639, 479), 0x00FFFFFFu);  // white

  // Every pixel as another X client reads it: exact at 24 bits; at 16 bits
  // the two widen 5 and 6 bits to 8 a little differently.
  const std::vector<std::uint8_t> imported = ImportRoot();
  ASSERT_EQ(imported.size(), 640u * 480u * 3u);
  const int tolerance = bits == 16 ? 4 : 0;
  int worst = 0;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      const COLORREF p = c.Pixel(x, y);
      const std::uint8_t* q = &imported[(static_cast<std::size_t>(y) * 640 + x) * 3];
      worst = std::max({worst, std::abs(static_cast<int>(p & 0xFF) - q[0]),
                        std::abs(static_cast<int>((p >> 8) & 0xFF) - q[1]),
                        std::abs(static_cast<int>((p >> 16) & 0xFF) - q[2])});
    }
  EXPECT_LE(worst, tolerance);
}

// The process keeps the connection it opened first, so this runs in a fresh
// one that never had a display.
TEST(ScreenCaptureDeathTest, NoDisplayIsSaidPlainly) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        unsetenv("DISPLAY");
        TBitmap shot;
        std::string error;
        const bool taken = CaptureScreen(shot, &error);
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(taken ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "nupe needs an X11 display, but DISPLAY is not set.");
}

}  // namespace
}  // namespace nupe

// The display set-up on a real X server (a private Xvfb of 800 × 600 × 24):
// the desktop picture, the mode in use on the screen, and a refused mode.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/atlas.h"
#include "display/display_services.h"
#include "display/display_setup.h"
#include "platform/video.h"
#include "synthetic_atlas.h"

namespace nupe {
namespace {

constexpr int kScreenW = 800, kScreenH = 600;

std::string Sandbox() { return std::getenv("NUPE_TEST_SANDBOX"); }

// The root window, 0x00RRGGBB a pixel, also kept as a PNG to look at.
std::vector<std::uint32_t> Screenshot(const std::string& name) {
  const std::string dir = std::string(NUPE_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(dir);
  const std::string raw = Sandbox() + "/" + name + ".rgb";
  const std::string command = "import -window root -depth 8 rgb:" + raw +
                              " && convert -size 800x600 -depth 8 rgb:" + raw + " " + dir + "/" + name + ".png";
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::ifstream in(raw, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenW * kScreenH), 0);
  for (std::size_t i = 0; i < out.size() && 3 * i + 2 < bytes.size(); ++i)
    out[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  return out;
}

void PutPictureOnRoot() {
  const std::string picture = Sandbox() + "/root.png";
  ASSERT_EQ(std::system(("convert -size 800x600 plasma:fractal -seed 9 " + picture).c_str()), 0);
  std::system(("display -window root " + picture).c_str());  // status 1 without a window manager
}

Video& TheVideo() {
  static const std::unique_ptr<Video> video = [] {
    std::string error;
    std::unique_ptr<Video> v = OpenVideo(&error);
    EXPECT_NE(v, nullptr) << error;
    return v;
  }();
  return *video;
}

struct ScreenHarness {
  int boxes = 0;
  DisplaySurfaces surfaces;
  bool active = false;

  // The real screen's services, with a mode list of the test's choosing.
  DisplayServices Services(std::vector<DisplaySetting> modes) {
    DisplayOptions options;
    if (!modes.empty()) options.Modes = modes;
    DisplayServices s = DefaultScreenDisplays(TheVideo(), options).Primary;
    s.LoadAtlasPicture = [](TBitmap& picture) {
      picture = test::SyntheticAtlas();
      return true;
    };
    s.ShowFailure = [this](WindowId, const std::string&, const std::string&) { ++boxes; };
    return s;
  }
  void SetUp(DisplayMode& mode, Settings& settings, std::vector<DisplaySetting> modes) {
    active = SetUpDisplay(mode, settings, surfaces, Services(std::move(modes)));
  }
  ~ScreenHarness() { ReleaseDisplay(surfaces); }
};

// One frame as the frame routine lays it down: background, desktop, cells.
void ComposeFrame(DisplaySurfaces& d, int w, int h, bool desktop) {
  const Rect all{0, 0, w, h};
  ASSERT_EQ(d.BackBuffer->Copy(Point{}, *d.Background, all, false), DisplayStatus::Ok);
  if (desktop) {
    ASSERT_EQ(d.BackBuffer->Copy(Point{}, *d.DesktopCopy, all, false), DisplayStatus::Ok);
  }
  const Rect figure{0, 0, kCellWidth, kCellHeight};
  const Rect dot{0, kGlyphTop, kCellWidth, kGlyphTop + kCellHeight};
  ASSERT_EQ(d.BackBuffer->Copy(Point{100, 100}, *d.Atlas, figure, true), DisplayStatus::Ok);
  ASSERT_EQ(d.BackBuffer->Copy(Point{140, 90}, *d.Atlas, dot, true), DisplayStatus::Ok);
  ASSERT_EQ(d.Screen->Present(nullptr, 0), DisplayStatus::Ok);
}

std::int32_t ScreenWidth() { return TheVideo().Monitors().front().Width; }
std::int32_t ScreenHeight() { return TheVideo().Monitors().front().Height; }

TEST(SetUpDisplayOnScreen, CurrentModeTakesTheDisplayAtItsOwnSizeWithTheDesktopOneToOne) {
  PutPictureOnRoot();
  const std::vector<std::uint32_t> root = Screenshot("setup_root_before");
  ScreenHarness h;
  DisplayMode mode{ScreenWidth(), ScreenHeight(), 0};  // KeepMode on
  Settings settings;
  settings.DesktopBackground = true;
  settings.Outline = true;
  h.SetUp(mode, settings, {});
  ASSERT_TRUE(h.active);
  EXPECT_EQ(h.boxes, 0);
  EXPECT_EQ(mode.Depth, 32);
  // The desktop surface holds the root's picture exactly.
  TBitmap desktop;
  ASSERT_TRUE(h.surfaces.DesktopCopy->Read(desktop));
  desktop.SetPixelFormat(pf32bit);
  ASSERT_EQ(desktop.Width(), kScreenW);
  int differing = 0;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x) {
      const COLORREF c = desktop.Canvas().Pixel(x, y);
      const std::uint32_t rgb = ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
      differing += rgb != root[static_cast<std::size_t>(y * kScreenW + x)];
    }
  EXPECT_EQ(differing, 0);

  ComposeFrame(h.surfaces, kScreenW, kScreenH, true);
  const std::vector<std::uint32_t> shot = Screenshot("setup_current_mode");
  // The desktop everywhere but where the cells drew.
  EXPECT_EQ(shot[0], root[0]);
  EXPECT_EQ(shot[599 * 800 + 799], root[599 * 800 + 799]);
  EXPECT_EQ(shot[300 * 800 + 400], root[300 * 800 + 400]);
  EXPECT_EQ(shot[112 * 800 + 120], 0xFFFFFFu);              // the figure's body at cell (20, 12), drawn at (100, 100)
  EXPECT_EQ(shot[112 * 800 + 119], 0x808080u);              // its ring
  EXPECT_EQ(shot[106 * 800 + 141], 0x808080u | 0x00FFFFu);  // the lone dot: ring OR glyph colour
  EXPECT_EQ(shot[100 * 800 + 100], root[100 * 800 + 100]);  // key pixels leave the desktop
}

TEST(SetUpDisplayOnScreen, SmallerListedModeIsShownScaledWithBlackBars) {
  PutPictureOnRoot();
  ScreenHarness h;
  DisplayMode mode{640, 400, 16};  // KeepMode off: Desktop settled off
  Settings settings;
  settings.BackgroundColor = 0x00FF8000;  // a blue the bars are not
  h.SetUp(mode, settings, {{640, 400, 32}});
  ASSERT_TRUE(h.active);
  ComposeFrame(h.surfaces, 640, 400, false);
  const std::vector<std::uint32_t> shot = Screenshot("setup_scaled_mode");
  // 640 × 400 at 1.25 is 800 × 500: 50 black rows above and below.
  for (int x : {0, 400, 799}) {
    EXPECT_EQ(shot[49 * 800 + x], 0u);
    EXPECT_EQ(shot[550 * 800 + x], 0u);
    EXPECT_NEAR(static_cast<int>(shot[50 * 800 + x] & 0xFF), 0xFF, 8);  // the background's blue
    EXPECT_NEAR(static_cast<int>(shot[549 * 800 + x] & 0xFF), 0xFF, 8);
  }
  // The figure's body pixel (20, 12) drawn at (100, 100): screen x 150, y 50 + 140,
  // white through 5-6-5 and white again on the screen.
  EXPECT_EQ(shot[(50 + 140) * 800 + 150], 0xFFFFFFu);
}

TEST(SetUpDisplayOnScreen, ModeTheDisplayDoesNotListEndsInTheErrorBox) {
  PutPictureOnRoot();
  const std::vector<std::uint32_t> before = Screenshot("setup_refused_before");
  {
    ScreenHarness h;
    DisplayMode mode{1024, 768, 32};
    Settings settings;
    h.SetUp(mode, settings, {{640, 400, 32}});
    EXPECT_FALSE(h.active);
    EXPECT_EQ(h.boxes, 1);
    EXPECT_NE(h.surfaces.Screen, nullptr);
  }
  EXPECT_EQ(Screenshot("setup_refused_after"), before);
}

}  // namespace
}  // namespace nupe

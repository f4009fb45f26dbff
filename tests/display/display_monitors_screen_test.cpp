// The display set-up of every monitor of a split screen (a private Xvfb of
// 3840 × 1080): each desktop copy is exactly its monitor's own rectangle of
// the picture on the root, one to one, and each display shows it there.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "display/display_services.h"
#include "display/display_setup.h"
#include "platform/monitors.h"
#include "platform/video.h"
#include "synthetic_atlas.h"
#include "tests/support/monitor_layouts.h"

namespace nupe {
namespace {

constexpr int kW = test::kSplitScreenW, kH = test::kSplitScreenH;

std::string Sandbox() { return std::getenv("NUPE_TEST_SANDBOX"); }

// The root window, 0x00RRGGBB a pixel.
std::vector<std::uint32_t> Screenshot(const std::string& name) {
  const std::string raw = Sandbox() + "/" + name + ".rgb";
  EXPECT_EQ(std::system(("import -window root -depth 8 rgb:" + raw).c_str()), 0);
  std::ifstream in(raw, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kW * kH), 0);
  for (std::size_t i = 0; i < out.size() && 3 * i + 2 < bytes.size(); ++i)
    out[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  return out;
}

std::uint32_t Rgb(COLORREF c) { return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF); }

// A picture with no two places alike, so that a shift or a squeeze shows:
// red to blue downwards, green across, and a fine checkerboard.
void PutPictureOnRoot() {
  const std::string picture = Sandbox() + "/root.png";
  const std::string make =
      "convert -size 3840x1080 gradient:'#FF0000-#0000FF' \\( -size 1080x3840 "
      "gradient:'#000000-#00FF00' -rotate 90 \\) -compose plus -composite \\( -size "
      "3840x1080 pattern:checkerboard \\) -compose multiply -composite " +
      picture;
  ASSERT_EQ(std::system(make.c_str()), 0) << make;
  std::system(("display -window root " + picture).c_str());  // status 1 without a window manager
}

struct Harness {
  int boxes = 0;
  std::vector<DisplaySurfaces> surfaces;
  ~Harness() {
    for (DisplaySurfaces& s : surfaces) ReleaseDisplay(s);
  }
  void Quiet(DisplayServices& s) {
    s.LoadAtlasPicture = [](TBitmap& picture) {
      picture = test::SyntheticAtlas();
      return true;
    };
    s.ShowFailure = [this](WindowId, const std::string&, const std::string&) { ++boxes; };
  }
};

class SetUpEveryMonitor : public ::testing::TestWithParam<test::MonitorLayout> {
 protected:
  static void SetUpTestSuite() { PutPictureOnRoot(); }
  void SetUp() override {
    std::string error;
    video = OpenVideo(&error);
    ASSERT_NE(video, nullptr) << error;
  }
  void TearDown() override { test::SplitScreen(test::MonitorLayouts().front()); }
  std::unique_ptr<Video> video;
};

TEST_P(SetUpEveryMonitor, EachDesktopCopyIsItsOwnRectangleOfTheRoot) {
  test::SplitScreen(GetParam());
  const std::vector<std::uint32_t> root = Screenshot("root");
  const std::vector<Monitor> monitors = video->Monitors();
  ScreenDisplays displays = DefaultScreenDisplays(*video);
  ASSERT_EQ(displays.Others.size() + 1, monitors.size());
  Harness h;
  h.surfaces.resize(monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    DisplayServices& services = i == 0 ? displays.Primary : displays.Others[i - 1].Services;
    if (i > 0) {
      EXPECT_EQ(displays.Others[i - 1].Width, monitors[i].Width);
      EXPECT_EQ(displays.Others[i - 1].Height, monitors[i].Height);
    }
    h.Quiet(services);
    // The mode in use is the monitor's own (KeepMode on for the primary).
    DisplayMode mode{monitors[i].Width, monitors[i].Height, 0};
    Settings settings;
    settings.DesktopBackground = true;
    ASSERT_TRUE(SetUpDisplay(mode, settings, h.surfaces[i], services)) << "monitor " << i;

    // The picture as it was before any display was taken, though the
    // primary's window covers its monitor by now.
    TBitmap desktop;
    ASSERT_TRUE(h.surfaces[i].DesktopCopy->Read(desktop));
    desktop.SetPixelFormat(pf32bit);
    ASSERT_EQ(desktop.Width(), monitors[i].Width);
    ASSERT_EQ(desktop.Height(), monitors[i].Height);
    int differing = 0;
    for (int y = 0; y < desktop.Height(); ++y)
      for (int x = 0; x < desktop.Width(); ++x)
        differing += Rgb(desktop.Canvas().Pixel(x, y)) !=
                     root[static_cast<std::size_t>((monitors[i].Y + y) * kW + monitors[i].X + x)];
    EXPECT_EQ(differing, 0) << "monitor " << i;

    const Rect all{0, 0, monitors[i].Width, monitors[i].Height};
    ASSERT_EQ(h.surfaces[i].BackBuffer->Copy(Point{}, *h.surfaces[i].DesktopCopy, all, false), DisplayStatus::Ok);
    ASSERT_EQ(h.surfaces[i].Screen->Present(nullptr, 0), DisplayStatus::Ok);
  }
  EXPECT_EQ(h.boxes, 0);
  // Every monitor shows its desktop where it was.
  const std::vector<std::uint32_t> shown = Screenshot("shown");
  for (const Monitor& m : monitors) {
    int differing = 0;
    for (int y = m.Y; y < m.Y + m.Height; ++y)
      for (int x = m.X; x < m.X + m.Width; ++x)
        differing += shown[static_cast<std::size_t>(y * kW + x)] != root[static_cast<std::size_t>(y * kW + x)];
    EXPECT_EQ(differing, 0) << m.Width << "x" << m.Height << "+" << m.X << "+" << m.Y;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, SetUpEveryMonitor, ::testing::ValuesIn(test::MonitorLayouts()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nupe

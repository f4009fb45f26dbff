// The display set-up without a screen: its results, and a fault in each of
// its display steps in turn.
#include "display/display_setup.h"

#include <gtest/gtest.h>

#include <memory>

#include "display/atlas.h"
#include "display/headless_display.h"
#include "fault_display.h"
#include "settings/color.h"
#include "synthetic_atlas.h"

namespace nupe {
namespace {

constexpr int kScreenW = 1024, kScreenH = 768;

// A desktop picture no two pixels of which are alike along a row.
TBitmap DesktopPicture(TPixelFormat format) {
  TBitmap b(kScreenW, kScreenH, pf32bit);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      b.Canvas().SetPixel(x, y, static_cast<COLORREF>((x & 0xFF) | ((y & 0xFF) << 8) | (((x >> 8) * 40 + 3) << 16)));
  b.SetPixelFormat(format);
  return b;
}

struct Harness {
  test::CallLog log;
  int boxes = 0;
  std::string boxText, boxCaption;
  WindowId boxOwner = 0;
  TPixelFormat screenFormat = pf32bit;
  std::int32_t screenDepth = 32;
  DisplaySurfaces surfaces;
  bool active = false;

  DisplayServices Services() {
    DisplayServices s = HeadlessDisplayServices(DesktopPicture(screenFormat), screenDepth,
                                                {{800, 600, 32}, {640, 480, 16}});
    s.OpenDisplay = [this, open = s.OpenDisplay]() -> std::unique_ptr<Display> {
      if (log.Fails("OpenDisplay")) return nullptr;
      std::unique_ptr<Display> inner = open();
      return std::make_unique<test::FaultDisplay>(std::move(inner), log, 0x4321);
    };
    s.LoadAtlasPicture = [](TBitmap& picture) {
      picture = test::SyntheticAtlas();
      return true;
    };
    s.ShowFailure = [this](WindowId owner, const std::string& text, const std::string& caption) {
      ++boxes;
      boxOwner = owner;
      boxText = text;
      boxCaption = caption;
    };
    return s;
  }

  void Run(DisplayMode& mode, Settings& settings) { active = SetUpDisplay(mode, settings, surfaces, Services()); }
};

// What the display sees of a whole set-up with the desktop copy, in order.
const std::vector<std::string> kSteps = {"OpenDisplay",         "Enter",
                                         "MakeFrameBuffers",    "MakeSurface atlas",
                                         "MakeSurface desktop", "MakeSurface background",
                                         "atlas.Fill",          "atlas.KeyOnZero",
                                         "desktop.Fill",        "background.Fill"};

TEST(SetUpDisplay, EachDirectDrawStepFailingEndsTheSetUpWithOneBox) {
  for (int failing = 0; failing < static_cast<int>(kSteps.size()); ++failing) {
    SCOPED_TRACE("failing step " + kSteps[failing]);
    Harness h;
    h.log.FailAt = failing;
    DisplayMode mode{kScreenW, kScreenH, 0};
    Settings settings;
    settings.DesktopBackground = true;
    h.Run(mode, settings);

    EXPECT_EQ(h.boxes, 1);
    EXPECT_FALSE(h.active);
    // Nothing after the failing step ran.
    EXPECT_EQ(h.log.Calls, std::vector<std::string>(kSteps.begin(), kSteps.begin() + failing + 1));
    EXPECT_TRUE(h.log.Releases.empty()) << "nothing is released before the window goes";

    // The window's release gives back exactly what was made, once each.
    const bool opened = failing > 0;
    ReleaseDisplay(h.surfaces);
    EXPECT_EQ(h.log.ReleasesOf("display"), opened ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("frame buffers"), failing > 2 ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("atlas"), failing > 3 ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("desktop"), failing > 4 ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("background"), failing > 5 ? 1 : 0);
    if (opened) {
      EXPECT_EQ(h.log.Releases.back(), "display");
    }
    EXPECT_EQ(h.surfaces.Screen, nullptr);
    EXPECT_EQ(h.surfaces.BackBuffer, nullptr);
    // A second release (close, then destroy) finds nothing to do.
    const std::size_t released = h.log.Releases.size();
    ReleaseDisplay(h.surfaces);
    EXPECT_EQ(h.log.Releases.size(), released);
  }
}

TEST(SetUpDisplay, TheErrorBoxSaysSoOwnedByWhomTheDisplayNames) {
  Harness h;
  h.log.FailAt = 2;
  DisplayMode mode{kScreenW, kScreenH, 0};
  Settings settings;
  h.Run(mode, settings);
  EXPECT_EQ(h.boxText, "DirectDrawの初期化に失敗しました。");
  EXPECT_EQ(h.boxCaption, "ERROR");
  EXPECT_EQ(h.boxOwner, 0x4321u);
  ReleaseDisplay(h.surfaces);
  // Without a display there is nobody to own it.
  Harness none;
  none.log.FailAt = 0;
  none.Run(mode, settings);
  EXPECT_EQ(none.boxes, 1);
  EXPECT_EQ(none.boxOwner, 0u);
}

TEST(SetUpDisplay, ModeTheDisplayCannotTakeEndsInTheBox) {
  struct Case {
    DisplayMode mode;
  };
  const Case cases[] = {{{1280, 1024, 32}}, {{800, 600, 8}}, {{800, 600, 12}}, {{0, 0, 32}}, {{200000, 100000, 32}}};
  for (const Case& c : cases) {
    Harness h;
    DisplayMode mode = c.mode;
    Settings settings;
    h.Run(mode, settings);
    EXPECT_EQ(h.boxes, 1) << mode.W << "x" << mode.H << "x" << mode.Depth;
    EXPECT_FALSE(h.active);
    EXPECT_EQ(h.log.Calls.back(), "Enter");
    ReleaseDisplay(h.surfaces);
  }
}

TEST(SetUpDisplay, CurrentModeCopiesTheDesktopOneToOne) {
  Harness h;
  DisplayMode mode{kScreenW, kScreenH, 0};
  Settings settings;
  settings.DesktopBackground = true;
  settings.FigureColor = 0x000000;         // black would vanish under the key
  settings.SnoreColor = 0x80000000u | 15;  // a system colour, drawn as its RGB
  settings.BackgroundColor = 0x00000000;   // the background is never keyed
  h.Run(mode, settings);
  ASSERT_TRUE(h.active);
  EXPECT_EQ(h.boxes, 0);
  EXPECT_EQ(h.log.Calls, kSteps);
  EXPECT_EQ(mode.Depth, 32);
  EXPECT_EQ(settings.FigureColor, 0x010101u);
  EXPECT_EQ(settings.SnoreColor, ColorToRGB(0x80000000u | 15));

  TBitmap picture = test::PictureOf(h.surfaces.DesktopCopy.get());
  EXPECT_EQ(picture.Pixels().Bytes, DesktopPicture(pf32bit).Pixels().Bytes);
  picture = test::PictureOf(h.surfaces.Background.get());
  EXPECT_EQ(picture.Canvas().Pixel(0, 0), 0u);
  EXPECT_EQ(picture.Canvas().Pixel(kScreenW - 1, kScreenH - 1), 0u);
  picture = test::PictureOf(h.surfaces.Atlas.get());
  EXPECT_EQ(picture.Pixels().Bytes, PaintAtlasPicture(test::SyntheticAtlas(), settings, pf32bit).Pixels().Bytes);
  EXPECT_EQ(picture.Canvas().Pixel(20, 12), 0x010101u);
  ReleaseDisplay(h.surfaces);
  EXPECT_EQ(h.log.Releases, (std::vector<std::string>{"frame buffers", "atlas", "desktop", "background", "display"}));
}

TEST(SetUpDisplay, OtherModeScalesTheProbeAndLeavesTheDesktopSurfaceUnfilled) {
  Harness h;
  DisplayMode mode{640, 480, 16};
  Settings settings;
  settings.DesktopBackground = false;  // settled off with KeepMode off
  settings.FigureColor = 0x000000;
  settings.OutlineColor = 0x070307;
  settings.BackgroundColor = 0x00336699;
  h.Run(mode, settings);
  ASSERT_TRUE(h.active);
  EXPECT_EQ(settings.FigureColor, 0x040404u);  // key-safe for 5-6-5
  EXPECT_EQ(settings.OutlineColor, 0x080408u);
  TBitmap picture = test::PictureOf(h.surfaces.DesktopCopy.get());
  EXPECT_EQ(picture.PixelFormat(), pf16bit);
  EXPECT_EQ(picture.Width(), 640);
  for (std::uint8_t byte : picture.Pixels().Bytes) ASSERT_EQ(byte, 0);
  picture = test::PictureOf(h.surfaces.Background.get());
  EXPECT_EQ(GetPixelValue(picture.Canvas().Handle(), 639, 479), picture.Pixels().ValueOf(0x00336699));
  EXPECT_EQ(std::count(h.log.Calls.begin(), h.log.Calls.end(), "desktop.Fill"), 0);
  ReleaseDisplay(h.surfaces);
}

// Depth 0 is the depth the display reports, whatever format its picture was
// read in: an 8-bit or packed 24-bit screen's picture comes as 32 bits, yet
// the mode is 8 (which cannot be made: the box) or 24.
TEST(SetUpDisplay, DepthZeroTakesTheDepthTheScreenReports) {
  struct Case {
    std::int32_t screenDepth;
    TPixelFormat captured;
    bool made;
  };
  for (const Case c : {Case{16, pf16bit, true}, Case{8, pf32bit, false}, Case{24, pf32bit, true},
                       Case{32, pf32bit, true}, Case{15, pf15bit, true}}) {
    SCOPED_TRACE(std::to_string(c.screenDepth) + " bits");
    Harness h;
    h.screenFormat = c.captured;
    h.screenDepth = c.screenDepth;
    DisplayMode mode{kScreenW, kScreenH, 0};
    Settings settings;
    settings.DesktopBackground = true;
    h.Run(mode, settings);
    EXPECT_EQ(mode.Depth, c.screenDepth);
    EXPECT_EQ(h.active, c.made);
    EXPECT_EQ(h.boxes, c.made ? 0 : 1);
    if (c.made) {
      TPixelFormat format;
      ASSERT_TRUE(PixelFormatOfDepth(c.screenDepth, format));
      EXPECT_EQ(test::PictureOf(h.surfaces.Atlas.get()).PixelFormat(), format);
    }
    ReleaseDisplay(h.surfaces);
  }
}

}  // namespace
}  // namespace nupe

// The display set-up without a screen: its results, and a fault in each of
// its DirectDraw steps in turn.
#include "display/display_setup.h"

#include <gtest/gtest.h>

#include <memory>

#include "display/atlas.h"
#include "display/headless_display.h"
#include "fault_ddraw.h"
#include "platform/ddraw_offscreen.h"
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
  int processed = 0;
  int terminated = 0;
  std::string boxText, boxCaption;
  unsigned boxType = 99;
  WindowId boxOwner = 0;
  TPixelFormat screenFormat = pf32bit;
  std::int32_t screenDepth = 32;
  std::unique_ptr<test::FaultDirectDraw> proxy;
  DisplaySurfaces surfaces;
  bool active = false;

  DisplayServices Services() {
    DisplayServices s = HeadlessDisplayServices(DesktopPicture(screenFormat), screenDepth, {{800, 600, 32}, {640, 480, 16}});
    s.CreateDirectDraw = [this, create = s.CreateDirectDraw](IDirectDraw** object) {
      if (log.Fails("DirectDrawCreate")) {
        *object = nullptr;
        return log.Failure;
      }
      IDirectDraw* inner = nullptr;
      const HRESULT hr = create(&inner);
      if (hr != DD_OK) return hr;
      proxy = std::make_unique<test::FaultDirectDraw>(inner, log);
      *object = proxy.get();
      return DD_OK;
    };
    s.LoadAtlasPicture = [](TBitmap& picture) {
      picture = test::SyntheticAtlas();
      return true;
    };
    s.MessageBox = [this](WindowId owner, const std::string& text, const std::string& caption, unsigned type) {
      ++boxes;
      boxOwner = owner;
      boxText = text;
      boxCaption = caption;
      boxType = type;
      return IDOK;
    };
    s.ProcessMessages = [this] { ++processed; };
    s.Terminate = [this] { ++terminated; };
    return s;
  }

  void Run(DisplayMode& mode, Settings& settings) {
    SetUpDisplay(mode, settings, 0x4321, surfaces, active, Services());
  }
};

// What DirectDraw sees of a whole set-up with the desktop copy, in order.
const std::vector<std::string> kSteps = {
    "DirectDrawCreate",       "SetCooperativeLevel",   "SetDisplayMode",        "CreateSurface primary",
    "primary.GetAttachedSurface", "CreateSurface atlas", "CreateSurface desktop", "CreateSurface background",
    "atlas.GetDC",            "atlas.ReleaseDC",       "atlas.SetColorKey",     "desktop.GetDC",
    "desktop.ReleaseDC",      "background.GetDC",      "background.ReleaseDC"};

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
    EXPECT_EQ(h.terminated, 1);
    EXPECT_FALSE(h.active);
    // Nothing after the failing step ran.
    EXPECT_EQ(h.log.Calls, std::vector<std::string>(kSteps.begin(), kSteps.begin() + failing + 1));
    EXPECT_TRUE(h.log.Releases.empty()) << "nothing is released before the window goes";

    // The window's release gives back exactly what was made, once each.
    const bool created = failing > 0;
    ReleaseDisplay(h.surfaces);
    EXPECT_EQ(h.log.ReleasesOf("ddraw"), created ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("primary"), failing > 3 ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("back"), 0) << "the back buffer goes with the primary";
    EXPECT_EQ(h.log.ReleasesOf("atlas"), failing > 5 ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("desktop"), failing > 6 ? 1 : 0);
    EXPECT_EQ(h.log.ReleasesOf("background"), failing > 7 ? 1 : 0);
    if (created) {
      EXPECT_EQ(h.log.Releases.back(), "ddraw");
    }
    EXPECT_EQ(h.surfaces.DirectDrawObject, nullptr);
    EXPECT_EQ(h.surfaces.PrimarySurface, nullptr);
    EXPECT_EQ(h.surfaces.BackBuffer, nullptr);
    // A second release (close, then destroy) finds nothing to do.
    const std::size_t released = h.log.Releases.size();
    ReleaseDisplay(h.surfaces);
    EXPECT_EQ(h.log.Releases.size(), released);
  }
}

TEST(SetUpDisplay, TheErrorBoxSaysSoOwnedByTheSaverWindow) {
  Harness h;
  h.log.FailAt = 2;
  DisplayMode mode{kScreenW, kScreenH, 0};
  Settings settings;
  h.Run(mode, settings);
  EXPECT_EQ(h.boxText, "DirectDrawの初期化に失敗しました。");
  EXPECT_EQ(h.boxCaption, "ERROR");
  EXPECT_EQ(h.boxType, MB_OK);
  EXPECT_EQ(h.boxOwner, 0x4321u);
  EXPECT_EQ(h.processed, 1) << "the box's own message processing; step 11 was not reached";
  ReleaseDisplay(h.surfaces);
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
    EXPECT_EQ(h.log.Calls.back(), "SetDisplayMode");
    ReleaseDisplay(h.surfaces);
  }
}

TEST(SetUpDisplay, CurrentModeCopiesTheDesktopOneToOne) {
  Harness h;
  DisplayMode mode{kScreenW, kScreenH, 0};
  Settings settings;
  settings.DesktopBackground = true;
  settings.FigureColor = 0x000000;             // black would vanish under the key
  settings.SnoreColor = 0x80000000u | 15;    // a system colour, drawn as its RGB
  settings.BackgroundColor = 0x00000000;           // the background is never keyed
  h.Run(mode, settings);
  ASSERT_TRUE(h.active);
  EXPECT_EQ(h.boxes, 0);
  EXPECT_EQ(h.terminated, 0);
  EXPECT_EQ(h.processed, 1);  // step 11
  EXPECT_EQ(h.log.Calls, kSteps);
  EXPECT_EQ(mode.Depth, 32);
  EXPECT_EQ(settings.FigureColor, 0x010101u);
  EXPECT_EQ(settings.SnoreColor, ColorToRGB(0x80000000u | 15));

  auto* desktop = static_cast<test::FaultSurface*>(h.surfaces.DesktopSurface);
  auto* background = static_cast<test::FaultSurface*>(h.surfaces.BackgroundSurface);
  auto* atlas = static_cast<test::FaultSurface*>(h.surfaces.AtlasSurface);
  TBitmap picture;
  ASSERT_TRUE(ReadSurface(desktop->Inner, picture));
  EXPECT_EQ(picture.Pixels().Bytes, DesktopPicture(pf32bit).Pixels().Bytes);
  ASSERT_TRUE(ReadSurfacePicture(background->Inner, picture));
  EXPECT_EQ(picture.Canvas().Pixel(0, 0), 0u);
  EXPECT_EQ(picture.Canvas().Pixel(kScreenW - 1, kScreenH - 1), 0u);
  ASSERT_TRUE(ReadSurface(atlas->Inner, picture));
  EXPECT_EQ(picture.Pixels().Bytes, PaintAtlasPicture(test::SyntheticAtlas(), settings, pf32bit).Pixels().Bytes);
  EXPECT_EQ(picture.Canvas().Pixel(20, 12), 0x010101u);
  ReleaseDisplay(h.surfaces);
  EXPECT_EQ(h.log.Releases, (std::vector<std::string>{"primary", "atlas", "desktop", "background", "ddraw"}));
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
  auto* desktop = static_cast<test::FaultSurface*>(h.surfaces.DesktopSurface);
  auto* background = static_cast<test::FaultSurface*>(h.surfaces.BackgroundSurface);
  EXPECT_EQ(SurfaceDepth(desktop->Inner), 16);
  TBitmap picture;
  ASSERT_TRUE(ReadSurface(desktop->Inner, picture));
  EXPECT_EQ(picture.Width(), 640);
  for (std::uint8_t byte : picture.Pixels().Bytes) ASSERT_EQ(byte, 0);
  ASSERT_TRUE(ReadSurface(background->Inner, picture));
  EXPECT_EQ(GetPixelValue(picture.Canvas().Handle(), 639, 479), picture.Pixels().ValueOf(0x00336699));
  EXPECT_EQ(std::count(h.log.Calls.begin(), h.log.Calls.end(), "desktop.GetDC"), 0);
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
      EXPECT_EQ(SurfaceDepth(static_cast<test::FaultSurface*>(h.surfaces.AtlasSurface)->Inner), c.screenDepth);
    }
    ReleaseDisplay(h.surfaces);
  }
}

}  // namespace
}  // namespace nupe

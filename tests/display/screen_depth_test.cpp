// On a 16-bit screen (the test's own Xvfb, 800 × 600 × 16): the saver's Depth
// 0 is the depth the display reports, the set-up takes the display in it, and
// the frame's colours reach the screen in it.
#include <gtest/gtest.h>

#include <string>

#include "display/display_setup.h"
#include "platform/ddraw_offscreen.h"
#include "platform/screen.h"
#include "synthetic_atlas.h"

namespace nupe {
namespace {

TEST(SetUpDisplayOnA16BitScreen, DepthZeroIsTheScreensDepth) {
  std::string error;
  ASSERT_TRUE(OpenScreen(&error)) << error;
  ASSERT_EQ(ScreenDepth(), 16) << "the test's screen is 16 bits";
  int boxes = 0;
  DisplayServices services = DefaultDisplayServices();
  services.LoadAtlasPicture = [](TBitmap& picture) {
    picture = test::SyntheticAtlas();
    return true;
  };
  services.MessageBox = [&](WindowId, const std::string&, const std::string&, unsigned) {
    ++boxes;
    return IDOK;
  };
  DisplaySurfaces surfaces;
  bool active = false;
  DisplayMode mode{ScreenWidth(), ScreenHeight(), 0};  // KeepMode on
  Settings settings;
  settings.DesktopBackground = true;
  SetUpDisplay(mode, settings, 0, surfaces, active, services);
  EXPECT_EQ(mode.Depth, 16);
  EXPECT_TRUE(active);
  EXPECT_EQ(boxes, 0);
  EXPECT_EQ(SurfaceDepth(surfaces.BackBuffer), 16);
  EXPECT_EQ(SurfaceDepth(surfaces.DesktopSurface), 16);
  ReleaseDisplay(surfaces);
}

}  // namespace
}  // namespace nupe

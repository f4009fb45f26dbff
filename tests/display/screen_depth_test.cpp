// On a 16-bit screen (the test's own Xvfb, 800 × 600 × 16): the saver's Depth
// 0 is the depth the display reports, the set-up takes the display in it, and
// the frame's colours reach the screen in it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "display/display_services.h"
#include "display/display_setup.h"
#include "platform/video.h"
#include "synthetic_atlas.h"

namespace nupe {
namespace {

TEST(SetUpDisplayOnA16BitScreen, DepthZeroIsTheScreensDepth) {
  std::string error;
  const std::unique_ptr<Video> video = OpenVideo(&error);
  ASSERT_NE(video, nullptr) << error;
  ASSERT_EQ(video->DesktopDepth(), 16) << "the test's screen is 16 bits";
  int boxes = 0;
  ScreenDisplays displays = DefaultScreenDisplays(*video);
  DisplayServices services = displays.Primary;
  services.LoadAtlasPicture = [](TBitmap& picture) {
    picture = test::SyntheticAtlas();
    return true;
  };
  services.ShowFailure = [&](WindowId, const std::string&, const std::string&) { ++boxes; };
  DisplaySurfaces surfaces;
  DisplayMode mode{displays.PrimaryWidth, displays.PrimaryHeight, 0};  // KeepMode on
  Settings settings;
  settings.DesktopBackground = true;
  const bool active = SetUpDisplay(mode, settings, surfaces, services);
  EXPECT_EQ(mode.Depth, 16);
  EXPECT_TRUE(active);
  EXPECT_EQ(boxes, 0);
  TBitmap picture;
  ASSERT_TRUE(surfaces.BackBuffer->Read(picture));
  EXPECT_EQ(picture.PixelFormat(), pf16bit);
  ASSERT_TRUE(surfaces.DesktopCopy->Read(picture));
  EXPECT_EQ(picture.PixelFormat(), pf16bit);
  ReleaseDisplay(surfaces);
}

}  // namespace
}  // namespace nupe

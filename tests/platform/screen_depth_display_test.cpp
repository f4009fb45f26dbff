// The X11 backend on a screen of 16 or 15 bits (the test's own Xvfb,
// 800 × 600 × 16 or × 15): the desktop's depth and modes are counted in it,
// its picture comes in it, and frames of every depth reach the screen with
// exact colours (each channel's top bits).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/platform/x11_test_screen.h"

namespace nupe {
namespace {

using test::Colours;
using test::Differing;
using test::Pattern;
using test::Shown;
using test::TestScreen;

TEST(DisplayOnANarrowScreen, CountsInTheScreensDepthAndShowsFramesExactly) {
  TestScreen screen;
  ASSERT_NE(screen.X(), nullptr);
  const int depth = DefaultDepth(screen.X(), DefaultScreen(screen.X()));
  ASSERT_TRUE(depth == 16 || depth == 15) << "the test's screen is 16 or 15 bits, not " << depth;
  std::string error;
  const auto video = OpenVideo(&error);
  ASSERT_NE(video, nullptr) << error;

  EXPECT_EQ(video->DesktopDepth(), depth);
  for (const DisplaySetting& m : video->Modes()) EXPECT_EQ(m.BitsPerPixel, depth);
  TBitmap desktop;
  ASSERT_TRUE(video->CaptureDesktop(desktop));
  EXPECT_EQ(desktop.PixelFormat(), depth == 16 ? pf16bit : pf15bit);

  const int w = screen.Width(), h = screen.Height();
  for (const std::int32_t frameDepth : {16, 15, 32}) {
    for (const bool scaled : {false, true}) {
      SCOPED_TRACE(std::to_string(frameDepth) + (scaled ? " bits, scaled" : " bits"));
      DisplayOptions options;
      options.Paced = false;
      options.Modes = std::vector<DisplaySetting>{{640, 400, 32}};
      auto d = video->OpenDisplay(video->Monitors().front(), options);
      ASSERT_NE(d, nullptr);
      EXPECT_EQ(d->DesktopMode().BitsPerPixel, depth);
      const int fw = scaled ? 640 : w, fh = scaled ? 400 : h;
      ASSERT_EQ(d->Enter(fw, fh, frameDepth), DisplayStatus::Ok);
      ASSERT_EQ(d->MakeFrameBuffers(), DisplayStatus::Ok);
      ASSERT_EQ(d->BackBuffer()->Fill(Pattern(fw, fh, static_cast<std::uint32_t>(frameDepth))), DisplayStatus::Ok);
      const std::vector<COLORREF> frame = Colours(*d->BackBuffer());
      ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
      if (frameDepth == depth && !scaled) TestScreen::Keep("narrow_screen_" + std::to_string(depth));
      EXPECT_EQ(Differing(screen.Pixels(), Shown(screen, frame, fw, fh, w, h)), 0);
    }
  }
}

}  // namespace
}  // namespace nupe

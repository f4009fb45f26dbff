// The screen shows exactly the frame last flipped, after many frames of
// walking, falling, rising and shaken crowds sent as only what changed: no
// stale pixel is left anywhere, also after an expose. Read off a real X
// server (the test's own Xvfb, 1024 × 768 × 24), at 1:1, in a smaller mode
// shown scaled between black bars, and at 16 bits (exact colours).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "display/headless_display.h"
#include "platform/memory_display.h"
#include "platform/video.h"
#include "saver/frame.h"
#include "saver/still_host.h"

// Last: Xlib's macros (None, Status, ...) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace nupe::test {
namespace {

constexpr int kScreenW = 1024, kScreenH = 768;

// The root window's pixels, 0x00RRGGBB.
std::vector<std::uint32_t> Screen(::Display* display) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 0, 0, kScreenW, kScreenH, AllPlanes, ZPixmap);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenW * kScreenH), 0);
  if (!image) return out;
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      out[static_cast<std::size_t>(y * kScreenW + x)] = XGetPixel(image, x, y) & 0xFFFFFFu;
  XDestroyImage(image);
  return out;
}

// What the screen must show: the frame presented last scaled to fit with
// its aspect kept, centred, each screen pixel the frame pixel under its
// centre, black around.
std::vector<std::uint32_t> Expected(Display& display) {
  TBitmap shown;
  EXPECT_TRUE(static_cast<MemoryDisplay&>(display).FrontBuffer()->Read(shown));
  shown.SetPixelFormat(pf32bit);
  const int w = shown.Width(), h = shown.Height();
  int sw = kScreenW, sh = kScreenH;
  if (static_cast<long long>(kScreenW) * h <= static_cast<long long>(kScreenH) * w) sh = h * kScreenW / w;
  else sw = w * kScreenH / h;
  const int left = (kScreenW - sw) / 2, top = (kScreenH - sh) / 2;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenW * kScreenH), 0);
  for (int y = 0; y < sh; ++y)
    for (int x = 0; x < sw; ++x) {
      const int fx = static_cast<int>((2LL * x + 1) * w / (2LL * sw)),
                fy = static_cast<int>((2LL * y + 1) * h / (2LL * sh));
      const COLORREF c = shown.Canvas().Pixel(fx, fy);
      out[static_cast<std::size_t>((top + y) * kScreenW + left + x)] = ((c & 0xFFu) << 16) | (c & 0xFF00u) |
                                                                       ((c >> 16) & 0xFFu);
    }
  return out;
}

int Differing(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
  int n = 0;
  for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

// A window over part of the screen, shown and taken away: the saver's
// window is exposed there.
void UncoverPart(::Display* display) {
  XSetWindowAttributes a{};
  a.override_redirect = True;
  a.background_pixel = 0x00FF00FF;
  const Window w = XCreateWindow(display, DefaultRootWindow(display), 100, 80, 300, 200, 0, CopyFromParent, InputOutput,
                                 CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
  XMapRaised(display, w);
  XSync(display, False);
  XDestroyWindow(display, w);
  XSync(display, False);
}

struct Case {
  const char* name;
  DisplayMode mode;
  bool desktop;
  bool earthquake;
};

class ScreenMatches : public ::testing::TestWithParam<Case> {};

TEST_P(ScreenMatches, TheFrameShownAfterManyChangedOnlyPresents) {
  const Case c = GetParam();
  std::string error;
  const std::unique_ptr<Video> video = OpenVideo(&error);
  ASSERT_NE(video, nullptr) << error;
  ::Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);

  static SaverState s;
  s = SaverState{};
  s.Options.Count = 300;
  s.Options.DesktopBackground = c.desktop;
  s.Options.Earthquake = c.earthquake;
  s.Options.Topple = true;
  s.Options.Outline = true;
  s.Options.BackgroundColor = 0x00603020;
  s.Mode = c.mode;
  s.Rng.SeedRandom(31);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  TBitmap desktop(kScreenW, kScreenH, pf32bit);
  for (int y = 0; y < kScreenH; ++y)
    for (int x = 0; x < kScreenW; ++x)
      desktop.Canvas().SetPixel(x, y, static_cast<COLORREF>(x * 0x10307 ^ y * 0x30105) & 0xFFFFFF);
  DisplayServices services = HeadlessDisplayServices(desktop, 32);
  const std::vector<DisplaySetting> modes{{c.mode.W, c.mode.H, 32}};
  services.OpenDisplay = [&] { return video->OpenDisplay(video->Monitors().front(), DisplayOptions{false, modes}); };
  SetUpSaverDisplay(s, services);
  ASSERT_TRUE(s.Active);
  ASSERT_TRUE(s.Display.Screen->PresentsChanges()) << "frames on a screen are sent by what changed";

  StillHost host;
  std::mt19937 random(c.mode.W);
  int looks = 0, limited = 0;
  for (int frame = 1; frame <= 240; ++frame) {
    // Mostly still frames; shakes now and then; the buttons topple and raise.
    std::int32_t dx = 0, dy = 0;
    if (random() % 9 == 0) {
      dx = static_cast<std::int32_t>(random() % 13) - 6;
      dy = static_cast<std::int32_t>(random() % 13) - 6;
    }
    const MouseShake shake = ShakeOf(Point{dx, dy}, Point{0, 0});
    const bool fall = frame % 60 > 20 && frame % 60 < 28, rise = frame % 60 > 40 && frame % 60 < 45;
    const Rect* changed = nullptr;
    std::size_t count = 0;
    ComposeFrame(s, shake, FrameInput{shake.Quake, fall, rise});
    limited += s.Frames.ChangedSinceShown(changed, count);
    PresentFrame(s, host);
    ASSERT_EQ(host.Ends, 0) << "frame " << frame;
    if (frame % 40 == 0 || frame == 121) {
      ++looks;
      EXPECT_EQ(Differing(Screen(display), Expected(*s.Display.Screen)), 0) << c.name << ", frame " << frame;
    }
    if (frame == 120) UncoverPart(display);  // the next frame must repaint it
  }
  EXPECT_GT(limited, 120) << "too few frames sent as only what changed to prove anything";
  EXPECT_EQ(looks, 7);
  ReleaseSaverDisplay(s);
  XCloseDisplay(display);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ScreenMatches,
    ::testing::Values(Case{"one to one", {kScreenW, kScreenH, 32}, false, false},
                      Case{"one to one over the desktop, shaken", {kScreenW, kScreenH, 32}, true, true},
                      Case{"640x400 scaled between bars", {640, 400, 32}, false, true},
                      Case{"800x600 at 16 bits", {800, 600, 16}, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace nupe::test

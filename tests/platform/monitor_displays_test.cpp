// Displays on several monitors of a real X server (a private Xvfb of
// 3840 × 1080 split with `xrandr --setmonitor`): the monitors as RandR lists
// them, the primary first; each display's window over its own monitor,
// showing its own frames, presented in one round; only the primary's takes the keyboard and the
// pointer, which stays on the primary monitor and reads in its mode's pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/video.h"
#include "tests/platform/x11_test_screen.h"
#include "tests/support/monitor_layouts.h"

namespace nupe {
namespace {

using test::TestScreen;

std::string Text(const std::vector<Monitor>& list) {
  std::string text;
  for (const Monitor& m : list) {
    if (!text.empty()) text += " ";
    text += (m.Primary ? "*" : "") + std::to_string(m.Width) + "x" + std::to_string(m.Height) + "+" +
            std::to_string(m.X) + "+" + std::to_string(m.Y);
  }
  return text;
}

Point PointerNow(::Display* x) {
  ::Window root = 0, child = 0;
  int rx = 0, ry = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(x, DefaultRootWindow(x), &root, &child, &rx, &ry, &wx, &wy, &mask);
  return Point{rx, ry};
}

bool Inside(Point p, const Monitor& m) {
  return p.x >= m.X && p.y >= m.Y && p.x < m.X + m.Width && p.y < m.Y + m.Height;
}

class MonitorDisplays : public ::testing::TestWithParam<test::MonitorLayout> {
 protected:
  void TearDown() override { test::SplitScreen(test::MonitorLayouts().front()); }
};

TEST_P(MonitorDisplays, EachMonitorsWindowCoversItAndOnlyThePrimaryTakesTheInput) {
  const test::MonitorLayout& layout = GetParam();
  test::SplitScreen(layout);
  TestScreen screen;
  std::string error;
  auto video = OpenVideo(&error);
  ASSERT_NE(video, nullptr) << error;
  const std::vector<Monitor> monitors = video->Monitors();
  ASSERT_EQ(Text(monitors), layout.monitors);

  const COLORREF colours[] = {0x000000FFu, 0x0000FF00u, 0x00FF0000u};  // red, green, blue
  ASSERT_LE(monitors.size(), std::size(colours));
  auto input = video->OpenSaverInput();
  std::vector<std::unique_ptr<Display>> displays;
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const Monitor& m = monitors[i];
    DisplayOptions options;  // paced: a round of paced presents is sent as it ends
    displays.push_back(video->OpenDisplay(m, options));
    Display& d = *displays.back();
    EXPECT_EQ(d.DesktopMode().Width, m.Width);
    EXPECT_EQ(d.DesktopMode().Height, m.Height);
    ASSERT_EQ(d.Enter(m.Width, m.Height, 32), DisplayStatus::Ok) << "monitor " << i;
    ASSERT_EQ(d.MakeFrameBuffers(), DisplayStatus::Ok);
    ASSERT_EQ(d.BackBuffer()->Fill(colours[i]), DisplayStatus::Ok);
  }
  // A frame on every monitor in one round of presents, sent as it ends.
  for (auto& d : displays) d->BeginPresents();
  for (auto& d : displays) ASSERT_EQ(d->Present(nullptr, 0), DisplayStatus::Ok);
  for (auto& d : displays) d->EndPresents();
  TestScreen::Keep(std::string("monitor_displays_") + layout.name);

  const std::vector<::Window> windows = screen.SaverWindows();
  ASSERT_EQ(windows.size(), monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const Monitor& m = monitors[i];
    SCOPED_TRACE("monitor " + Text({m}));
    const Rect at = screen.Geometry(windows[i]);  // made in the monitors' order
    EXPECT_EQ(at.left, m.X);
    EXPECT_EQ(at.top, m.Y);
    EXPECT_EQ(at.right - at.left, m.Width);
    EXPECT_EQ(at.bottom - at.top, m.Height);
    const std::vector<std::uint32_t> shown = screen.Pixels(m.X, m.Y, m.Width, m.Height);
    int wrong = 0;
    for (const std::uint32_t v : shown) wrong += v != screen.ValueOf(colours[i]);
    EXPECT_EQ(wrong, 0) << "pixels not the monitor's colour";
  }
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(screen.X(), &focus, &revert);
  EXPECT_EQ(focus, windows[0]) << "the primary's window has the focus";

  // The pointer is put and read in the primary's pixels, and stays on it.
  const Monitor& primary = monitors.front();
  input->MovePointer(Point{primary.Width / 2, primary.Height / 2});
  PointerState p;
  ASSERT_TRUE(input->ReadPointer(p));  // the move is sent as it is made
  EXPECT_EQ(p.At.x, primary.Width / 2);
  EXPECT_EQ(p.At.y, primary.Height / 2);
  EXPECT_EQ(PointerNow(screen.X()).x, primary.X + primary.Width / 2);
  for (std::size_t i = 1; i < monitors.size(); ++i) {
    const Monitor& m = monitors[i];
    const std::string move = "xdotool mousemove " + std::to_string(m.X + m.Width / 2) + " " +
                             std::to_string(m.Y + m.Height / 2);
    ASSERT_EQ(std::system(move.c_str()), 0);
    EXPECT_TRUE(Inside(PointerNow(screen.X()), primary)) << "the pointer stays on the primary monitor";
  }
  displays.clear();
  input.reset();
  EXPECT_TRUE(screen.SaverWindows().empty());
}

INSTANTIATE_TEST_SUITE_P(Layouts, MonitorDisplays, ::testing::ValuesIn(test::MonitorLayouts()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nupe

// The monitors of a real X server (a private Xvfb of 3840 × 1080) as RandR
// reports them, split with `xrandr --setmonitor`, and a DirectDraw display
// on each: the screen size is the primary monitor's, and each monitor's
// frames show in its own rectangle.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/ddraw_monitor.h"
#include "platform/monitors.h"
#include "platform/screen.h"
#include "tests/support/monitor_layouts.h"

namespace nupe {
namespace {

constexpr int kScreenW = test::kSplitScreenW, kScreenH = test::kSplitScreenH;

void Run(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

std::string Text(const std::vector<Monitor>& list) {
  std::string text;
  for (const Monitor& m : list) {
    if (!text.empty()) text += " ";
    text += (m.Primary ? "*" : "") + std::to_string(m.Width) + "x" + std::to_string(m.Height) + "+" +
            std::to_string(m.X) + "+" + std::to_string(m.Y);
  }
  return text;
}

// The root window as the user sees it, 0x00RRGGBB per pixel; also written as
// a PNG next to the build for a look.
std::vector<std::uint32_t> Screenshot(const std::string& name) {
  const std::string dir = std::string(NUPE_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(dir);
  const std::string raw = std::string(std::getenv("NUPE_TEST_SANDBOX")) + "/" + name + ".rgb";
  Run("import -window root -depth 8 rgb:" + raw + " && convert -size " + std::to_string(kScreenW) + "x" +
      std::to_string(kScreenH) + " -depth 8 rgb:" + raw + " " + dir + "/" + name + ".png");
  std::ifstream in(raw, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kScreenW * kScreenH));
  for (std::size_t i = 0; i < out.size() && 3 * i + 2 < bytes.size(); ++i)
    out[i] = (std::uint32_t{bytes[3 * i]} << 16) | (std::uint32_t{bytes[3 * i + 1]} << 8) | bytes[3 * i + 2];
  return out;
}

// One monitor's display showing one colour at the monitor's own size.
struct Display {
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* primary = nullptr;

  HRESULT Show(IDirectDraw* object, const Monitor& m, COLORREF color) {
    dd = object;
    HRESULT hr = dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (hr == DD_OK) hr = dd->SetDisplayMode(static_cast<std::uint32_t>(m.Width), static_cast<std::uint32_t>(m.Height), 32);
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    if (hr == DD_OK) hr = dd->CreateSurface(&desc, &primary, nullptr);
    IDirectDrawSurface* back = nullptr;
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    if (hr == DD_OK) hr = primary->GetAttachedSurface(&caps, &back);
    HDC dc = nullptr;
    if (hr == DD_OK) hr = back->GetDC(&dc);
    if (hr != DD_OK) return hr;
    const Rect all{0, 0, m.Width, m.Height};
    HBRUSH brush = CreateSolidBrush(color);
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    hr = back->ReleaseDC(dc);
    return hr == DD_OK ? primary->Flip(nullptr, 0) : hr;
  }
  ~Display() {
    if (primary) primary->Release();
    if (dd) dd->Release();
  }
};

class MonitorsOnScreen : public ::testing::TestWithParam<test::MonitorLayout> {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(OpenScreen(&error)) << error;
  }
  void TearDown() override { test::SplitScreen(test::MonitorLayouts().front()); }
};

TEST_P(MonitorsOnScreen, ListedPrimaryFirstAndEachShowsItsOwnFrame) {
  const test::MonitorLayout& layout = GetParam();
  test::SplitScreen(layout);
  const std::vector<Monitor> monitors = ScreenMonitors();
  ASSERT_EQ(Text(monitors), layout.monitors);
  EXPECT_EQ(ScreenWidth(), monitors.front().Width);
  EXPECT_EQ(ScreenHeight(), monitors.front().Height);
  EXPECT_EQ(Text({PrimaryMonitor()}), Text({monitors.front()}));

  // The primary display's object is the primary monitor's; every other
  // monitor has its own. Each fills its monitor with its own colour.
  const COLORREF colours[] = {0x000000FFu, 0x0000FF00u, 0x00FF0000u};  // red, green, blue
  const std::uint32_t shown[] = {0xFF0000u, 0x00FF00u, 0x0000FFu};
  ASSERT_LE(monitors.size(), std::size(colours));
  std::vector<Display> displays(monitors.size());
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(i == 0 ? DirectDrawCreate(nullptr, &dd, nullptr) : DirectDrawCreateOnMonitor(monitors[i], &dd), DD_OK);
    ASSERT_EQ(displays[i].Show(dd, monitors[i], colours[i]), DD_OK) << "monitor " << i;
  }
  const auto shot = Screenshot(std::string("monitors_") + layout.name);
  for (std::size_t i = 0; i < monitors.size(); ++i) {
    const Monitor& m = monitors[i];
    int wrong = 0;
    for (int y = m.Y; y < m.Y + m.Height; ++y)
      for (int x = m.X; x < m.X + m.Width; ++x) wrong += shot[static_cast<std::size_t>(y * kScreenW + x)] != shown[i];
    EXPECT_EQ(wrong, 0) << "pixels of monitor " << i << " (" << Text({m}) << ") not its colour";
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, MonitorsOnScreen, ::testing::ValuesIn(test::MonitorLayouts()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nupe

// The DirectDraw object on a real X server (a private Xvfb of 800 × 600).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/ddraw_offscreen.h"
#include "platform/screen.h"

namespace nupe {
namespace {

constexpr int kScreenW = 800, kScreenH = 600;

// The root window as the user sees it, 0x00RRGGBB per pixel; also written as
// a PNG next to the build for a look.
std::vector<std::uint32_t> Screenshot(const std::string& name) {
  const std::string dir = std::string(NUPE_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(dir);
  const std::string raw = std::string(std::getenv("NUPE_TEST_SANDBOX")) + "/" + name + ".rgb";
  const std::string png = dir + "/" + name + ".png";
  const std::string command = "import -window root -depth 8 rgb:" + raw + " && convert -size " +
                              std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + " -depth 8 rgb:" + raw +
                              " " + png;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::ifstream in(raw, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::uint32_t> out;
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    out.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
  EXPECT_EQ(out.size(), static_cast<std::size_t>(kScreenW * kScreenH));
  out.resize(static_cast<std::size_t>(kScreenW * kScreenH));
  return out;
}

struct Display {
  IDirectDraw* dd = nullptr;
  IDirectDrawSurface* primary = nullptr;
  IDirectDrawSurface* back = nullptr;

  HRESULT Open(IDirectDraw* object, std::uint32_t w, std::uint32_t h, std::uint32_t depth) {
    dd = object;
    HRESULT hr = dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN);
    if (hr != DD_OK) return hr;
    hr = dd->SetDisplayMode(w, h, depth);
    if (hr != DD_OK) return hr;
    DDSURFACEDESC desc;
    desc.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
    desc.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
    desc.dwBackBufferCount = 1;
    hr = dd->CreateSurface(&desc, &primary, nullptr);
    if (hr != DD_OK) return hr;
    DDSCAPS caps;
    caps.dwCaps = DDSCAPS_BACKBUFFER;
    return primary->GetAttachedSurface(&caps, &back);
  }
  ~Display() {
    if (primary) primary->Release();
    if (dd) dd->Release();
  }
};

// A picture with a frame of one colour and a cross of another, so that
// scaling, placement and bars can be read off the screen.
void DrawPattern(IDirectDrawSurface* surface, int w, int h) {
  HDC dc;
  ASSERT_EQ(surface->GetDC(&dc), DD_OK);
  HBRUSH blue = CreateSolidBrush(0x00FF0000), red = CreateSolidBrush(0x000000FF), grey = CreateSolidBrush(0x00808080),
         white = CreateSolidBrush(0x00FFFFFF);
  const Rect all{0, 0, w, h}, inside{4, 4, w - 4, h - 4}, bar{0, h / 2 - 2, w, h / 2 + 2},
      square{w / 4, h / 4, w / 4 + 8, h / 4 + 8};
  FillRect(dc, &all, blue);
  FillRect(dc, &inside, grey);
  FillRect(dc, &bar, red);
  FillRect(dc, &square, white);
  DeleteObject(blue);
  DeleteObject(red);
  DeleteObject(grey);
  DeleteObject(white);
  ASSERT_EQ(surface->ReleaseDC(dc), DD_OK);
}

std::uint32_t At(const std::vector<std::uint32_t>& shot, int x, int y) { return shot[y * kScreenW + x]; }

TEST(DirectDrawOnScreen, DesktopSizeIsShownOneToOne) {
  std::string error;
  ASSERT_TRUE(OpenScreen(&error)) << error;
  ASSERT_EQ(ScreenWidth(), kScreenW);
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  Display d;
  ASSERT_EQ(d.Open(dd, kScreenW, kScreenH, 32), DD_OK);
  DrawPattern(d.back, kScreenW, kScreenH);
  ASSERT_EQ(d.primary->Flip(nullptr, 0), DD_OK);
  const auto shot = Screenshot("ddraw_desktop_size");
  EXPECT_EQ(At(shot, 0, 0), 0x0000FFu);  // blue
  EXPECT_EQ(At(shot, 3, 100), 0x0000FFu);
  EXPECT_EQ(At(shot, 4, 100), 0x808080u);
  EXPECT_EQ(At(shot, 400, 298), 0xFF0000u);  // red bar, rows 298..301
  EXPECT_EQ(At(shot, 400, 297), 0x808080u);
  EXPECT_EQ(At(shot, 799, 599), 0x0000FFu);
}

TEST(DirectDrawOnScreen, SmallerListedModeIsScaledWithBlackBars) {
  std::string error;
  ASSERT_TRUE(OpenScreen(&error)) << error;
  IDirectDraw* dd = nullptr;
  // Xvfb lists only its own size; the double lists a 16:10 mode as well.
  ASSERT_EQ(DirectDrawCreateWithModes({{640, 400, 32}, {kScreenW, kScreenH, 32}}, &dd), DD_OK);
  Display d;
  ASSERT_EQ(d.Open(dd, 640, 400, 16), DD_OK);
  DrawPattern(d.back, 640, 400);
  ASSERT_EQ(d.primary->Flip(nullptr, 0), DD_OK);
  const auto shot = Screenshot("ddraw_scaled_mode");
  // 640 × 400 at 1.25 is 800 × 500, centred: bars of 50 rows above and below.
  EXPECT_EQ(At(shot, 400, 49), 0u);
  EXPECT_EQ(At(shot, 0, 0), 0u);
  EXPECT_EQ(At(shot, 799, 599), 0u);
  EXPECT_EQ(At(shot, 400, 550), 0u);
  EXPECT_EQ(At(shot, 400, 50), 0x0000FFu);
  EXPECT_EQ(At(shot, 400, 549), 0x0000FFu);
  EXPECT_EQ(At(shot, 4, 100), 0x0000FFu);  // a frame of 4 source pixels is 5 screen pixels wide
  // Grey 0x80 through 5-6-5 is 16, 32, 16; widened by repeating the top bits.
  EXPECT_EQ(At(shot, 5, 100), 0x848284u);
  EXPECT_EQ(At(shot, 400, 50 + 250), 0xFF0000u);
  EXPECT_EQ(At(shot, 799, 100), 0x0000FFu);
  EXPECT_EQ(At(shot, 200 + 4, 50 + 125 + 4), 0xFFFFFFu) << "16-bit white is white";
}

TEST(DirectDrawOnScreen, ModeTheDisplayDoesNotListIsRefused) {
  std::string error;
  ASSERT_TRUE(OpenScreen(&error)) << error;
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  ASSERT_EQ(dd->SetCooperativeLevel(0, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN), DD_OK);
  EXPECT_EQ(dd->SetDisplayMode(640, 480, 32), DDERR_UNSUPPORTEDMODE);
  EXPECT_EQ(dd->SetDisplayMode(kScreenW, kScreenH, 8), DDERR_UNSUPPORTEDMODE);
  EXPECT_EQ(dd->SetDisplayMode(kScreenW, kScreenH, 24), DD_OK);
  dd->Release();
}

TEST(DirectDrawOnScreen, ResetRenderDeviceLosesTheSurfaceUntilRestored) {
  std::string error;
  ASSERT_TRUE(OpenScreen(&error)) << error;
  IDirectDraw* dd = nullptr;
  ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
  Display d;
  ASSERT_EQ(d.Open(dd, kScreenW, kScreenH, 32), DD_OK);
  ASSERT_EQ(d.primary->Flip(nullptr, 0), DD_OK);
  ASSERT_TRUE(SimulateDisplayLoss(dd));
  EXPECT_EQ(d.primary->Flip(nullptr, 0), DDERR_SURFACELOST);
  EXPECT_EQ(d.primary->Restore(), DD_OK);
  DrawPattern(d.back, kScreenW, kScreenH);
  EXPECT_EQ(d.primary->Flip(nullptr, 0), DD_OK);
  EXPECT_EQ(At(Screenshot("ddraw_restored"), 400, 299), 0xFF0000u);
}

TEST(DirectDrawOnScreen, ReleasingTheObjectGivesTheScreenBack) {
  std::string error;
  ASSERT_TRUE(OpenScreen(&error)) << error;
  // A root picture that the full-screen window must cover and then uncover.
  const std::string picture = std::string(std::getenv("NUPE_TEST_SANDBOX")) + "/root.png";
  ASSERT_EQ(std::system(("convert -size 800x600 plasma:fractal -seed 4 " + picture).c_str()), 0);
  std::system(("display -window root " + picture).c_str());  // status 1 without a window manager
  const auto before = Screenshot("ddraw_before");
  {
    IDirectDraw* dd = nullptr;
    ASSERT_EQ(DirectDrawCreate(nullptr, &dd, nullptr), DD_OK);
    Display d;
    ASSERT_EQ(d.Open(dd, kScreenW, kScreenH, 32), DD_OK);
    DrawPattern(d.back, kScreenW, kScreenH);
    ASSERT_EQ(d.primary->Flip(nullptr, 0), DD_OK);
    EXPECT_NE(Screenshot("ddraw_during"), before);
  }
  EXPECT_EQ(Screenshot("ddraw_after"), before);
}

}  // namespace
}  // namespace nupe

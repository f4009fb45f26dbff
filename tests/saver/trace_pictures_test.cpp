// crowd-trace's pictures are the saver's frames: the frame routine, driven by
// the same seed, hive and mouse input, flips exactly the picture that
// crowd-trace writes for that frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/headless_display.h"
#include "picture_file.h"
#include "platform/memory_display.h"
#include "saver/frame.h"
#include "scripted_host.h"

namespace nupe::test {
namespace {

constexpr std::int32_t kW = 320;
constexpr std::int32_t kH = 200;

struct Move {
  std::int32_t dx, dy;
  bool left, right;
};

std::string Sandbox() {
  const char* dir = std::getenv("NUPE_TEST_SANDBOX");
  return dir ? dir : "/tmp";
}

void WriteHive(const std::string& extra) {
  std::ofstream(std::getenv("NUPE_REGISTRY"))
      << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n\"Count\"=\"60\"\n\"Fuchi\"=\"1\"\n"
      << extra;
}

TBitmap DesktopPicture() {
  TBitmap desktop(kW, kH, pf32bit);
  for (std::int32_t y = 0; y < kH; ++y)
    for (std::int32_t x = 0; x < kW; ++x)
      reinterpret_cast<std::uint32_t*>(desktop.ScanLine(y))[x] = ((x / 4 + y / 4) % 2) ? 0x00C04000u : 0x00204060u;
  return desktop;
}

struct Case {
  const char* hive;
  bool desktop;
};

class TracePictures : public ::testing::TestWithParam<Case> {};

TEST_P(TracePictures, AreTheFramesTheSaverFlips) {
  const Case c = GetParam();
  WriteHive(c.hive);
  const std::vector<Move> moves{{0, 0, false, false}, {10, -6, false, false}, {-3, 1, true, false},
                                {0, 0, false, false}, {7, 7, false, true},    {1, 0, true, false}};
  const std::string input = Sandbox() + "/input.txt";
  {
    std::ofstream in(input);
    for (const Move& m : moves) in << m.dx << ' ' << m.dy << ' ' << m.left << ' ' << m.right << '\n';
  }
  const std::string desktopFile = Sandbox() + "/desktop.png";
  ASSERT_TRUE(SavePicturePng(desktopFile, DesktopPicture(), nullptr));

  // crowd-trace, frames 2 and 6.
  std::string command = std::string(NUPE_BINARY_DIR) + "/tools/crowd-trace/crowd-trace --size " + std::to_string(kW) +
                        "x" + std::to_string(kH) + " --seed 99 --frames 6 --input " + input + " --png 2:" + Sandbox() +
                        "/f2.png --png 6:" + Sandbox() + "/f6.png";
  if (c.desktop) command += " --desktop " + desktopFile;
  ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;

  // The saver's frame routine on an offscreen display.
  SaverState s;
  s.Options = LoadSaverSettings(kW, kH, s.Mode);
  s.Rng.SeedRandom(99);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  const DisplayServices services = HeadlessDisplayServices(c.desktop ? DesktopPicture() : TBitmap(kW, kH, pf32bit));
  SetUpSaverDisplay(s, services);
  ASSERT_TRUE(s.Active);
  ScriptedHost host;
  for (int frame = -2; frame <= 6; ++frame) {  // three calls draw nothing
    if (frame >= 1) {                          // the recorded input before each drawn frame
      const Move& m = moves[static_cast<std::size_t>(frame - 1)];
      host.Move(m.dx, m.dy);
      host.Left = m.left;
      host.Right = m.right;
    }
    RunFrame(s, host);
    if (frame != 2 && frame != 6) continue;
    TBitmap shown, written;
    ASSERT_TRUE(static_cast<MemoryDisplay&>(*s.Display.Screen).FrontBuffer()->Read(shown));
    shown.SetPixelFormat(pf32bit);
    ASSERT_TRUE(LoadPictureFile(Sandbox() + "/f" + std::to_string(frame) + ".png", written, nullptr));
    ASSERT_EQ(written.Width(), kW);
    ASSERT_EQ(written.Height(), kH);
    int differing = 0, lit = 0;
    for (std::int32_t y = 0; y < kH; ++y)
      for (std::int32_t x = 0; x < kW; ++x) {
        const std::uint32_t a = reinterpret_cast<const std::uint32_t*>(shown.ScanLine(y))[x];
        const std::uint32_t b = reinterpret_cast<const std::uint32_t*>(written.ScanLine(y))[x];
        differing += a != b;
        lit += a == 0x00FFFFFFu;
      }
    EXPECT_EQ(differing, 0) << "frame " << frame;
    EXPECT_GT(lit, 100) << "figures in frame " << frame;
  }
  ReleaseSaverDisplay(s);
}

// With --monitors, every monitor's picture is the frame the saver flips on
// that monitor, each over its own rectangle of the desktop.
TEST(TracePicturesOnMonitors, AreTheFramesTheSaverFlipsOnEachMonitor) {
  WriteHive("\"Desktop\"=\"1\"\n\"Jishin\"=\"1\"\n");
  struct Area {
    std::int32_t x, y, w, h;
  };
  const std::vector<Area> monitors{{160, 0, kW, kH}, {0, 40, 160, 120}, {480, 100, 128, 96}};
  // The whole desktop, every pixel its own.
  TBitmap whole(608, 200, pf32bit);
  for (std::int32_t y = 0; y < whole.Height(); ++y)
    for (std::int32_t x = 0; x < whole.Width(); ++x)
      reinterpret_cast<std::uint32_t*>(whole.ScanLine(y))[x] = static_cast<std::uint32_t>(y << 10 | x);
  const std::string desktopFile = Sandbox() + "/monitors-desktop.png";
  ASSERT_TRUE(SavePicturePng(desktopFile, whole, nullptr));
  const std::string input = Sandbox() + "/monitors-input.txt";
  std::ofstream(input) << "0 0 0 0\n8 -4 0 0\n";
  const std::string command = std::string(NUPE_BINARY_DIR) +
                              "/tools/crowd-trace/crowd-trace --monitors 320x200+160+0,160x120+0+40,128x96+480+100 "
                              "--seed 77 --frames 2 --input " +
                              input + " --desktop " + desktopFile + " --png 2:" + Sandbox() +
                              "/monitors.png > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  SaverState s;
  s.Options = LoadSaverSettings(kW, kH, s.Mode);
  s.Rng.SeedRandom(77);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  std::vector<MonitorDisplay> others;
  for (std::size_t k = 1; k < monitors.size(); ++k) {
    TBitmap part(monitors[k].w, monitors[k].h, pf32bit);
    BitBlt(part.Canvas().Handle(), 0, 0, part.Width(), part.Height(), whole.Canvas().Handle(), monitors[k].x,
           monitors[k].y, SRCCOPY);
    others.push_back(MonitorDisplay{monitors[k].w, monitors[k].h, HeadlessDisplayServices(std::move(part))});
  }
  StartOtherCrowds(s, others);
  TBitmap primary(kW, kH, pf32bit);
  BitBlt(primary.Canvas().Handle(), 0, 0, kW, kH, whole.Canvas().Handle(), monitors[0].x, monitors[0].y, SRCCOPY);
  SetUpSaverDisplay(s, HeadlessDisplayServices(std::move(primary)), others);
  ASSERT_TRUE(s.Active);
  ScriptedHost host;
  for (int call = 0; call < 4; ++call) {
    RunFrame(s, host);
  }
  host.Move(8, -4);
  RunFrame(s, host);
  for (std::size_t k = 0; k < monitors.size(); ++k) {
    const MonitorCrowd& crowd = k == 0 ? static_cast<const MonitorCrowd&>(s) : s.Others[k - 1];
    TBitmap shown, written;
    ASSERT_TRUE(static_cast<MemoryDisplay&>(*crowd.Display.Screen).FrontBuffer()->Read(shown));
    shown.SetPixelFormat(pf32bit);
    const std::string file = Sandbox() +
                             (k == 0 ? std::string("/monitors.png") : "/monitors-m" + std::to_string(k) + ".png");
    ASSERT_TRUE(LoadPictureFile(file, written, nullptr)) << file;
    ASSERT_EQ(written.Width(), monitors[k].w);
    ASSERT_EQ(written.Height(), monitors[k].h);
    int differing = 0, desktop = 0;
    for (std::int32_t y = 0; y < written.Height(); ++y)
      for (std::int32_t x = 0; x < written.Width(); ++x) {
        const std::uint32_t a = reinterpret_cast<const std::uint32_t*>(shown.ScanLine(y))[x];
        const std::uint32_t b = reinterpret_cast<const std::uint32_t*>(written.ScanLine(y))[x];
        differing += a != b;
        // Shaken 4 to the right and 2 up: the desktop's pixel (x - 4, y + 2).
        desktop += b == static_cast<std::uint32_t>((monitors[k].y + y + 2) << 10 | (monitors[k].x + x - 4));
      }
    EXPECT_EQ(differing, 0) << "monitor " << k;
    EXPECT_GT(desktop, written.Width() * written.Height() / 4) << "monitor " << k << " is not its own desktop";
  }
  ReleaseSaverDisplay(s);
}

INSTANTIATE_TEST_SUITE_P(Hives, TracePictures,
                         ::testing::Values(Case{"", false}, Case{"\"Desktop\"=\"1\"\n\"Jishin\"=\"1\"\n", true},
                                           Case{"\"Korobu\"=\"1\"\n\"BackColor\"=\"clTeal\"\n", false}));

}  // namespace
}  // namespace nupe::test

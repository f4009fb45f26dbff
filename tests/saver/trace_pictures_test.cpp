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
#include "platform/ddraw_offscreen.h"
#include "picture_file.h"
#include "saver/app_idle.h"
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
  std::string command = std::string(NUPE_BINARY_DIR) + "/tools/crowd-trace/crowd-trace --size " +
                        std::to_string(kW) + "x" + std::to_string(kH) + " --seed 99 --frames 6 --input " + input +
                        " --png 2:" + Sandbox() + "/f2.png --png 6:" + Sandbox() + "/f6.png";
  if (c.desktop) command += " --desktop " + desktopFile;
  ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;

  // The saver's frame routine on an offscreen display.
  SaverState s;
  s.Options = LoadSaverSettings(kW, kH, s.Mode);
  s.Rng.SeedRandom(99);
  StartCrowd(s.Figures, s.Params(), s.Rng);
  const DisplayServices services = HeadlessDisplayServices(c.desktop ? DesktopPicture() : TBitmap(kW, kH, pf32bit));
  SetUpSaverDisplay(s, 0, services);
  ASSERT_TRUE(s.Active);
  ScriptedHost host;
  for (int frame = -2; frame <= 6; ++frame) {  // three calls draw nothing
    if (frame >= 1) {  // the recorded input before each drawn frame
      const Move& m = moves[static_cast<std::size_t>(frame - 1)];
      host.Move(m.dx, m.dy);
      host.Left = m.left;
      host.Right = m.right;
    }
    bool done = true;
    AppIdle(s, host, done);
    if (frame != 2 && frame != 6) continue;
    TBitmap shown, written;
    ASSERT_TRUE(ReadSurfacePicture(s.Display.PrimarySurface, shown));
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

INSTANTIATE_TEST_SUITE_P(Hives, TracePictures,
                         ::testing::Values(Case{"", false}, Case{"\"Desktop\"=\"1\"\n\"Jishin\"=\"1\"\n", true},
                                           Case{"\"Korobu\"=\"1\"\n\"BackColor\"=\"clTeal\"\n", false}));

}  // namespace
}  // namespace nupe::test

// crowd-trace's pictures are the saver's frames: the frame routine, driven by
// the same seed, hive and mouse input, flips exactly the picture that
// crowd-trace writes for that frame.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "saver/app_idle.h"
#include "display/atlas.h"
#include "display/display_setup.h"
#include "platform/app.h"
#include "platform/ddraw_offscreen.h"
#include "picture_file.h"

namespace nupe::test {
namespace {

constexpr std::int32_t kW = 320;
constexpr std::int32_t kH = 200;

struct Move {
  std::int32_t dx, dy;
  bool left, right;
};

// The pointer moved by the recorded input before each drawn frame.
class RecordedHost : public FrameHost {
 public:
  RecordedHost(SaverState& s, const std::vector<Move>& moves) : s_(s), moves_(moves) {}
  void DetachIdle() override {}
  void AttachIdle() override {}
  POINT GetCursorPos() override {
    // The frame's read: the drawn frame is FrameCount - 2.
    if (s_.FrameCount >= 3) {
      const std::size_t f = static_cast<std::size_t>(s_.FrameCount - 3);
      if (f < moves_.size() && !read_) {
        read_ = true;
        return POINT{cursor_.x + moves_[f].dx, cursor_.y + moves_[f].dy};
      }
    }
    return cursor_;
  }
  void SetCursorPos(std::int32_t x, std::int32_t y) override { cursor_ = POINT{x, y}; }
  bool ButtonDown(std::int32_t key) override {
    const std::size_t f = static_cast<std::size_t>(s_.FrameCount - 3);
    if (f >= moves_.size()) return false;
    return key == VK_LBUTTON ? moves_[f].left : moves_[f].right;
  }
  void Sleep(std::uint32_t) override {}
  void ProcessMessages() override { read_ = false; }
  void Terminate() override { ADD_FAILURE() << "the saver asked to end"; }

 private:
  SaverState& s_;
  const std::vector<Move>& moves_;
  POINT cursor_{100, 100};
  bool read_ = false;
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
  DisplayServices services;
  services.CreateDirectDraw = [](IDirectDraw** object) {
    return DirectDrawCreateOffscreen(kW, kH, 32, {{kW, kH, 32}}, object);
  };
  services.CaptureScreen = [&] { return c.desktop ? DesktopPicture() : TBitmap(kW, kH, pf32bit); };
  services.LoadAtlasPicture = [](TBitmap& p) { return LoadAtlasPicture(p); };
  services.MessageBox = [](HWND, const std::string&, const std::string&, unsigned) { return 1; };
  services.ProcessMessages = [] {};
  services.Terminate = [] {};
  SetUpSaverDisplay(s, 0, services);
  ASSERT_TRUE(s.Active);
  RecordedHost host(s, moves);
  for (int frame = -2; frame <= 6; ++frame) {  // three calls draw nothing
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

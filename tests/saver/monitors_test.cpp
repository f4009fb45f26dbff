// The saver over several monitors, on offscreen displays: every monitor's
// crowd at its own size from the one generator (the primary's draws first,
// then each further monitor's, at the start and in every frame), each over
// its own desktop, shaken alike; one ending for all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display/headless_display.h"
#include "platform/memory_display.h"
#include "saver/frame.h"
#include "scripted_host.h"

namespace nupe::test {
namespace {

struct Size {
  std::int32_t W, H;
};
constexpr Size kPrimary{320, 200};
const std::vector<Size> kOthers{{200, 240}, {160, 100}};

// Monitor k's desktop: a picture no other monitor has, every pixel its own.
TBitmap Desktop(std::size_t k, Size size) {
  TBitmap picture(size.W, size.H, pf32bit);
  for (std::int32_t y = 0; y < size.H; ++y)
    for (std::int32_t x = 0; x < size.W; ++x)
      reinterpret_cast<std::uint32_t*>(picture.ScanLine(y))[x] = static_cast<std::uint32_t>(k + 1) << 20 |
                                                                 static_cast<std::uint32_t>(y) << 9 |
                                                                 static_cast<std::uint32_t>(x);
  return picture;
}

struct Monitors {
  SaverState s;
  ScriptedHost host;
  int boxes = 0;
  std::vector<MonitorDisplay> others;

  explicit Monitors(const char* options = "") {
    s.Options.Count = 40;
    s.Options.DesktopBackground = std::string(options).find("desktop") != std::string::npos;
    s.Options.Earthquake = std::string(options).find("earthquake") != std::string::npos;
    s.Mode = DisplayMode{kPrimary.W, kPrimary.H, 0};
    for (std::size_t k = 0; k < kOthers.size(); ++k)
      others.push_back(MonitorDisplay{kOthers[k].W, kOthers[k].H, Services(k + 1, kOthers[k])});
  }
  DisplayServices Services(std::size_t k, Size size) {
    return HeadlessDisplayServices(Desktop(k, size), 32, {}, [this](const std::string&) { ++boxes; });
  }
  void Start() {
    s.Rng.SeedRandom(4321);
    StartCrowd(s.Figures, s.Params(), s.Rng);
    StartOtherCrowds(s, others);
    SetUpSaverDisplay(s, Services(0, kPrimary), others);
  }
  void Frames(int calls) {
    for (int i = 0; i < calls; ++i) RunFrame(s, host);
  }
  ~Monitors() { ReleaseSaverDisplay(s); }
};

TEST(SaverOnMonitors, EveryCrowdHasItsOwnSizeAndDrawsFromTheOneGeneratorAfterThePrimarys) {
  Monitors m;
  m.Start();
  ASSERT_TRUE(m.s.Active);
  ASSERT_EQ(m.s.Others.size(), kOthers.size());

  // The same run by hand: one generator, the primary first, then each
  // further monitor in order, at the start and in every frame.
  RandomGenerator rng;
  rng.SeedRandom(4321);
  std::vector<Crowd> crowds(1 + kOthers.size());
  std::vector<CrowdParams> params{CrowdParams{kPrimary.W, kPrimary.H, 0, 40}};
  for (const Size& size : kOthers) params.push_back(CrowdParams{size.W, size.H, 0, 40});
  for (std::size_t k = 0; k < crowds.size(); ++k) StartCrowd(crowds[k], params[k], rng);

  m.Frames(3);  // no frame drawn yet
  for (int frame = 1; frame <= 40; ++frame) {
    m.Frames(1);
    for (std::size_t k = 0; k < crowds.size(); ++k) StepCrowd(crowds[k], params[k], FrameInput{}, rng);
    for (std::size_t k = 0; k < crowds.size(); ++k) {
      const MonitorCrowd& shown = k == 0 ? static_cast<const MonitorCrowd&>(m.s) : m.s.Others[k - 1];
      EXPECT_EQ(shown.Mode.W, params[k].W);
      EXPECT_EQ(shown.Mode.H, params[k].H);
      EXPECT_EQ(shown.Mode.Depth, 32) << "the primary's depth";
      for (std::int32_t i = 0; i < 40; ++i) {
        const Figure& a = shown.Figures[i];
        const Figure& b = crowds[k][i];
        ASSERT_TRUE(a.X == b.X && a.Y == b.Y && a.State == b.State && a.Pose == b.Pose && a.Phase == b.Phase)
            << "monitor " << k << " figure " << i << " frame " << frame;
      }
    }
  }
  EXPECT_EQ(m.s.Rng.S, rng.S);
  EXPECT_EQ(m.host.Ends, 0);
}

// Each monitor shows its own desktop under its crowd, shaken with Earthquake by
// the same offset on every monitor.
TEST(SaverOnMonitors, EachMonitorShowsItsOwnDesktopShakenAlike) {
  for (const char* options : {"desktop", "desktop earthquake"}) {
    Monitors m(options);
    m.Start();
    ASSERT_TRUE(m.s.Active);
    m.Frames(4);         // the pin, then the first frame
    m.host.Move(6, -4);  // a shake of (3, -2) with Earthquake
    m.Frames(1);
    const bool shaken = m.s.Options.Earthquake;
    for (std::size_t k = 0; k <= kOthers.size(); ++k) {
      const MonitorCrowd& shown = k == 0 ? static_cast<const MonitorCrowd&>(m.s) : m.s.Others[k - 1];
      const Size size = k == 0 ? kPrimary : kOthers[k - 1];
      const TBitmap desktop = Desktop(k, size);
      TBitmap frame;
      ASSERT_TRUE(static_cast<MemoryDisplay&>(*shown.Display.Screen).FrontBuffer()->Read(frame));
      frame.SetPixelFormat(pf32bit);
      ASSERT_EQ(frame.Width(), size.W);
      ASSERT_EQ(frame.Height(), size.H);
      int same = 0, inside = 0;
      for (std::int32_t y = 0; y < size.H; ++y)
        for (std::int32_t x = 0; x < size.W; ++x) {
          // With the shake, pixel (x, y) shows the desktop's (x - 3, y + 2).
          const std::int32_t dx = shaken ? x - 3 : x, dy = shaken ? y + 2 : y;
          if (dx < 0 || dy >= size.H) continue;
          ++inside;
          same += reinterpret_cast<const std::uint32_t*>(frame.ScanLine(y))[x] ==
                  reinterpret_cast<const std::uint32_t*>(desktop.ScanLine(dy))[dx];
        }
      EXPECT_GT(same, inside * 3 / 4) << options << ": monitor " << k << " is not its own desktop";
      EXPECT_LT(same, inside) << options << ": no figures on monitor " << k;
    }
  }
}

// Topple's left button fells every crowd, not only the primary's.
TEST(SaverOnMonitors, KorobusButtonActsOnEveryCrowd) {
  Monitors m;
  m.s.Options.Topple = true;
  m.Start();
  ASSERT_TRUE(m.s.Active);
  m.Frames(4);
  m.host.Left = true;
  m.Frames(3);
  for (std::size_t k = 0; k <= kOthers.size(); ++k) {
    const MonitorCrowd& shown = k == 0 ? static_cast<const MonitorCrowd&>(m.s) : m.s.Others[k - 1];
    for (std::int32_t i = 0; i < m.s.Params().Count; ++i)
      EXPECT_GT(shown.Figures[i].State, StandLeft) << "monitor " << k << " figure " << i << " still on its feet";
  }
  EXPECT_EQ(m.host.Ends, 0);
}

TEST(SaverOnMonitors, ALostDisplayOnAnyMonitorEndsTheSaverAfterEveryMonitorFlipped) {
  for (std::size_t lost = 0; lost <= kOthers.size(); ++lost) {
    Monitors m;
    m.Start();
    ASSERT_TRUE(m.s.Active);
    m.Frames(4);
    static_cast<MemoryDisplay&>(lost == 0 ? *m.s.Display.Screen : *m.s.Others[lost - 1].Display.Screen).Lose();
    m.Frames(1);
    EXPECT_EQ(m.host.Ends, 1) << "lost monitor " << lost;
  }
}

TEST(SaverOnMonitors, AFailedSetUpOfAFurtherMonitorShowsOneBoxAndSetsUpNothingMore) {
  Monitors m;
  m.others[0].Services.OpenDisplay = [] { return std::unique_ptr<Display>(); };
  m.Start();
  EXPECT_FALSE(m.s.Active);
  EXPECT_EQ(m.boxes, 1);
  EXPECT_NE(m.s.Display.Screen, nullptr) << "the primary's, released with the window";
  EXPECT_EQ(m.s.Others[1].Display.Screen, nullptr) << "never made";
  ReleaseSaverDisplay(m.s);
  EXPECT_EQ(m.s.Display.Screen, nullptr);
  EXPECT_EQ(m.s.Display.BackBuffer, nullptr);
}

}  // namespace
}  // namespace nupe::test

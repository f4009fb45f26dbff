// The frame routine on scripted pointer and button input: when frames are
// drawn, when movement ends the saver or shakes the picture, the count and
// the present's results.
#include <gtest/gtest.h>

#include "platform/clock.h"

#include <string>
#include <vector>

#include "fake_display.h"
#include "saver/frame.h"
#include "scripted_host.h"

namespace nupe::test {
namespace {

constexpr std::int32_t kW = 64;
constexpr std::int32_t kH = 40;

struct Saver {
  CallLog log;
  SaverState s;
  FakeSurfaces fakes = MakeFakeSurfaces(s.Display, log, kW, kH);
  FakeDisplay& display = *fakes.Display;
  FakeSurface& back = *fakes.Back;
  FakeSurface& atlas = *fakes.Atlas;
  FakeSurface& desktop = *fakes.Desktop;
  FakeSurface& background = *fakes.Background;
  ScriptedHost host;

  explicit Saver(std::int32_t count = 20) {
    s.Mode = DisplayMode{kW, kH, 32};
    s.Options.Count = count;
    s.Options.Speed = 2;
    s.Active = true;
    s.Rng.SeedRandom(1234);
    StartCrowd(s.Figures, s.Params(), s.Rng);
    for (std::int32_t y = 0; y < 408; ++y)
      for (std::int32_t x = 0; x < 1000; ++x) atlas.SetPixel(x, y, (x + y) % 3 == 0 ? 0x00FFFFFFu : 0u);
    atlas.KeyOnZero();
    background.FillWith(0x00000080u);
    for (std::int32_t y = 0; y < kH; ++y)
      for (std::int32_t x = 0; x < kW; ++x)
        desktop.SetPixel(x, y, 0x00100000u | static_cast<std::uint32_t>(y << 8 | x));
  }

  // One turn's frame, as the saver's loop runs it while the run goes on.
  void Frame() {
    if (host.Ends == 0) RunFrame(s, host);
  }
  void FramesUntilFrameCount(std::int32_t n) {
    while (s.FrameCount < n) Frame();
  }
  int Presents() const {
    int n = 0;
    for (const auto& c : log.Calls) n += c == "display.Present";
    return n;
  }
};

TEST(Frame, FirstThreeCallsDrawNothingAndTheSecondPinsThePointer) {
  Saver v;
  for (int call = 1; call <= 3; ++call) {
    v.host.Log.clear();
    v.Frame();
    EXPECT_TRUE(v.log.Copies.empty()) << "call " << call;
    EXPECT_EQ(v.Presents(), 0) << "call " << call;
    const std::vector<std::string> pinned{"read", "pause 20"};
    const std::vector<std::string> idle{"pause 20"};
    EXPECT_EQ(v.host.Log, call == 2 ? pinned : idle) << "call " << call;
  }
  EXPECT_EQ(v.s.MousePin.x, 300);
  EXPECT_EQ(v.s.MousePin.y, 200);
  EXPECT_EQ(v.s.FrameCount, 3);
  v.host.Log.clear();
  v.Frame();
  EXPECT_EQ(v.Presents(), 1);
  // One read a frame gives the pointer and both buttons.
  EXPECT_EQ(v.host.Log, (std::vector<std::string>{"read", "move 300 200", "pause 20"}));
}

TEST(Frame, WithEarthquakeThePinIsTheCentre) {
  Saver v;
  v.s.Options.Earthquake = true;
  v.FramesUntilFrameCount(1);
  v.host.Log.clear();
  v.Frame();
  EXPECT_EQ(v.host.Log[0], "move 32 20");
  EXPECT_EQ(v.host.Log[1], "read");
  EXPECT_EQ(v.s.MousePin.x, 32);
  EXPECT_EQ(v.s.MousePin.y, 20);
}

TEST(Frame, WithoutActiveOnlyPauses) {
  Saver v;
  v.s.Active = false;
  for (int i = 0; i < 5; ++i) v.Frame();
  EXPECT_EQ(v.s.FrameCount, 0);
  EXPECT_TRUE(v.log.Copies.empty());
  EXPECT_EQ(v.Presents(), 0);
}

struct MoveCase {
  bool earthquake;
  std::int32_t dx, dy;
  std::int32_t frameCount;  // FrameCount of the call that sees the movement
  bool ends;
};

class MouseMovement : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MouseMovement, EndsTheSaverOnlyAboveTwoPixelsAfterTenFramesWithoutEarthquake) {
  const MoveCase c = GetParam();
  Saver v;
  v.s.Options.Earthquake = c.earthquake;
  v.FramesUntilFrameCount(c.frameCount);
  const int presents = v.Presents();
  v.host.Move(c.dx, c.dy);
  v.host.Log.clear();
  v.Frame();
  EXPECT_EQ(v.host.Ends, c.ends ? 1 : 0);
  if (c.ends) {
    EXPECT_EQ(v.Presents(), presents);
    // No pause and no count after the end.
    EXPECT_EQ(v.host.Log, (std::vector<std::string>{"read", "move 300 200", "end"}));
    EXPECT_EQ(v.s.FrameCount, c.frameCount);
  } else {
    EXPECT_EQ(v.Presents(), presents + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MouseMovement,
                         ::testing::Values(MoveCase{false, 1, 1, 11, false}, MoveCase{false, -2, 0, 30, false},
                                           MoveCase{false, 3, 0, 10, false}, MoveCase{false, 3, 0, 11, true},
                                           MoveCase{false, -2, 1, 100, true}, MoveCase{true, 3, 0, 11, false},
                                           MoveCase{true, 40, -25, 100, false}));

TEST(Frame, TwoPixelsEveryFrameNeverEndIt) {
  Saver v;
  for (int i = 0; i < 200; ++i) {
    v.host.Move(1, -1);
    v.Frame();
  }
  EXPECT_EQ(v.host.Ends, 0);
  EXPECT_EQ(v.s.FrameCount, 100);
}

TEST(Frame, MovementBeforeTheEleventhCountIsAQuake) {
  Saver v, reference;
  v.FramesUntilFrameCount(5);
  reference.FramesUntilFrameCount(5);
  v.host.Move(3, 0);
  v.Frame();
  // The same frame computed directly with Quake 3.
  StepCrowd(reference.s.Figures, reference.s.Params(), FrameInput{3, false, false}, reference.s.Rng);
  EXPECT_EQ(v.host.Ends, 0);
  EXPECT_EQ(v.s.Rng.S, reference.s.Rng.S);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(v.s.Figures[i].X, reference.s.Figures[i].X);
    EXPECT_EQ(v.s.Figures[i].State, reference.s.Figures[i].State);
  }
}

TEST(ShakeOf, HalvesTowardZero) {
  struct Case {
    std::int32_t d, shake;
  };
  for (const Case c : {Case{-1, 0}, Case{-3, -1}, Case{3, 1}, Case{1, 0}, Case{-4, -2}, Case{10, 5}}) {
    const MouseShake sx = ShakeOf(Point{100 + c.d, 50}, Point{100, 50});
    const MouseShake sy = ShakeOf(Point{100, 50 + c.d}, Point{100, 50});
    EXPECT_EQ(sx.ShakeX, c.shake) << c.d;
    EXPECT_EQ(sy.ShakeY, c.shake) << c.d;
    EXPECT_EQ(sx.Quake, std::abs(c.d));
  }
  EXPECT_EQ(ShakeOf(Point{7, -3}, Point{10, 10}).Quake, 16);
}

TEST(Frame, EarthquakeShakesTheDesktopAndUncoversTheBackground) {
  Saver v(0);
  v.s.Options.Earthquake = true;
  v.s.Options.DesktopBackground = true;
  v.FramesUntilFrameCount(3);
  v.host.Move(10, -6);
  v.Frame();
  // The background only where the desktop leaves it uncovered: a strip at
  // the left and one at the bottom, then the desktop.
  ASSERT_EQ(v.log.Copies.size(), 3u);
  EXPECT_EQ(v.log.Copies[0].Source, "background");
  EXPECT_EQ(v.log.Copies[1].Source, "background");
  EXPECT_EQ(v.log.Copies[2].Source, "desktop");
  int wrong = 0;
  for (std::int32_t y = 0; y < kH; ++y) {
    for (std::int32_t x = 0; x < kW; ++x) {
      // 5 right and 3 up: 5 columns at the left, 3 rows at the bottom uncovered.
      const bool uncovered = x < 5 || y >= kH - 3;
      const std::uint32_t want = uncovered ? 0x00000080u : v.desktop.Pixel(x - 5, y + 3);
      wrong += v.back.Pixel(x, y) != want;
    }
  }
  EXPECT_EQ(wrong, 0);
  // Still: the desktop alone covers the frame.
  v.log.Copies.clear();
  v.Frame();
  ASSERT_EQ(v.log.Copies.size(), 1u);
  EXPECT_EQ(v.log.Copies[0].Source, "desktop");
  EXPECT_EQ(v.back.Pixels, v.desktop.Pixels);
}

// Every direction of shake: the desktop moved by half the movement, the
// background exactly where it leaves the frame uncovered.
TEST(Frame, ShakenDesktopLeavesTheBackgroundOnlyWhereItUncovers) {
  const Point moves[] = {{10, -6}, {-10, 6}, {7, 0}, {0, -9}, {-3, -3}, {1, 5}, {-40, 31}};
  for (const Point m : moves) {
    Saver v(0);
    v.s.Options.Earthquake = true;
    v.s.Options.DesktopBackground = true;
    v.FramesUntilFrameCount(3);
    v.host.Move(m.x, m.y);
    v.Frame();
    const std::int32_t sx = m.x / 2, sy = m.y / 2;
    int wrong = 0;
    for (std::int32_t y = 0; y < kH; ++y)
      for (std::int32_t x = 0; x < kW; ++x) {
        const bool covered = x - sx >= 0 && x - sx < kW && y - sy >= 0 && y - sy < kH;
        wrong += v.back.Pixel(x, y) != (covered ? v.desktop.Pixel(x - sx, y - sy) : 0x00000080u);
      }
    EXPECT_EQ(wrong, 0) << "moved " << m.x << ", " << m.y;
  }
}

TEST(Frame, WithoutEarthquakeTheDesktopStaysPutAndGlyphsFollowTheShake) {
  Saver v(1);
  v.s.Options.DesktopBackground = true;
  v.FramesUntilFrameCount(3);
  Figure& f = v.s.Figures[0];
  f = Figure{20, 20, 1, StandRight, 2, EvNone, 40, 0, 2.0};  // dozing on its feet
  v.host.Move(2, 0);
  v.log.Copies.clear();
  v.Frame();
  ASSERT_EQ(v.log.Copies.size(), 3u);
  EXPECT_EQ(v.log.Copies[0].Source, "desktop");
  EXPECT_EQ(v.log.Copies[0].At.x, 0);
  EXPECT_EQ(v.log.Copies[1].At.x, 20 + 1 + 24 - 1) << "glyph shifted by ShakeX 1";
  EXPECT_EQ(v.log.Copies[2].At.x, 19) << "the figure itself is not shifted";
}

TEST(Frame, FrameCountRisesToFiftyThenStaysAtOneHundred) {
  Saver v;
  for (int i = 0; i < 50; ++i) v.Frame();
  EXPECT_EQ(v.s.FrameCount, 50);
  v.Frame();
  EXPECT_EQ(v.s.FrameCount, 100);
  for (int i = 0; i < 10; ++i) v.Frame();
  EXPECT_EQ(v.s.FrameCount, 100);
}

TEST(Frame, PausesTenMillisecondsPerSpeedStep) {
  for (const auto& [speed, ms] : std::vector<std::pair<int, std::string>>{
           {0, "pause 0"}, {2, "pause 20"}, {10, "pause 100"}, {-5, "pause 0"}, {1000, "pause 100"}}) {
    Saver v;
    v.s.Options.Speed = speed;
    v.Frame();
    EXPECT_EQ(v.host.Log[0], ms) << speed;
  }
}

// With a start given, the set-up made since then is taken out of the pauses
// before the first drawn frame, which end 20, 40 and 60 ms after it at
// Speed 2; the later ones are whole again.
TEST(Frame, FirstPausesCountFromTheStart) {
  struct Case {
    std::uint64_t setUp;  // ms since the start
    std::vector<std::uint32_t> longest;
  };
  for (const Case& c : std::vector<Case>{{0, {20, 40, 60, 20, 20}}, {50, {0, 0, 10, 20, 20}}, {90, {0, 0, 0, 20}}}) {
    Saver v;
    v.s.Options.Speed = 2;
    v.s.PausesFrom = SteadyMilliseconds() - c.setUp;
    for (std::size_t i = 0; i < c.longest.size(); ++i) v.Frame();
    std::vector<std::uint32_t> pauses;
    for (const std::string& line : v.host.Log)
      if (line.rfind("pause ", 0) == 0) pauses.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(6))));
    ASSERT_EQ(pauses.size(), c.longest.size()) << c.setUp;
    for (std::size_t i = 0; i < pauses.size(); ++i) {
      // Time passes while the test runs: a pause may come out a little shorter.
      const std::uint32_t slack = i < 3 ? 5u : 0u;
      EXPECT_LE(pauses[i], c.longest[i]) << c.setUp << " pause " << i;
      EXPECT_GE(pauses[i] + slack, c.longest[i]) << c.setUp << " pause " << i;
    }
  }
}

TEST(Frame, LeftButtonTopplesOnlyWithTopple) {
  for (bool topple : {false, true}) {
    Saver v, reference;
    v.s.Options.Topple = topple;
    v.FramesUntilFrameCount(3);
    reference.FramesUntilFrameCount(3);
    v.host.Left = true;
    v.Frame();
    StepCrowd(reference.s.Figures, reference.s.Params(), FrameInput{0, topple, false}, reference.s.Rng);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(v.s.Figures[i].State, reference.s.Figures[i].State) << topple;
    EXPECT_EQ(v.host.Ends, 0);
  }
}

struct PresentCase {
  DisplayStatus result;
  DisplayStatus restore;
  bool restored;
  bool ends;
};

class Present : public ::testing::TestWithParam<PresentCase> {};

TEST_P(Present, ALostDisplayIsRestoredAndAnyFailureEndsTheSaver) {
  const PresentCase c = GetParam();
  Saver v;
  v.FramesUntilFrameCount(3);
  v.display.PresentResults = {c.result};
  v.display.RestoreResult = c.restore;
  v.Frame();
  EXPECT_EQ(v.Presents(), 1);
  EXPECT_EQ(std::count(v.log.Calls.begin(), v.log.Calls.end(), "display.Restore"), c.restored ? 1 : 0);
  EXPECT_EQ(v.host.Ends, c.ends ? 1 : 0);
  EXPECT_EQ(v.s.FrameCount, 4) << "the frame goes to its end";
}

INSTANTIATE_TEST_SUITE_P(Results, Present,
                         ::testing::Values(PresentCase{DisplayStatus::Ok, DisplayStatus::Ok, false, false},
                                           PresentCase{DisplayStatus::Lost, DisplayStatus::Ok, true, true},
                                           PresentCase{DisplayStatus::Lost, DisplayStatus::Failed, true, false},
                                           PresentCase{DisplayStatus::Failed, DisplayStatus::Ok, false, true}));

TEST(Frame, AFailedCopyEndsTheSaverButFinishesTheFrame) {
  Saver v;
  v.FramesUntilFrameCount(3);
  v.back.CopyResult = DisplayStatus::Lost;
  v.Frame();
  EXPECT_EQ(v.host.Ends, 1);
  EXPECT_GT(v.log.Copies.size(), 20u) << "every cell is still attempted";
  EXPECT_EQ(v.Presents(), 1);
}

}  // namespace
}  // namespace nupe::test

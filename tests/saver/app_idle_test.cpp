// The frame routine on scripted pointer and button input: when frames are
// drawn, when movement ends the saver or shakes the picture, the count, the
// flip's results, and the state it leaves the application in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "saver/app_idle.h"
#include "fake_surface.h"
#include "platform/app.h"
#include "scripted_host.h"

namespace nupe::test {
namespace {

constexpr std::int32_t kW = 64;
constexpr std::int32_t kH = 40;

struct Saver {
  CallLog log;
  FakeDirectDraw ddraw{log};
  FakeSurface primary{"primary", log}, back{"back", log, kW, kH}, atlas{"atlas", log, 1000, 408},
      desktop{"desktop", log, kW, kH}, background{"background", log, kW, kH};
  SaverState s;
  ScriptedHost host;

  explicit Saver(std::int32_t count = 20) {
    s.Mode = DisplayMode{kW, kH, 32};
    s.Options.Count = count;
    s.Options.Speed = 2;
    s.Display = DisplaySurfaces{&ddraw, &primary, &back, &atlas, &desktop, &background, {}};
    s.Active = true;
    s.Rng.SeedRandom(1234);
    StartCrowd(s.Figures, s.Params(), s.Rng);
    for (std::int32_t y = 0; y < 408; ++y)
      for (std::int32_t x = 0; x < 1000; ++x) atlas.SetPixel(x, y, (x + y) % 3 == 0 ? 0x00FFFFFFu : 0u);
    DDCOLORKEY key;
    atlas.SetColorKey(DDCKEY_SRCBLT, &key);
    background.Fill(0x00000080u);
    for (std::int32_t y = 0; y < kH; ++y)
      for (std::int32_t x = 0; x < kW; ++x) desktop.SetPixel(x, y, 0x00100000u | static_cast<std::uint32_t>(y << 8 | x));
  }

  // One call of the idle event as the application makes it: only while
  // the handler is attached.
  bool Idle() {
    bool done = true;
    if (host.Attached) AppIdle(s, host, done);
    return done;
  }
  void IdleUntilFrameCount(std::int32_t n) {
    while (s.FrameCount < n) ASSERT_FALSE(Idle());
  }
  int Flips() const {
    int n = 0;
    for (const auto& c : log.Calls) n += c == "primary.Flip";
    return n;
  }
};

TEST(AppIdle, FirstThreeCallsDrawNothingAndTheSecondPinsThePointer) {
  Saver v;
  for (int call = 1; call <= 3; ++call) {
    v.host.Log.clear();
    EXPECT_FALSE(v.Idle());
    EXPECT_TRUE(v.log.Blts.empty()) << "call " << call;
    EXPECT_EQ(v.Flips(), 0) << "call " << call;
    const std::vector<std::string> pinned{"detach", "read", "sleep 20", "messages", "attach"};
    const std::vector<std::string> idle{"detach", "sleep 20", "messages", "attach"};
    EXPECT_EQ(v.host.Log, call == 2 ? pinned : idle) << "call " << call;
  }
  EXPECT_EQ(v.s.MousePin.x, 300);
  EXPECT_EQ(v.s.MousePin.y, 200);
  EXPECT_EQ(v.s.FrameCount, 3);
  v.host.Log.clear();
  v.Idle();
  EXPECT_EQ(v.Flips(), 1);
  // One read a frame gives the pointer and both buttons.
  EXPECT_EQ(v.host.Log, (std::vector<std::string>{"detach", "read", "set 300 200", "sleep 20", "messages", "attach"}));
}

TEST(AppIdle, WithJishinThePinIsTheCentre) {
  Saver v;
  v.s.Options.Earthquake = true;
  v.IdleUntilFrameCount(1);
  v.host.Log.clear();
  v.Idle();
  EXPECT_EQ(v.host.Log[1], "set 32 20");
  EXPECT_EQ(v.host.Log[2], "read");
  EXPECT_EQ(v.s.MousePin.x, 32);
  EXPECT_EQ(v.s.MousePin.y, 20);
}

TEST(AppIdle, WithoutActiveOnlyPausesAndHandlesMessages) {
  Saver v;
  v.s.Active = false;
  for (int i = 0; i < 5; ++i) v.Idle();
  EXPECT_EQ(v.s.FrameCount, 0);
  EXPECT_TRUE(v.log.Blts.empty());
  EXPECT_EQ(v.Flips(), 0);
}

struct MoveCase {
  bool jishin;
  std::int32_t dx, dy;
  std::int32_t frameCount;  // FrameCount of the call that sees the movement
  bool ends;
};

class MouseMovement : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MouseMovement, EndsTheSaverOnlyAboveTwoPixelsAfterTenFramesWithoutJishin) {
  const MoveCase c = GetParam();
  Saver v;
  v.s.Options.Earthquake = c.jishin;
  v.IdleUntilFrameCount(c.frameCount);
  const int flips = v.Flips();
  v.host.Move(c.dx, c.dy);
  v.host.Log.clear();
  const bool done = v.Idle();
  EXPECT_EQ(v.host.Terminates, c.ends ? 1 : 0);
  if (c.ends) {
    EXPECT_TRUE(done) << "Done keeps the value the application gave";
    EXPECT_FALSE(v.host.Attached);
    EXPECT_EQ(v.Flips(), flips);
    EXPECT_EQ(v.host.Log, (std::vector<std::string>{"detach", "read", "set 300 200", "terminate"}));
    for (int i = 0; i < 5; ++i) v.Idle();  // the loop may call again: nothing happens
    EXPECT_EQ(v.Flips(), flips);
    EXPECT_EQ(v.s.FrameCount, c.frameCount);
  } else {
    EXPECT_FALSE(done);
    EXPECT_TRUE(v.host.Attached);
    EXPECT_EQ(v.Flips(), flips + 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, MouseMovement,
                         ::testing::Values(MoveCase{false, 1, 1, 11, false}, MoveCase{false, -2, 0, 30, false},
                                           MoveCase{false, 3, 0, 10, false}, MoveCase{false, 3, 0, 11, true},
                                           MoveCase{false, -2, 1, 100, true}, MoveCase{true, 3, 0, 11, false},
                                           MoveCase{true, 40, -25, 100, false}));

TEST(AppIdle, TwoPixelsEveryFrameNeverEndIt) {
  Saver v;
  for (int i = 0; i < 200; ++i) {
    v.host.Move(1, -1);
    v.Idle();
  }
  EXPECT_EQ(v.host.Terminates, 0);
  EXPECT_EQ(v.s.FrameCount, 100);
}

TEST(AppIdle, MovementBeforeTheEleventhCountIsAQuake) {
  Saver v, reference;
  v.IdleUntilFrameCount(5);
  reference.IdleUntilFrameCount(5);
  v.host.Move(3, 0);
  v.Idle();
  // The same frame computed directly with Quake 3.
  StepCrowd(reference.s.Figures, reference.s.Params(), FrameInput{3, false, false}, reference.s.Rng);
  EXPECT_EQ(v.host.Terminates, 0);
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

TEST(AppIdle, JishinShakesTheDesktopAndUncoversTheBackground) {
  Saver v(0);
  v.s.Options.Earthquake = true;
  v.s.Options.DesktopBackground = true;
  v.IdleUntilFrameCount(3);
  v.host.Move(10, -6);
  v.Idle();
  // The background only where the desktop leaves it uncovered: a strip at
  // the left and one at the bottom, then the desktop.
  ASSERT_EQ(v.log.Blts.size(), 3u);
  EXPECT_EQ(v.log.Blts[0].Source, "background");
  EXPECT_EQ(v.log.Blts[1].Source, "background");
  EXPECT_EQ(v.log.Blts[2].Source, "desktop");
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
  v.log.Blts.clear();
  v.Idle();
  ASSERT_EQ(v.log.Blts.size(), 1u);
  EXPECT_EQ(v.log.Blts[0].Source, "desktop");
  EXPECT_EQ(v.back.Pixels, v.desktop.Pixels);
}

// Every direction of shake: the desktop moved by half the movement, the
// background exactly where it leaves the frame uncovered.
TEST(AppIdle, ShakenDesktopLeavesTheBackgroundOnlyWhereItUncovers) {
  const Point moves[] = {{10, -6}, {-10, 6}, {7, 0}, {0, -9}, {-3, -3}, {1, 5}, {-40, 31}};
  for (const Point m : moves) {
    Saver v(0);
    v.s.Options.Earthquake = true;
    v.s.Options.DesktopBackground = true;
    v.IdleUntilFrameCount(3);
    v.host.Move(m.x, m.y);
    v.Idle();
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

TEST(AppIdle, WithoutJishinTheDesktopStaysPutAndGlyphsFollowTheShake) {
  Saver v(1);
  v.s.Options.DesktopBackground = true;
  v.IdleUntilFrameCount(3);
  Figure& f = v.s.Figures[0];
  f = Figure{20, 20, 1, StandRight, 2, EvNone, 40, 0, 2.0};  // dozing on its feet
  v.host.Move(2, 0);
  v.log.Blts.clear();
  v.Idle();
  ASSERT_EQ(v.log.Blts.size(), 3u);
  EXPECT_EQ(v.log.Blts[0].Source, "desktop");
  EXPECT_EQ(v.log.Blts[0].X, 0u);
  EXPECT_EQ(v.log.Blts[1].X, 20u + 1u + 24u - 1u) << "glyph shifted by ShakeX 1";
  EXPECT_EQ(v.log.Blts[2].X, 19u) << "the figure itself is not shifted";
}

TEST(AppIdle, FrameCountRisesToFiftyThenStaysAtOneHundred) {
  Saver v;
  for (int i = 0; i < 50; ++i) v.Idle();
  EXPECT_EQ(v.s.FrameCount, 50);
  v.Idle();
  EXPECT_EQ(v.s.FrameCount, 100);
  for (int i = 0; i < 10; ++i) v.Idle();
  EXPECT_EQ(v.s.FrameCount, 100);
}

TEST(AppIdle, SleepsTenMillisecondsPerSpeedStep) {
  for (const auto& [speed, ms] : std::vector<std::pair<int, std::string>>{{0, "sleep 0"}, {2, "sleep 20"},
                                                                         {10, "sleep 100"}, {-5, "sleep 0"},
                                                                         {1000, "sleep 100"}}) {
    Saver v;
    v.s.Options.Speed = speed;
    v.Idle();
    EXPECT_EQ(v.host.Log[1], ms) << speed;
  }
}

TEST(AppIdle, LeftButtonTopplesOnlyWithKorobu) {
  for (bool korobu : {false, true}) {
    Saver v, reference;
    v.s.Options.Topple = korobu;
    v.IdleUntilFrameCount(3);
    reference.IdleUntilFrameCount(3);
    v.host.Left = true;
    v.Idle();
    StepCrowd(reference.s.Figures, reference.s.Params(), FrameInput{0, korobu, false}, reference.s.Rng);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(v.s.Figures[i].State, reference.s.Figures[i].State) << korobu;
    EXPECT_EQ(v.host.Terminates, 0);
  }
}

struct FlipCase {
  std::vector<HRESULT> results;
  HRESULT restore;
  int flips;
  bool restored;
  bool ends;
};

class Flip : public ::testing::TestWithParam<FlipCase> {};

TEST_P(Flip, RetriesWhileStillDrawingAndEndsOnFailure) {
  const FlipCase c = GetParam();
  Saver v;
  v.IdleUntilFrameCount(3);
  v.primary.FlipResults.assign(c.results.begin(), c.results.end());
  v.primary.RestoreResult = c.restore;
  EXPECT_FALSE(v.Idle());
  EXPECT_EQ(v.Flips(), c.flips);
  EXPECT_EQ(std::count(v.log.Calls.begin(), v.log.Calls.end(), "primary.Restore"), c.restored ? 1 : 0);
  EXPECT_EQ(v.host.Terminates, c.ends ? 1 : 0);
  EXPECT_TRUE(v.host.Attached) << "the frame goes to its end";
}

INSTANTIATE_TEST_SUITE_P(
    Results, Flip,
    ::testing::Values(FlipCase{{DD_OK}, DD_OK, 1, false, false},
                      FlipCase{{DDERR_WASSTILLDRAWING, DDERR_WASSTILLDRAWING, DD_OK}, DD_OK, 3, false, false},
                      FlipCase{{DDERR_SURFACELOST}, DD_OK, 1, true, true},
                      FlipCase{{DDERR_SURFACELOST}, DDERR_GENERIC, 1, true, false},
                      FlipCase{{DDERR_GENERIC}, DD_OK, 1, false, true}));

TEST(AppIdle, AFailedCopyEndsTheSaverButFinishesTheFrame) {
  Saver v;
  v.IdleUntilFrameCount(3);
  v.back.BltResult = DDERR_SURFACELOST;
  v.Idle();
  EXPECT_EQ(v.host.Terminates, 1);
  EXPECT_GT(v.log.Blts.size(), 20u) << "every cell is still attempted";
  EXPECT_EQ(v.Flips(), 1);
}

}  // namespace
}  // namespace nupe::test

// One figure's frame, the start of the crowd and the sort, on hand-made
// figures with the generator's draws chosen by the test. Every case also
// checks that exactly the listed draws were made, no more and no fewer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crowd/crowd.h"
#include "crowd_test_util.h"

namespace nupe {
namespace {

constexpr CrowdParams kScreen{640, 480, 0, 1};

Figure F(std::int32_t x, std::int32_t y, std::int32_t step, std::int32_t state, std::int32_t pose, std::int32_t event,
         std::int32_t snore, std::int32_t react, double phase) {
  return Figure{x, y, step, state, pose, event, snore, react, phase};
}

using Draws = std::vector<Draw>;

Draws operator+(Draws a, const Draws& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The two signals every update draws first.
const Draws kAwake{AtLeast(300, 2)};
const Draws kDoze{Below(300, 2)};
Draws NoRise(std::int32_t quake = 0) { return {AtLeast(500, 2), AtLeast(1000, quake)}; }
const Draws kRiseByChance{Below(500, 2)};
Draws Calm(std::int32_t quake = 0) { return kAwake + NoRise(quake); }
// The fall trigger of walkers and standers.
Draws NoTrigger(std::int32_t quake = 0) { return {AtLeast(300, quake)}; }
// A walker with no event keeps walking: no stop, and no trip above Step 2.
const Draws kNoStop{AtLeast(3000, 2)};
const Draws kNoStopNoTrip{AtLeast(3000, 2), AtLeast(5000, 2)};

struct UpdateCase {
  std::string name;
  Figure before;
  Draws draws;
  Figure after;
  std::int32_t quake = 0;
  bool fall = false;
  bool rise = false;
  CrowdParams params = kScreen;
};

void Check(const UpdateCase& c) {
  SCOPED_TRACE(c.name);
  std::uint64_t after = 0;
  RandomGenerator rng = GeneratorFor(c.draws, &after);
  Figure f = c.before;
  UpdateFigure(f, c.quake, c.fall, c.rise, c.params, rng);
  EXPECT_TRUE(SameFigure(f, c.after)) << "got  " << f << "\nwant " << c.after;
  EXPECT_EQ(rng.S, after) << "the update made other draws than the listed ones";
}

TEST(UpdateFigure, Walking) {
  const CrowdParams right{640, 480, 1, 1};
  const CrowdParams left{640, 480, 2, 1};
  const UpdateCase cases[] = {
      {"steps and advances the walk cycle", F(100, 50, 2, WalkRight, 0, EvNone, 0, 0, 1.0),
       Calm() + NoTrigger() + kNoStop, F(102, 50, 2, WalkRight, 1, EvNone, 0, 0, 1.0 + 2 * 0.2)},
      {"fast walker wraps the cycle and shows the fast poses", F(300, 50, 5, WalkLeft, 0, EvNone, 0, 0, 4.5),
       Calm() + NoTrigger() + kNoStopNoTrip, F(295, 50, 5, WalkLeft, 10, EvNone, 0, 0, 0.5)},
      {"stops: the stopping pose, timers cleared", F(100, 50, 3, WalkRight, 2, EvNone, 0, 4, 1.0),
       Calm() + NoTrigger() + Draws{Below(3000, 2)}, F(100, 50, 3, StandRight, 0, EvNone, 0, 0, 0.2)},
      {"trips forward and slides", F(100, 50, 3, WalkRight, 2, EvNone, 0, 0, 1.0),
       Calm() + NoTrigger() + Draws{AtLeast(3000, 2), Below(5000, 2)},
       F(102, 50, 3, FallForwardRight, 0, EvNone, 0, 0, 0.2)},
      {"tripping to the left moves 12 left first", F(100, 50, 3, WalkLeft, 2, EvNone, 0, 0, 1.0),
       Calm() + NoTrigger() + Draws{AtLeast(3000, 2), Below(5000, 2)},
       F(85, 50, 3, FallForwardLeft, 0, EvNone, 0, 0, 0.2)},
      {"Step 2 makes no trip draw", F(100, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.0), Calm() + NoTrigger() + kNoStop,
       F(102, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.4)},
      {"at X = W still inside", F(638, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.0), Calm() + NoTrigger() + kNoStop,
       F(640, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.4)},
      {"at W + 1 re-enters: row, pace and direction drawn, phase kept", F(639, 50, 2, WalkRight, 3, EvNone, 0, 0, 3.0),
       Calm() + NoTrigger() + kNoStop + Draws{Exactly(480, 100), Exactly(5, 0), Exactly(2, 0)},
       F(-32, 84, 1, WalkRight, 3, EvNone, 0, 0, 3.0 + 2 * 0.2)},
      {"at -32 still inside", F(-30, 50, 2, WalkLeft, 0, EvNone, 0, 0, 0.0), Calm() + NoTrigger() + kNoStop,
       F(-32, 50, 2, WalkLeft, 0, EvNone, 0, 0, 0.4)},
      {"at -33 re-enters at W; the pushing pose carries over in the same direction",
       F(-31, 50, 2, WalkLeft, 0, EvNone, 0, 5, 0.0),
       Calm() + NoTrigger() + kNoStop + Draws{Exactly(480, 0), Exactly(5, 4), Exactly(2, 1)},
       F(640, -16, 5, WalkLeft, 15, EvNone, 0, 6, 0.4)},
      {"re-entering the other way clears ReactTime after this frame's pose",
       F(-31, 50, 2, WalkLeft, 0, EvNone, 0, 5, 0.0),
       Calm() + NoTrigger() + kNoStop + Draws{Exactly(480, 0), Exactly(5, 1), Exactly(2, 0)},
       F(-32, -16, 2, WalkRight, 5, EvNone, 0, 0, 0.4)},
      {"Houkou 1: re-entry draws no direction", F(639, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.0),
       Calm() + NoTrigger() + kNoStop + Draws{Exactly(480, 16), Exactly(5, 2)},
       F(-32, 0, 3, WalkRight, 0, EvNone, 0, 0, 0.4), 0, false, false, right},
      {"Houkou 2: re-entry goes left from W", F(639, 50, 2, WalkRight, 0, EvNone, 0, 3, 0.0),
       Calm() + NoTrigger() + kNoStop + Draws{Exactly(480, 16), Exactly(5, 2)},
       F(640, 0, 3, WalkLeft, 5, EvNone, 0, 0, 0.4), 0, false, false, left},
      {"pushing pose, frame 20 of it", F(100, 50, 1, WalkRight, 5, EvNone, 0, 20, 0.0), Calm() + NoTrigger() + kNoStop,
       F(101, 50, 1, WalkRight, 5, EvNone, 0, 21, 0.2)},
      {"pushing pose ends after 21", F(100, 50, 1, WalkRight, 5, EvNone, 0, 21, 0.0), Calm() + NoTrigger() + kNoStop,
       F(101, 50, 1, WalkRight, 5, EvNone, 0, 0, 0.2)},
      {"EvPush starts the pushing pose; no stop draw", F(100, 50, 4, WalkRight, 0, EvPush, 0, 0, 0.0),
       Calm() + NoTrigger(), F(104, 50, 4, WalkRight, 15, EvPush, 0, 2, 0.8)},
  };
  for (const UpdateCase& c : cases) Check(c);
}

TEST(UpdateFigure, EventsAndTheFallTrigger) {
  const UpdateCase cases[] = {
      {"EvFallBack facing right slides back (left)", F(100, 50, 2, WalkRight, 3, EvFallBack, 0, 0, 3.0),
       Calm() + NoTrigger(), F(98, 50, 2, FallBackRight, 0, EvFallBack, 0, 0, 0.3)},
      {"EvFallBack facing left: 12 left, then slides right", F(100, 50, 2, WalkLeft, 3, EvFallBack, 0, 0, 3.0),
       Calm() + NoTrigger(), F(89, 50, 2, FallBackLeft, 0, EvFallBack, 0, 0, 0.3)},
      {"EvHandspring facing left: 12 left, then springs", F(100, 50, 4, WalkLeft, 0, EvHandspring, 0, 0, 2.0),
       Calm() + NoTrigger(), F(84, 50, 4, HandspringLeft, 0, EvHandspring, 0, 0, 0.0 + 4 * 0.04)},
      {"EvDisturb on a sleeper: disturbed pose, snore off", F(100, 50, 2, FallForwardRight, 9, EvDisturb, 40, 0, 8.1),
       Calm(), F(100, 50, 2, FallForwardRight, 10, EvDisturb, 0, 2, 8.1)},
      {"FallButton: the trigger is drawn anyway, then the kind of fall", F(100, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.0),
       Calm() + Draws{AtLeast(300, 0), Exactly(2, 0)}, F(98, 50, 2, FallBackRight, 0, EvFallBack, 0, 0, 0.3), 0, true},
      {"FallButton on a stander: Step 1 first, so an even chance and a small slide",
       F(100, 50, 5, StandLeft, 1, EvNone, 30, 0, 2.0), Calm() + Draws{AtLeast(300, 0), Exactly(2, 1)},
       F(87, 50, 1, FallForwardLeft, 0, EvFallForward, 0, 0, 0.2), 0, true},
      {"quake trigger on a fast walker: one in five a handspring", F(100, 50, 4, WalkRight, 0, EvNone, 0, 0, 1.0),
       Calm(50) + Draws{Below(300, 50), Exactly(5, 0)},
       F(104, 50, 4, HandspringRight, 0, EvHandspring, 0, 0, 0.0 + 4 * 0.04), 50},
      {"quake trigger on a fast walker: else forward", F(100, 50, 4, WalkRight, 0, EvNone, 0, 0, 1.0),
       Calm(50) + Draws{Below(300, 50), AtLeast(5, 1)}, F(103, 50, 4, FallForwardRight, 0, EvFallForward, 0, 0, 0.2),
       50},
      {"the trigger replaces the encounter's event", F(100, 50, 2, WalkRight, 0, EvPush, 0, 0, 0.0),
       Calm() + Draws{AtLeast(300, 0), Exactly(2, 1)}, F(101, 50, 2, FallForwardRight, 0, EvFallForward, 0, 0, 0.2), 0,
       true},
      {"a quake below the draw triggers nothing", F(100, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.0),
       Calm(50) + NoTrigger(50) + kNoStop, F(102, 50, 2, WalkRight, 0, EvNone, 0, 0, 0.4), 50},
      {"a falling figure is not triggered and makes no trigger draw",
       F(100, 50, 2, FallBackRight, 3, EvNone, 0, 0, 3.0), Calm(),
       F(98, 50, 2, FallBackRight, 2, EvNone, 0, 0, 3.0 + 0.3), 0, true},
  };
  for (const UpdateCase& c : cases) Check(c);
}

TEST(UpdateFigure, Standing) {
  const UpdateCase cases[] = {
      {"stopping pose", F(100, 50, 3, StandRight, 0, EvNone, 0, 0, 0.2), Calm() + NoTrigger(),
       F(100, 50, 3, StandRight, 0, EvNone, 0, 0, 0.2 + 0.2)},
      {"stands at integer part 2", F(100, 50, 3, StandRight, 0, EvNone, 0, 0, 1.9), Calm() + NoTrigger(),
       F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 1.9 + 0.2)},
      {"waits: the phase is held", F(100, 50, 3, StandLeft, 1, EvNone, 0, 0, 2.1), Calm() + NoTrigger(),
       F(100, 50, 3, StandLeft, 1, EvNone, 0, 0, 2.1)},
      {"dozes off: Snore is 2 in that frame", F(100, 50, 3, StandLeft, 1, EvNone, 0, 0, 2.1),
       kDoze + NoRise() + NoTrigger(), F(100, 50, 3, StandLeft, 2, EvNone, 2, 0, 2.1)},
      {"asleep on its feet keeps its pose", F(100, 50, 3, StandLeft, 2, EvNone, 9, 0, 2.1),
       kDoze + NoRise() + NoTrigger(), F(100, 50, 3, StandLeft, 2, EvNone, 10, 0, 2.1)},
      {"RiseSignal by chance: no quake draw; woken, snore off", F(100, 50, 3, StandRight, 2, EvNone, 50, 0, 2.1),
       kAwake + kRiseByChance + NoTrigger(), F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 2.1 + 1.1)},
      {"RiseSignal by quake", F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 2.1),
       kAwake + Draws{AtLeast(500, 2), Below(1000, 10)} + NoTrigger(10),
       F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 2.1 + 1.1), 10},
      {"RiseButton", F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 2.1), Calm() + NoTrigger(),
       F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 2.1 + 1.1), 0, false, true},
      {"walks on at 5: pace, then direction", F(100, 50, 3, StandRight, 1, EvNone, 0, 3, 4.9),
       Calm() + NoTrigger() + Draws{Exactly(5, 1), Exactly(2, 1)}, F(100, 50, 2, WalkLeft, 0, EvNone, 0, 0, 0.0)},
      {"snore 108 to 109", F(100, 50, 3, StandRight, 2, EvNone, 108, 0, 2.1), Calm() + NoTrigger(),
       F(100, 50, 3, StandRight, 2, EvNone, 109, 0, 2.1)},
      {"snore 109 wraps to 30", F(100, 50, 3, StandRight, 2, EvNone, 109, 0, 2.1), Calm() + NoTrigger(),
       F(100, 50, 3, StandRight, 2, EvNone, 30, 0, 2.1)},
  };
  for (const UpdateCase& c : cases) Check(c);
}

TEST(UpdateFigure, SlideTruncatesTowardZero) {
  // Phase 1.0 -> 1.2: a slide of (Step * 18.8) * 0.05 = 0.94 pixels at Step 1.
  struct Slide {
    std::int32_t state, x, want;
  };
  const Slide slides[] = {
      {FallForwardRight, 0, 0}, {FallForwardRight, -5, -4}, {FallForwardRight, 5, 5},
      {FallForwardLeft, 0, 0},  {FallForwardLeft, 5, 4},    {FallForwardLeft, -5, -5},
      {FallBackRight, 0, 0},    {FallBackRight, 5, 4},      {FallBackLeft, -5, -4},
  };
  for (const Slide& s : slides) {
    const double phase = s.state <= FallForwardLeft ? 1.0 + 0.2 : 1.0 + 0.3;
    const std::int32_t pose = s.state <= FallForwardLeft ? 1 : 0;
    Check({"slide of state " + std::to_string(s.state) + " from X " + std::to_string(s.x),
           F(s.x, 50, 1, s.state, pose, EvNone, 0, 0, 1.0), Calm(),
           F(s.want, 50, 1, s.state, pose, EvNone, 0, 0, phase)});
  }
}

TEST(UpdateFigure, ForwardFall) {
  const UpdateCase cases[] = {
      {"the first frame of a right fall at X 0 stays (0.99 px)", F(0, 50, 1, FallForwardRight, 0, EvNone, 0, 0, 0.0),
       Calm(), F(0, 50, 1, FallForwardRight, 0, EvNone, 0, 0, 0.2)},
      {"left fall entered at X 0: 12 left, then the slide toward zero",
       F(0, 50, 1, FallForwardLeft, 0, EvNone, 0, 0, 0.0), Calm(),
       F(-12, 50, 1, FallForwardLeft, 0, EvNone, 0, 0, 0.2)},
      // (5 * (20 - 8.0000000000000036)) * 0.05 is 2.9999999999999996, and
      // 2 + that rounds to 5: the grouping of the sum decides the pixel.
      {"the slide is X + ((Step * (20 - Phase)) * 0.05)",
       F(2, 50, 5, FallForwardRight, 7, EvNone, 0, 0, 7.8000000000000043), Calm(),
       F(5, 50, 5, FallForwardRight, 8, EvNone, 0, 0, 7.8000000000000043 + 0.2)},
      // (4 * (20 - 5.0000000000000018)) * 0.05 is exactly 3 in doubles; held
      // in extended precision it would be just below 3.
      {"the slide is computed in doubles", F(0, 50, 4, FallForwardRight, 4, EvNone, 0, 0, 4.8000000000000016), Calm(),
       F(3, 50, 4, FallForwardRight, 5, EvNone, 0, 0, 4.8000000000000016 + 0.2)},
      {"lands: a disturbance from the fall is dropped", F(100, 50, 2, FallForwardRight, 7, EvNone, 0, 3, 7.9), Calm(),
       F(101, 50, 2, FallForwardRight, 8, EvNone, 0, 0, 7.9 + 0.2)},
      {"lies awake without a RiseSignal", F(100, 50, 2, FallForwardRight, 8, EvNone, 0, 0, 8.1), Calm(),
       F(100, 50, 2, FallForwardRight, 8, EvNone, 0, 0, 8.1)},
      {"dozes off lying", F(100, 50, 2, FallForwardLeft, 8, EvNone, 0, 0, 8.1), kDoze + NoRise(),
       F(100, 50, 2, FallForwardLeft, 9, EvNone, 2, 0, 8.1)},
      {"gets up on a RiseSignal", F(100, 50, 2, FallForwardRight, 9, EvNone, 60, 0, 8.1), kAwake + kRiseByChance,
       F(100, 50, 2, FallForwardRight, 11, EvNone, 0, 0, 8.1 + 1.1)},
      {"gets up at once while RiseButton is held", F(100, 50, 2, FallForwardRight, 8, EvNone, 0, 0, 8.1), Calm(),
       F(100, 50, 2, FallForwardRight, 11, EvNone, 0, 0, 8.1 + 1.1), 0, false, true},
      {"the disturbed pose's last frame starts getting up", F(100, 50, 2, FallForwardRight, 10, EvNone, 0, 11, 8.1),
       Calm(), F(100, 50, 2, FallForwardRight, 10, EvNone, 0, 0, 8.1 + 1.1)},
      {"getting up, pose t + 1", F(100, 50, 2, FallForwardRight, 11, EvNone, 0, 0, 10.9), Calm(),
       F(100, 50, 2, FallForwardRight, 12, EvNone, 0, 0, 10.9 + 0.2)},
      {"getting up, pose 16 at 15", F(100, 50, 2, FallForwardRight, 15, EvNone, 0, 0, 14.9), Calm(),
       F(100, 50, 2, FallForwardRight, 16, EvNone, 0, 0, 14.9 + 0.2)},
      {"the left fall ends 12 right, walking afresh", F(88, 50, 2, FallForwardLeft, 16, EvNone, 0, 0, 16.9),
       Calm() + Draws{Exactly(5, 2), Exactly(2, 0)}, F(100, 50, 3, WalkRight, 0, EvNone, 0, 0, 0.0)},
  };
  for (const UpdateCase& c : cases) Check(c);
}

TEST(UpdateFigure, BackFall) {
  const UpdateCase cases[] = {
      {"pose 0 up to 1.x", F(100, 50, 1, FallBackRight, 0, EvNone, 0, 0, 1.5), Calm(),
       F(99, 50, 1, FallBackRight, 0, EvNone, 0, 0, 1.5 + 0.3)},
      {"pose t - 1 from 2", F(100, 50, 1, FallBackLeft, 0, EvNone, 0, 0, 1.8), Calm(),
       F(100, 50, 1, FallBackLeft, 1, EvNone, 0, 0, 1.8 + 0.3)},
      {"lands at 10", F(100, 50, 1, FallBackRight, 8, EvNone, 0, 1, 9.8), Calm(),
       F(99, 50, 1, FallBackRight, 9, EvNone, 0, 0, 9.8 + 0.3)},
      {"dozes lying", F(100, 50, 1, FallBackRight, 9, EvNone, 0, 0, 10.1), kDoze + NoRise(),
       F(100, 50, 1, FallBackRight, 10, EvNone, 2, 0, 10.1)},
      {"disturbed pose", F(100, 50, 1, FallBackRight, 10, EvDisturb, 20, 0, 10.1), Calm(),
       F(100, 50, 1, FallBackRight, 11, EvDisturb, 0, 2, 10.1)},
      {"gets up: pose 12", F(100, 50, 1, FallBackRight, 10, EvNone, 20, 0, 10.1), kAwake + kRiseByChance,
       F(100, 50, 1, FallBackRight, 12, EvNone, 0, 0, 10.1 + 1.1)},
      {"pose 17 at 17", F(100, 50, 1, FallBackRight, 16, EvNone, 0, 0, 16.8), Calm(),
       F(100, 50, 1, FallBackRight, 17, EvNone, 0, 0, 16.8 + 0.3)},
      {"the left fall ends 12 right at 19", F(90, 50, 1, FallBackLeft, 17, EvNone, 0, 0, 18.8),
       Calm() + Draws{Exactly(5, 4), Exactly(2, 1)}, F(102, 50, 5, WalkLeft, 0, EvNone, 0, 0, 0.0)},
  };
  for (const UpdateCase& c : cases) Check(c);
}

TEST(UpdateFigure, Handspring) {
  const UpdateCase cases[] = {
      {"below 5: Step * 0.04", F(100, 50, 2, HandspringRight, 4, EvNone, 0, 0, 4.5), Calm(),
       F(102, 50, 2, HandspringRight, 4, EvNone, 0, 0, 4.5 + 2 * 0.04)},
      {"from 5: Step fifteenths, in extended precision", F(100, 50, 2, HandspringRight, 5, EvNone, 0, 0, 5.0), Calm(),
       F(102, 50, 2, HandspringRight, 5, EvNone, 0, 0, static_cast<double>(5.0L + 2 * (1.0L / 15)))},
      {"a right handspring lands running, pose 10", F(100, 50, 3, HandspringRight, 19, EvNone, 0, 2, 19.9), Calm(),
       F(103, 50, 3, WalkRight, 10, EvNone, 0, 0, 0.0)},
      {"a left one lands 12 right", F(100, 50, 3, HandspringLeft, 19, EvNone, 0, 0, 19.9), Calm(),
       F(109, 50, 3, WalkLeft, 10, EvNone, 0, 0, 0.0)},
  };
  for (const UpdateCase& c : cases) Check(c);
}

// Frame after frame on one figure, with the listed draws for every frame.
struct Frames {
  Figure figure;
  RandomGenerator rng;
  void Run(std::int32_t quake = 0, bool fall = false, bool rise = false) {
    UpdateFigure(figure, quake, fall, rise, kScreen, rng);
  }
};

TEST(UpdateFigure, DisturbedPoseLastsElevenFramesAndRestartsOnANewDisturbance) {
  constexpr int kFrames = 20;
  Draws draws;
  for (int k = 0; k < kFrames; ++k) draws = draws + Calm();
  Frames run{F(100, 50, 2, FallForwardRight, 9, EvNone, 40, 0, 8.1), GeneratorFor(draws)};
  std::vector<std::int32_t> poses;
  for (int frame = 1; frame <= kFrames; ++frame) {
    run.figure.Event = frame == 1 || frame == 6 ? EvDisturb : EvNone;
    run.Run();
    poses.push_back(run.figure.Pose);
    if (frame == 1) {
      EXPECT_EQ(run.figure.Snore, 0);
    }
  }
  // Disturbed in frames 1 to 16 (the second disturbance in frame 6 restarts
  // the eleven), up from frame 17 on.
  const std::vector<std::int32_t> want{10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 11, 11, 11, 11};
  EXPECT_EQ(poses, want);
}

TEST(UpdateFigure, SnoreTimerRunsTo109ThenFrom30) {
  constexpr int kFrames = 200;
  Draws draws = kDoze + NoRise() + NoTrigger();
  for (int k = 1; k < kFrames; ++k) draws = draws + Calm() + NoTrigger();
  Frames run{F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 2.1), GeneratorFor(draws)};
  std::vector<std::int32_t> snores;
  for (int frame = 1; frame <= kFrames; ++frame) {
    run.Run();
    snores.push_back(run.figure.Snore);
  }
  for (int frame = 1; frame <= kFrames; ++frame) {
    // 2 .. 109 in frames 1 .. 108, then 30 .. 109 over and over.
    const std::int32_t want = frame <= 108 ? frame + 1 : 30 + (frame - 109) % 80;
    ASSERT_EQ(snores[frame - 1], want) << "frame " << frame;
  }
}

TEST(UpdateFigure, RiseButtonWakesAWaitingStanderWhoWalksOnTenFramesLater) {
  Frames run{F(100, 50, 3, StandRight, 1, EvNone, 0, 0, 2.1), RandomGenerator{99}};
  int frames = 0;
  while (run.figure.State == StandRight && frames < 50) {
    run.Run(0, false, true);
    ++frames;
  }
  EXPECT_TRUE(run.figure.State == WalkRight || run.figure.State == WalkLeft);
  EXPECT_EQ(frames, 10);  // 2.1 + 1.1, then nine times 0.2 to reach 5
}

TEST(PickDirection, DrawsOnlyForBothWays) {
  std::uint64_t after = 0;
  RandomGenerator rng = GeneratorFor({Exactly(2, 1)}, &after);
  EXPECT_EQ(PickDirection(rng, 0), WalkLeft);
  EXPECT_EQ(rng.S, after);
  for (const std::int32_t houkou : {1, 2, 7, -1}) {
    const std::uint64_t before = rng.S;
    EXPECT_EQ(PickDirection(rng, houkou), houkou == 1 ? WalkRight : WalkLeft);
    EXPECT_EQ(rng.S, before);
  }
}

// Worked out from the generator's formula for seed 1: the raw draws, in
// order, taken modulo W, H, 4, 5 and 2 for each figure.
TEST(StartCrowd, PlacesTheFirstCountFigures) {
  struct Start {
    CrowdParams params;
    std::vector<Figure> want;  // X, Y, Step, State, Phase
    std::uint64_t after;
  };
  const auto start = [](std::int32_t x, std::int32_t y, std::int32_t step, std::int32_t state, double phase) {
    return F(x, y, step, state, 0, EvNone, 0, 0, phase);
  };
  const Start starts[] = {
      {{640, 480, 0, 3},
       {start(229, 428, 5, WalkRight, 2.0), start(163, 220, 2, WalkLeft, 2.0), start(281, 28, 3, WalkLeft, 0.0)},
       13192153075255784753ull},
      {{0, 480, 0, 2}, {start(0, 213, 2, WalkRight, 0.0), start(0, 296, 2, WalkRight, 3.0)}, 4066649989008106798ull},
      {{640, 0, 0, 2},
       {start(229, -16, 2, WalkRight, 0.0), start(312, -16, 2, WalkRight, 3.0)},
       4066649989008106798ull},
      {{640, 480, 1, 2},
       {start(229, 428, 5, WalkRight, 2.0), start(312, -13, 5, WalkRight, 0.0)},
       4066649989008106798ull},
      {{640, 480, 2, 2},
       {start(229, 428, 5, WalkLeft, 2.0), start(312, -13, 5, WalkLeft, 0.0)},
       4066649989008106798ull},
      {{640, 480, 7, 2},
       {start(229, 428, 5, WalkLeft, 2.0), start(312, -13, 5, WalkLeft, 0.0)},
       4066649989008106798ull},
  };
  for (const Start& s : starts) {
    SCOPED_TRACE(testing::Message() << "W " << s.params.W << " H " << s.params.H << " Houkou " << s.params.Direction);
    Crowd crowd{};
    const Figure untouched = F(7, 7, 7, 7, 7, 7, 7, 7, 7.0);
    crowd.fill(untouched);
    RandomGenerator rng;
    rng.SeedRandom(1);
    StartCrowd(crowd, s.params, rng);
    for (std::size_t i = 0; i < s.want.size(); ++i) {
      EXPECT_TRUE(SameFigure(crowd[i], s.want[i])) << i << ": " << crowd[i];
    }
    EXPECT_TRUE(SameFigure(crowd[s.want.size()], untouched));
    EXPECT_EQ(rng.S, s.after);
  }
}

TEST(StartCrowd, NoFiguresNoDraws) {
  Crowd crowd{};
  RandomGenerator rng{42};
  StartCrowd(crowd, CrowdParams{640, 480, 0, 0}, rng);
  EXPECT_EQ(rng.S, 42u);
  StepCrowd(crowd, CrowdParams{640, 480, 0, 0}, FrameInput{}, rng);
  EXPECT_EQ(rng.S, 42u);
}

TEST(SortCrowd, ExchangesWholeRecordsAndLeavesTiesAsTheProcedureDoes) {
  struct SortCase {
    std::vector<std::int32_t> ys;
    std::vector<std::int32_t> order;  // starting places, in the order they end
  };
  const SortCase cases[] = {
      {{2, 2, 1}, {2, 1, 0}},       {{1, 2, 3}, {0, 1, 2}}, {{3, 1, 2}, {1, 2, 0}}, {{5, 5, 5, 1, 1}, {3, 4, 2, 0, 1}},
      {{4, 1, 4, 1}, {1, 3, 2, 0}},
  };
  for (const SortCase& c : cases) {
    Crowd crowd{};
    const auto n = static_cast<std::int32_t>(c.ys.size());
    for (std::int32_t i = 0; i < n; ++i) crowd[i] = F(i, c.ys[i], 1, WalkRight, i, EvNone, i, i, i * 0.5);
    SortCrowd(crowd, n);
    std::vector<std::int32_t> order;
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t from = crowd[i].X;
      order.push_back(from);
      EXPECT_TRUE(SameFigure(crowd[i], F(from, c.ys[from], 1, WalkRight, from, EvNone, from, from, from * 0.5)));
    }
    EXPECT_EQ(order, c.order);
  }
}

}  // namespace
}  // namespace nupe

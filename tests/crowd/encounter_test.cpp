// The encounter pass on small hand-made crowds: who meets whom, the events
// and the Step hand-overs, and the draws of the tripping rules.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "crowd/crowd.h"
#include "crowd_test_util.h"
#include "reference.h"

namespace nupe {
namespace {

struct Member {
  std::int32_t x, y, step, state, pose = 0;
};

struct Outcome {
  std::int32_t event, step;
};

struct EncounterCase {
  std::string name;
  std::vector<Member> crowd;
  std::vector<Outcome> want;
  std::vector<Draw> draws = {};
};

Member Walker(std::int32_t x, std::int32_t state, std::int32_t step, std::int32_t y = 100) {
  return {x, y, step, state, 0};
}
Member Down(std::int32_t x, std::int32_t state, std::int32_t pose, std::int32_t y = 100) {
  return {x, y, 2, state, pose};
}

void Check(const EncounterCase& c) {
  SCOPED_TRACE(c.name);
  Crowd crowd{};
  const auto n = static_cast<std::int32_t>(c.crowd.size());
  for (std::int32_t i = 0; i < n; ++i) {
    const Member& m = c.crowd[i];
    crowd[i] = Figure{m.x, m.y, m.step, m.state, m.pose, EvNone, 0, 0, 0.0};
  }
  Crowd plain = crowd;
  std::uint64_t after = 0;
  RandomGenerator rng = GeneratorFor(c.draws, &after);
  RandomGenerator rngPlain = rng;
  ResolveEncounters(crowd, n, rng);
  reference::PlainEncounters(plain, n, rngPlain);
  for (std::int32_t i = 0; i < n; ++i) {
    EXPECT_EQ(crowd[i].Event, c.want[i].event) << "figure " << i;
    EXPECT_EQ(crowd[i].Step, c.want[i].step) << "figure " << i;
    EXPECT_TRUE(SameFigure(crowd[i], plain[i])) << "figure " << i << " differs from the plain pass";
  }
  EXPECT_EQ(rng.S, after) << "the pass made other draws than the listed ones";
}

constexpr std::int32_t R = WalkRight, L = WalkLeft;

TEST(ResolveEncounters, DistancesAndRows) {
  const EncounterCase cases[] = {
      {"3 apart: no meeting", {Walker(100, R, 2), Walker(103, L, 2)}, {{EvNone, 2}, {EvNone, 2}}},
      {"4 apart: a meeting", {Walker(100, R, 2), Walker(104, L, 2)}, {{EvFallBack, 2}, {EvFallBack, 2}}},
      {"15 apart: a meeting", {Walker(100, R, 2), Walker(115, L, 2)}, {{EvFallBack, 2}, {EvFallBack, 2}}},
      {"16 apart: no meeting", {Walker(100, R, 2), Walker(116, L, 2)}, {{EvNone, 2}, {EvNone, 2}}},
      {"5 rows below: a meeting", {Walker(100, R, 2), Walker(110, L, 2, 105)}, {{EvFallBack, 2}, {EvFallBack, 2}}},
      {"5 rows above: a meeting", {Walker(100, R, 2), Walker(110, L, 2, 95)}, {{EvFallBack, 2}, {EvFallBack, 2}}},
      {"6 rows below: none", {Walker(100, R, 2), Walker(110, L, 2, 106)}, {{EvNone, 2}, {EvNone, 2}}},
      {"6 rows above: none", {Walker(100, R, 2), Walker(110, L, 2, 94)}, {{EvNone, 2}, {EvNone, 2}}},
      {"the right one first in the array: still met",
       {Walker(110, L, 2), Walker(100, R, 2)},
       {{EvFallBack, 2}, {EvFallBack, 2}}},
  };
  for (const EncounterCase& c : cases) Check(c);
}

TEST(ResolveEncounters, WalkersMeeting) {
  const EncounterCase cases[] = {
      {"head-on, equal Steps: both fall back, Steps kept",
       {Walker(100, R, 3), Walker(110, L, 3)},
       {{EvFallBack, 3}, {EvFallBack, 3}}},
      {"head-on, Steps 1 apart: both fall back, Steps exchanged",
       {Walker(100, R, 2), Walker(110, L, 3)},
       {{EvFallBack, 3}, {EvFallBack, 2}}},
      {"head-on, B 2 faster: A falls back with B's Step",
       {Walker(100, R, 2), Walker(110, L, 4)},
       {{EvFallBack, 4}, {EvPush, 4}}},
      {"head-on, A 2 faster: B falls back with A's Step",
       {Walker(100, R, 5), Walker(110, L, 3)},
       {{EvPush, 5}, {EvFallBack, 5}}},
      {"back to back meet as well", {Walker(100, L, 1), Walker(110, R, 1)}, {{EvFallBack, 1}, {EvFallBack, 1}}},
      {"catching up from behind (right)", {Walker(100, R, 3), Walker(110, R, 2)}, {{EvPush, 3}, {EvFallForward, 3}}},
      {"equal Steps the same way: nothing", {Walker(100, R, 3), Walker(110, R, 3)}, {{EvNone, 3}, {EvNone, 3}}},
      {"the one behind slower: nothing", {Walker(100, R, 2), Walker(110, R, 3)}, {{EvNone, 2}, {EvNone, 3}}},
      {"catching up from behind (left)", {Walker(100, L, 1), Walker(110, L, 4)}, {{EvFallForward, 4}, {EvPush, 4}}},
      {"left walkers, the left one faster: nothing",
       {Walker(100, L, 4), Walker(110, L, 1)},
       {{EvNone, 4}, {EvNone, 1}}},
  };
  for (const EncounterCase& c : cases) Check(c);
}

TEST(ResolveEncounters, TrippingOverTheFallen) {
  const EncounterCase cases[] = {
      {"Step 1 trips without disturbing",
       {Walker(100, R, 1), Down(110, FallBackRight, 5)},
       {{EvFallForward, 1}, {EvNone, 2}}},
      {"Step 2 trips and disturbs",
       {Walker(100, R, 2), Down(110, FallForwardRight, 9)},
       {{EvFallForward, 2}, {EvDisturb, 2}}},
      {"Step 4: one in five a handspring",
       {Walker(100, R, 4), Down(110, HandspringRight, 5)},
       {{EvHandspring, 4}, {EvDisturb, 2}},
       {Exactly(5, 0)}},
      {"Step 5: else forward",
       {Walker(100, R, 5), Down(98, FallBackLeft, 12)},
       {{EvFallForward, 5}, {EvDisturb, 2}},
       {AtLeast(5, 1)}},
      {"pose 4, still early in the fall: walked through",
       {Walker(100, R, 3), Down(110, FallBackRight, 4)},
       {{EvNone, 3}, {EvNone, 2}}},
      {"the mirror: a left walker trips over one on its left",
       {Down(100, FallForwardRight, 8), Walker(110, L, 4)},
       {{EvDisturb, 2}, {EvHandspring, 4}},
       {Exactly(5, 0)}},
      {"the mirror with Step 1", {Down(100, HandspringLeft, 7), Walker(110, L, 1)}, {{EvNone, 2}, {EvFallForward, 1}}},
      {"a right walker does not trip over one on its left",
       {Down(100, FallBackRight, 8), Walker(110, R, 3)},
       {{EvNone, 2}, {EvNone, 3}}},
  };
  for (const EncounterCase& c : cases) Check(c);
}

TEST(ResolveEncounters, EffectivePositionOfTheLeftFalls) {
  const EncounterCase cases[] = {
      // Measured at X + 12: 90 counts as 102, two from the walker.
      {"FallBackLeft 10 right of X is too close",
       {Walker(100, R, 3), Down(90, FallBackLeft, 6)},
       {{EvNone, 3}, {EvNone, 2}}},
      {"FallBackLeft measured at X + 12",
       {Walker(100, R, 3), Down(92, FallBackLeft, 6)},
       {{EvFallForward, 3}, {EvDisturb, 2}}},
      {"FallForwardLeft measured at X + 12",
       {Walker(100, R, 3), Down(103, FallForwardLeft, 6)},
       {{EvFallForward, 3}, {EvDisturb, 2}}},
      {"FallForwardLeft 16 away at X + 12",
       {Walker(100, R, 3), Down(104, FallForwardLeft, 6)},
       {{EvNone, 3}, {EvNone, 2}}},
      {"HandspringLeft measured at its X",
       {Walker(100, R, 3), Down(92, HandspringLeft, 6)},
       {{EvNone, 3}, {EvNone, 2}}},
      {"HandspringLeft at 104",
       {Walker(100, R, 3), Down(104, HandspringLeft, 6)},
       {{EvFallForward, 3}, {EvDisturb, 2}}},
      {"the shift on the left figure too",
       {Down(80, FallBackLeft, 6), Walker(100, L, 3)},
       {{EvDisturb, 2}, {EvFallForward, 3}}},
  };
  for (const EncounterCase& c : cases) Check(c);
}

TEST(ResolveEncounters, KnockingOverTheStanding) {
  const EncounterCase cases[] = {
      {"from behind", {Walker(100, R, 4), Walker(110, StandRight, 1)}, {{EvPush, 4}, {EvFallForward, 4}}},
      {"in front", {Walker(100, R, 2), Walker(110, StandLeft, 5)}, {{EvPush, 2}, {EvFallBack, 2}}},
      {"a left walker hits a stander facing it",
       {Walker(100, StandRight, 1), Walker(110, L, 3)},
       {{EvFallBack, 3}, {EvPush, 3}}},
      {"a left walker hits a stander from behind",
       {Walker(100, StandLeft, 1), Walker(110, L, 5)},
       {{EvFallForward, 5}, {EvPush, 5}}},
      {"a stander on the right of a left walker: nothing",
       {Walker(100, L, 3), Walker(110, StandLeft, 1)},
       {{EvNone, 3}, {EvNone, 1}}},
      {"two standers: nothing", {Walker(100, StandRight, 1), Walker(110, StandLeft, 1)}, {{EvNone, 1}, {EvNone, 1}}},
  };
  for (const EncounterCase& c : cases) Check(c);
}

TEST(ResolveEncounters, FirstMeetingInPassOrderWins) {
  const EncounterCase cases[] = {
      {"A meets the first B in array order",
       {Walker(100, R, 2), Walker(108, L, 2), Walker(110, L, 4)},
       {{EvFallBack, 2}, {EvFallBack, 2}, {EvNone, 4}}},
      {"with the array in another order A meets the other",
       {Walker(110, L, 4), Walker(100, R, 2), Walker(108, L, 2)},
       {{EvPush, 4}, {EvFallBack, 4}, {EvNone, 2}}},
      {"one tripped without disturbing the fallen, who still meets another",
       {Walker(100, R, 1), Down(108, FallBackRight, 6), Walker(116, L, 3)},
       {{EvFallForward, 1}, {EvDisturb, 2}, {EvFallForward, 3}}},
      {"an event given earlier in the pass ends a figure's meetings",
       {Walker(100, R, 2), Walker(110, StandRight, 1), Walker(114, L, 3)},
       {{EvPush, 2}, {EvFallForward, 2}, {EvNone, 3}}},
  };
  for (const EncounterCase& c : cases) Check(c);
}

// A Step handed over in a meeting is the one the same frame's update uses.
TEST(ResolveEncounters, HandedOverStepMovesTheFigureInTheSameFrame) {
  const CrowdParams params{640, 480, 0, 2};
  Crowd crowd{};
  crowd[0] = Figure{100, 100, 5, WalkRight, 0, EvNone, 0, 0, 0.0};
  crowd[1] = Figure{110, 100, 1, WalkLeft, 0, EvNone, 0, 0, 0.0};
  RandomGenerator rng{2024};
  StepCrowd(crowd, params, FrameInput{}, rng);
  // The slow one falls back with Step 5: the slide is (5 * 19.7) * 0.05 = 4.925.
  EXPECT_EQ(crowd[1].State, FallBackLeft);
  EXPECT_EQ(crowd[1].Step, 5);
  EXPECT_EQ(crowd[1].X, 110 - 12 + 4);
  EXPECT_EQ(crowd[0].X, 105);
  EXPECT_EQ(crowd[0].Pose, 16);  // pushing and fast, walk pose 1
}

}  // namespace
}  // namespace nupe

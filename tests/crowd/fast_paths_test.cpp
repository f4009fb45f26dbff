// The encounter pass and the sort skip work the plain forms do; on every crowd
// they must leave exactly what the plain forms leave, generator included.
#include <gtest/gtest.h>

#include <cstdint>

#include "crowd/crowd.h"
#include "crowd_test_util.h"
#include "reference.h"

namespace nupe {
namespace {

// A crowd of any shape: dense or sparse, ties in Y, every state and pose.
Crowd RandomCrowd(RandomGenerator& g, std::int32_t count, std::int32_t w, std::int32_t h, bool someEvents) {
  Crowd crowd{};
  for (std::int32_t i = 0; i < count; ++i) {
    Figure& f = crowd[i];
    f.X = g.Random(w + 60) - 40;
    f.Y = g.Random(h) - 16;
    f.Step = g.Random(5) + 1;
    f.State = g.Random(10) + 1;
    f.Pose = g.Random(20);
    f.Event = someEvents && g.Random(8) == 0 ? g.Random(7) + 1 : EvNone;
    f.Snore = g.Random(3) == 0 ? g.Random(110) : 0;
    f.ReactTime = g.Random(3) == 0 ? g.Random(22) : 0;
    f.Phase = g.Random(200) * 0.1;
  }
  return crowd;
}

void ExpectSameCrowd(const Crowd& got, const Crowd& want, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) {
    ASSERT_TRUE(SameFigure(got[i], want[i])) << "record " << i << ": " << got[i] << " vs " << want[i];
  }
}

struct Shape {
  std::int32_t w, h;
};
constexpr Shape kShapes[] = {{20, 1}, {40, 6}, {60, 12}, {200, 30}, {640, 480}, {1920, 1080}};

TEST(FastPaths, EncountersMatchThePlainPassOnRandomCrowds) {
  RandomGenerator g{12345};
  for (int round = 0; round < 600; ++round) {
    const Shape s = kShapes[round % std::size(kShapes)];
    const std::int32_t count = round % 7 == 0 ? g.Random(4) : g.Random(kCrowdSize + 1);
    Crowd crowd = RandomCrowd(g, count, s.w, s.h, round % 3 == 0);
    if (round % 2 == 0) reference::ExchangeSort(crowd, count);  // the usual order after a frame
    Crowd want = crowd;
    RandomGenerator rngGot{g.S ^ 0x5555}, rngWant{g.S ^ 0x5555};
    ResolveEncounters(crowd, count, rngGot);
    reference::PlainEncounters(want, count, rngWant);
    SCOPED_TRACE(testing::Message() << "round " << round << " count " << count);
    ExpectSameCrowd(crowd, want, count);
    ASSERT_EQ(rngGot.S, rngWant.S);
  }
}

TEST(FastPaths, SortMatchesTheExchangeProcedure) {
  RandomGenerator g{777};
  for (int round = 0; round < 600; ++round) {
    const Shape s = kShapes[round % std::size(kShapes)];
    const std::int32_t count = round % 7 == 0 ? g.Random(4) : g.Random(kCrowdSize + 1);
    Crowd crowd = RandomCrowd(g, count, s.w, s.h, false);
    if (round % 2 == 0) {
      // Nearly sorted, as a frame leaves it: a few records moved elsewhere.
      reference::ExchangeSort(crowd, count);
      for (int k = g.Random(4); k > 0 && count > 0; --k) crowd[g.Random(count)].Y = g.Random(s.h) - 16;
    }
    Crowd want = crowd;
    SortCrowd(crowd, count);
    reference::ExchangeSort(want, count);
    SCOPED_TRACE(testing::Message() << "round " << round << " count " << count);
    ExpectSameCrowd(crowd, want, count);
  }
}

// Whole runs on crowded little screens, where meetings and ties are everywhere.
TEST(FastPaths, CrowdStepMatchesThePlainStepFrameByFrame) {
  struct Run {
    CrowdParams params;
    std::uint32_t seed;
  };
  const Run runs[] = {{{64, 24, 0, 500}, 1}, {{200, 40, 0, 300}, 2}, {{120, 8, 1, 500}, 3}, {{640, 480, 2, 500}, 4}};
  for (const Run& run : runs) {
    Crowd crowd{}, want{};
    RandomGenerator rng, rngWant;
    rng.SeedRandom(run.seed);
    rngWant.SeedRandom(run.seed);
    StartCrowd(crowd, run.params, rng);
    StartCrowd(want, run.params, rngWant);
    const std::int32_t n = run.params.Count;
    for (int frame = 1; frame <= 150; ++frame) {
      const FrameInput input{frame % 50 < 3 ? 40 : 0, frame % 97 < 5, frame % 89 < 5};
      StepCrowd(crowd, run.params, input, rng);
      for (std::int32_t i = 0; i < n; ++i) want[i].Event = EvNone;
      reference::PlainEncounters(want, n, rngWant);
      for (std::int32_t i = 0; i < n; ++i) {
        UpdateFigure(want[i], input.Quake, input.FallButton, input.RiseButton, run.params, rngWant);
      }
      reference::ExchangeSort(want, n);
      SCOPED_TRACE(testing::Message() << "seed " << run.seed << " frame " << frame);
      ExpectSameCrowd(crowd, want, n);
      ASSERT_EQ(rng.S, rngWant.S);
    }
  }
}

}  // namespace
}  // namespace nupe

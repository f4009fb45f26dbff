// One crowd step at 500 figures on 1920 x 1080, against the floor of reading
// every record once. The crowd has run a few hundred frames first, so walkers,
// standers, falls, lying figures and handsprings are all in it.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "crowd/crowd.h"

namespace nupe {
namespace {

constexpr CrowdParams kParams{1920, 1080, 0, kCrowdSize};

struct Warm {
  Crowd crowd{};
  RandomGenerator rng;
  Warm() {
    rng.SeedRandom(20240601);
    StartCrowd(crowd, kParams, rng);
    for (int frame = 0; frame < 400; ++frame) {
      // A few frames of earthquake so that plenty of figures are down.
      StepCrowd(crowd, kParams, FrameInput{frame % 100 < 4 ? 30 : 0, false, false}, rng);
    }
  }
};

void BM_ReadEveryRecord(benchmark::State& state) {
  Warm warm;
  for (auto _ : state) {
    std::int64_t sum = 0;
    for (const Figure& f : warm.crowd) {
      sum += f.X + f.Y + f.Step + f.State + f.Pose + f.Event + f.Snore + f.ReactTime;
      sum += static_cast<std::int64_t>(f.Phase);
    }
    benchmark::DoNotOptimize(sum);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReadEveryRecord);

void BM_CrowdStep(benchmark::State& state) {
  Warm warm;
  std::int64_t glyphs = 0;
  for (auto _ : state) {
    StepCrowd(warm.crowd, kParams, FrameInput{}, warm.rng, [&glyphs](const Figure& f) { glyphs += f.Snore > 0; });
    benchmark::ClobberMemory();
  }
  benchmark::DoNotOptimize(glyphs);
}
BENCHMARK(BM_CrowdStep);

// Every frame a quake: more draws, more falls, more meetings.
void BM_CrowdStepQuake(benchmark::State& state) {
  Warm warm;
  for (auto _ : state) {
    StepCrowd(warm.crowd, kParams, FrameInput{20, false, false}, warm.rng);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CrowdStepQuake);

// The same step, its three parts timed apart (per step, in nanoseconds).
void BM_CrowdStepParts(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Warm warm;
  Clock::duration encounters{}, updates{}, sort{};
  for (auto _ : state) {
    for (std::int32_t i = 0; i < kParams.Count; ++i) warm.crowd[i].Event = EvNone;
    const auto t0 = Clock::now();
    ResolveEncounters(warm.crowd, kParams.Count, warm.rng);
    const auto t1 = Clock::now();
    for (std::int32_t i = 0; i < kParams.Count; ++i) {
      UpdateFigure(warm.crowd[i], 0, false, false, kParams, warm.rng);
    }
    const auto t2 = Clock::now();
    SortCrowd(warm.crowd, kParams.Count);
    const auto t3 = Clock::now();
    encounters += t1 - t0;
    updates += t2 - t1;
    sort += t3 - t2;
  }
  const auto per = [&](Clock::duration d) {
    return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(state.iterations());
  };
  state.counters["encounters_ns"] = per(encounters);
  state.counters["updates_ns"] = per(updates);
  state.counters["sort_ns"] = per(sort);
}
BENCHMARK(BM_CrowdStepParts);

}  // namespace
}  // namespace nupe

BENCHMARK_MAIN();

// crowd-trace's input file over arbitrary contents, and the crowd driven by
// whatever mouse input it accepts: every accepted frame steps a small crowd,
// whose records must stay within their ranges whatever the quake.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "crowd/crowd.h"
#include "tests/fuzz/fuzz_support.h"
#include "trace_input.h"

namespace {

using namespace nupe;
using fuzz::Require;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = fuzz::PrivateHivePath() + ".input";
  fuzz::WriteFile(path, data, size);
  trace::TraceInput input;
  if (input.Load(path, 64)) return 0;
  std::size_t line = 0;
  for (std::size_t i = 0; i < size; ++i) {
    line = data[i] == '\n' ? 0 : line + 1;
    Require(line <= trace::kMaxInputLine, "an over-long line was accepted");
  }

  Crowd crowd{};
  const CrowdParams params{320, 200, static_cast<std::int32_t>(size % 3), 24};
  RandomGenerator rng;
  rng.SeedRandom(static_cast<std::uint32_t>(size));
  StartCrowd(crowd, params, rng);
  for (std::int64_t f = 1; f <= 64; ++f) {
    const trace::MouseFrame mouse = input.Frame(f);
    const FrameInput frame{std::abs(mouse.Dx) + std::abs(mouse.Dy), mouse.Left, mouse.Right};
    Require(frame.Quake >= 0, "a quake below zero");
    StepCrowd(crowd, params, frame, rng);
    for (std::int32_t i = 0; i < params.Count; ++i) {
      const Figure& fig = crowd[i];
      Require(fig.State >= WalkRight && fig.State <= HandspringLeft, "a state out of range");
      Require(fig.Pose >= 0 && fig.Pose <= 19, "a pose out of range");
      Require(fig.Step >= 1 && fig.Step <= 5, "a step out of range");
      Require(fig.Snore >= 0 && fig.Snore < 110, "a snore timer out of range");
      Require(fig.Phase >= 0.0 && fig.Phase < 21.0, "a phase out of range");
    }
  }
  return 0;
}

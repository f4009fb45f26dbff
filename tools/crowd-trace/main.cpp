// crowd-trace: replays the crowd without a display, from the settings in the
// hive ($NUPE_REGISTRY picks the file), a seed and the mouse input of every
// frame, and prints every live figure after the start and after every frame.
// It never ends early: a replay, not the saver.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "crowd/crowd.h"
#include "platform/exception.h"
#include "settings/settings.h"
#include "trace_input.h"
#include "trace_options.h"
#include "trace_writer.h"

namespace nupe::trace {
namespace {

constexpr int kExitHiveError = 1;
constexpr int kExitUsage = 2;

int UsageError(const std::string& what) {
  std::fprintf(stderr, "crowd-trace: %s; %s\n", what.c_str(), kUsage);
  return kExitUsage;
}

void WriteCrowd(TraceWriter& out, std::int64_t frame, const Crowd& crowd, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) out.FigureLine(frame, i, crowd[i]);
}

int Run(int argc, char** argv) {
  TraceOptions options;
  if (auto error = ParseTraceOptions(argc - 1, argv + 1, options)) return UsageError(*error);
  TraceInput input;
  if (options.InputPath) {
    if (auto error = input.Load(*options.InputPath)) return UsageError(*error);
  }

  DisplayMode mode;
  Settings settings;
  try {
    settings = LoadSaverSettings(options.ScreenWidth, options.ScreenHeight, mode);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kExitHiveError;
  }

  TraceWriter out(stdout);
  out.SettingsLine(settings, mode);

  const CrowdParams params{mode.W, mode.H, settings.Houkou, FigureCountInRange(settings.Count)};
  static Crowd crowd{};
  RandomGenerator rng;
  rng.SeedRandom(options.Seed);
  StartCrowd(crowd, params, rng);
  WriteCrowd(out, 0, crowd, params.Count);

  for (std::int64_t frame = 1; frame <= options.Frames; ++frame) {
    const MouseFrame mouse = input.Frame(frame);
    const FrameInput frameInput{std::abs(mouse.Dx) + std::abs(mouse.Dy), mouse.Left && settings.Korobu,
                                mouse.Right && settings.Korobu};
    StepCrowd(crowd, params, frameInput, rng);
    WriteCrowd(out, frame, crowd, params.Count);
  }
  if (!out.Flush()) {
    std::fprintf(stderr, "crowd-trace: cannot write the trace\n");
    return kExitHiveError;
  }
  return 0;
}

}  // namespace
}  // namespace nupe::trace

int main(int argc, char** argv) { return nupe::trace::Run(argc, argv); }

// crowd-trace: replays the crowd without a display, from the settings in the
// hive ($NUPE_REGISTRY picks the file), a seed and the mouse input of every
// frame, and prints every live figure after the start and after every frame.
// It never ends early: a replay, not the saver. With --png it also draws the
// frames as the saver does (the input's dx dy shaking the picture) and writes
// the back buffer of the frames asked for. With --monitors every further
// monitor has a crowd of its own, drawn from the one generator after the
// primary's, its lines marked with its number.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "crowd/crowd.h"
#include "display/figure_scale.h"
#include "platform/console.h"
#include "platform/exception.h"
#include "saver/frame.h"
#include "settings/settings.h"
#include "trace_input.h"
#include "trace_options.h"
#include "trace_pictures.h"
#include "trace_writer.h"

namespace nupe::trace {
namespace {

constexpr int kExitHiveError = 1;  // the settings, or anything else at run time
constexpr int kExitUsage = 2;

int UsageError(const std::string& what) {
  std::fprintf(stderr, "crowd-trace: %s; %s\n", what.c_str(), kUsage);
  return kExitUsage;
}

// Every monitor's crowd, the primary's first.
void WriteCrowds(TraceWriter& out, std::int64_t frame, const SaverState& state) {
  const std::int32_t count = state.Params().Count;
  for (std::int32_t i = 0; i < count; ++i) out.FigureLine(frame, i, state.Figures[i]);
  for (std::size_t k = 0; k < state.Others.size(); ++k)
    for (std::int32_t i = 0; i < count; ++i) out.FigureLine(frame, i, state.Others[k].Figures[i], k + 1);
}

int Run(int argc, char** argv) {
  SetBinaryStandardOutput();  // the same bytes on every system
  TraceOptions options;
  if (auto error = ParseTraceOptions(argc - 1, argv + 1, options)) return UsageError(*error);
  TraceInput input;
  if (options.InputPath) {
    if (auto error = input.Load(*options.InputPath, options.Frames)) return UsageError(*error);
  }

  DisplayMode mode;
  Settings settings;
  try {
    settings = LoadSaverSettings(options.ScreenWidth, options.ScreenHeight, mode);
  } catch (const Exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return kExitHiveError;
  }

  const bool drawing = !options.Pictures.empty();
  if (drawing) {
    // The settings may ask for a display mode of their own.
    if (auto error = PictureSizeError(mode.W, mode.H, "the settings' display mode")) return UsageError(*error);
  }

  TraceWriter out(stdout);
  out.SettingsLine(settings, mode);
  for (std::size_t k = 1; k < options.Monitors.size(); ++k) {
    const TraceMonitor& m = options.Monitors[k];
    out.MonitorLine(k, m.X, m.Y, m.Width, m.Height);
  }

  static SaverState state;
  state.Options = settings;
  state.Mode = mode;
  state.Scale = FitFigureScale(options.Scale, mode.W, mode.H);
  const CrowdParams params = state.Params();
  state.Rng.SeedRandom(options.Seed);
  StartCrowd(state.Figures, params, state.Rng);
  std::vector<MonitorDisplay> others = OtherMonitors(options);
  StartOtherCrowds(state, others);
  WriteCrowds(out, 0, state);

  if (drawing) {
    if (auto error = SetUpPictures(state, options, others)) {
      std::fprintf(stderr, "crowd-trace: %s\n", error->c_str());
      return kExitHiveError;
    }
  }
  int status = 0;
  for (std::int64_t frame = 1; frame <= options.Frames; ++frame) {
    const MouseFrame mouse = input.Frame(frame);
    const MouseShake shake = ShakeOf(Point{mouse.Dx, mouse.Dy}, Point{0, 0});
    const FrameInput frameInput{shake.Quake, mouse.Left && settings.Topple, mouse.Right && settings.Topple};
    if (drawing) {
      ComposeAllFrames(state, shake, frameInput);
      for (const auto& [wanted, file] : options.Pictures) {
        if (wanted != frame) continue;
        for (std::size_t k = 0; k <= state.Others.size(); ++k) {
          const MonitorCrowd& crowd = k == 0 ? static_cast<const MonitorCrowd&>(state) : state.Others[k - 1];
          if (auto error = WriteBackBuffer(crowd, MonitorPicturePath(file, k))) {
            std::fprintf(stderr, "crowd-trace: %s\n", error->c_str());
            status = kExitHiveError;
          }
        }
      }
    } else {
      StepCrowd(state.Figures, params, frameInput, state.Rng);
      for (MonitorCrowd& crowd : state.Others) StepCrowd(crowd.Figures, crowd.Params(settings), frameInput, state.Rng);
    }
    WriteCrowds(out, frame, state);
  }
  if (drawing) ReleasePictures(state);
  if (!out.Flush()) {
    std::fprintf(stderr, "crowd-trace: cannot write the trace\n");
    return kExitHiveError;
  }
  return status;
}

}  // namespace
}  // namespace nupe::trace

// Whatever goes wrong ends with one line and exit code 1, never an abort.
int main(int argc, char** argv) {
  try {
    return nupe::trace::Run(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("crowd-trace: out of memory\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "crowd-trace: %s\n", e.what());
  } catch (...) {
    std::fputs("crowd-trace: an unexpected error\n", stderr);
  }
  return nupe::trace::kExitHiveError;
}

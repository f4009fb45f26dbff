#pragma once
// The saver window's fields that the frame routine reads and writes, and the
// display set-up and release as the saver makes them.
#include <cstdint>
#include <vector>

#include "crowd/crowd.h"
#include "crowd/figure.h"
#include "crowd/random.h"
#include "display/display_setup.h"
#include "display/display_surfaces.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "saver/drawing.h"
#include "saver/frame_history.h"
#include "settings/settings.h"

namespace nupe {

// Movement, keys and clicks end the saver only once FrameCount is past 10.
constexpr std::int32_t kFirstEndingFrame = 11;
// FrameCount counts the frames up to 50, then stays at 100.
constexpr std::int32_t kLastCountedFrame = 50;
constexpr std::int32_t kSteadyFrameCount = 100;

// One monitor's crowd: its display mode, figures, surfaces and frame history.
struct MonitorCrowd {
  DisplayMode Mode;  // W, H, Depth of the display mode in use
  // The figures' scale N (figure_scale.h): the crowd lives on a screen of
  // W / N × H / N and is drawn N times larger; the columns and rows left
  // over at the right and bottom show only the background.
  std::int32_t Scale = 1;
  Crowd Figures{};  // the first Options.Count are live
  DisplaySurfaces Display;
  FrameHistory Frames;  // what the primary surface's two buffers hold

  CrowdParams Params(const Settings& options) const;
  DrawTarget Target() const;
};

// The primary monitor's crowd is the state's own; every further monitor has
// one in Others, of its own size, under the same settings, drawn from the
// same generator: each start and each frame draws for the primary first,
// then for Others in their order.
struct SaverState : MonitorCrowd {
  Settings Options;  // as LoadSaverSettings read them (colours made key-safe)
  RandomGenerator Rng;
  std::int32_t FrameCount = 0;  // 0..50, then 100
  bool Active = false;          // every display is set up and frames may be drawn
  // Where set (a steady time in ms, platform/clock.h), the pauses before the
  // first drawn frame end that long after it, one after another: the set-up
  // made since then is waited out in them instead of before them.
  std::uint64_t PausesFrom = 0;
  Point MousePin;
  Point MouseNow;
  std::vector<MonitorCrowd> Others;

  CrowdParams Params() const { return MonitorCrowd::Params(Options); }
};

// The crowds of the further monitors, one for each size given (at the scale
// their services ask for), each started
// (StartCrowd) after the ones before it from the state's generator, with the
// primary's Depth. Call after the primary's crowd has started.
void StartOtherCrowds(SaverState& state, const std::vector<MonitorDisplay>& monitors);

// SetUpDisplay for this state's mode, settings and surfaces, then for each
// further monitor's with its services (`others`, one for each of Others, at
// the primary's Depth). The buffers it makes hold nothing a frame can build
// on, so the frame histories start empty. Active is set when every display
// is set up; the first failure shows its box and sets up nothing more.
void SetUpSaverDisplay(SaverState& state, const DisplayServices& services,
                       const std::vector<MonitorDisplay>& others = {});

// ReleaseDisplay of every monitor's surfaces, the primary's first; the
// histories go with them.
void ReleaseSaverDisplay(SaverState& state);

}  // namespace nupe

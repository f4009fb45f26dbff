#pragma once
// The saver window's fields that the frame routine reads and writes, and the
// display set-up and release as the saver makes them.
#include <cstdint>

#include "crowd/crowd.h"
#include "crowd/figure.h"
#include "crowd/random.h"
#include "display/display_setup.h"
#include "display/display_surfaces.h"
#include "platform/gdi.h"
#include "saver/drawing.h"
#include "saver/frame_history.h"
#include "settings/settings.h"

namespace nupe {

// Movement, keys and clicks end the saver only once FrameCount is past 10.
constexpr std::int32_t kFirstEndingFrame = 11;

struct SaverState {
  Settings Options;          // as LoadSaverSettings read them (colours made key-safe)
  DisplayMode Mode;          // W, H, Depth of the display mode in use
  Crowd Figures{};           // the first Options.Count are live
  RandomGenerator Rng;
  std::int32_t FrameCount = 0;  // 0..50, then 100
  bool Active = false;          // the display is set up and frames may be drawn
  POINT MousePin;
  POINT MouseNow;
  DisplaySurfaces Display;
  FrameHistory Frames;  // what the primary's two buffers hold

  CrowdParams Params() const;
  DrawTarget Target() const;
};

// SetUpDisplay for this state's mode, settings and surfaces. The buffers it
// makes hold nothing a frame can build on, so the frame history starts empty.
void SetUpSaverDisplay(SaverState& state, HWND window, const DisplayServices& services);

// ReleaseDisplay of this state's surfaces; the history goes with them.
void ReleaseSaverDisplay(SaverState& state);

}  // namespace nupe

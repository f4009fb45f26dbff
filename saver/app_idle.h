#pragma once
// The saver's frame routine: one call composes and shows at most one frame.
// It reads the mouse against its pinned position (ending the saver, or
// shaking the picture), reads the buttons, lays down the background and the
// desktop copy, runs the crowd with its snore glyphs, draws the figures,
// flips, pauses for the speed setting and lets the application handle its
// messages.
#include <cstdint>

#include "crowd/crowd.h"
#include "platform/app.h"
#include "platform/geometry.h"
#include "saver/saver_state.h"

namespace nupe {

// What the frame routine asks of the application and the input devices. The
// saver window answers with the real ones; tests script them.
class FrameHost {
 public:
  virtual void DetachIdle() = 0;  // the application's idle handler ← none
  virtual void AttachIdle() = 0;  // ← the frame routine of this window
  // The pointer and both buttons, read once a frame.
  virtual PointerState ReadPointer() = 0;
  virtual void SetCursorPos(std::int32_t x, std::int32_t y) = 0;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
  virtual void ProcessMessages() = 0;
  virtual void Terminate() = 0;

 protected:
  ~FrameHost() = default;
};

// One frame's mouse movement since the pin.
struct MouseShake {
  std::int32_t ShakeX = 0;  // dx / 2, toward zero
  std::int32_t ShakeY = 0;
  std::int32_t Quake = 0;   // |dx| + |dy|
};
MouseShake ShakeOf(Point now, Point pin);

// The back buffer's picture of one frame: background, the desktop copy
// shifted by the shake, the crowd step with each figure's snore glyph, the
// figures in sorted order. False when a copy failed (the frame is still
// finished). Shared by the saver and the replay tool, so both draw the same.
bool ComposeFrame(SaverState& state, const MouseShake& shake, const FrameInput& input);

// The same for one monitor's crowd, under `options`, drawing from `rng`.
bool ComposeMonitorFrame(const Settings& options, MonitorCrowd& crowd, RandomGenerator& rng,
                         const MouseShake& shake, const FrameInput& input);

// Every monitor's frame under the same input: the primary's, then each of
// Others in order, all from the state's generator. False when a copy failed
// on any of them (every frame is still finished).
bool ComposeAllFrames(SaverState& state, const MouseShake& shake, const FrameInput& input);

// Shows the back buffer: Flip, retried while the surface is still drawing;
// a lost surface is restored, and a successful restore ends the saver, as
// does any other failure.
void PresentFrame(SaverState& state, FrameHost& host);
void PresentMonitorFrame(MonitorCrowd& crowd, FrameHost& host);

// Every monitor's back buffer, the primary's first.
void PresentAllFrames(SaverState& state, FrameHost& host);

// The application's idle event.
void AppIdle(SaverState& state, FrameHost& host, bool& Done);

}  // namespace nupe

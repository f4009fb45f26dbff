#pragma once
// The saver's frame routine: one call composes and shows at most one frame.
// It reads the mouse against its pinned position (ending the saver, or
// shaking the picture), reads the buttons, lays down the background and the
// desktop copy, runs the crowd with its snore glyphs, draws the figures,
// presents them, pauses for the speed setting (the input that comes
// meanwhile is handled) and counts the frame.
#include <cstdint>

#include "crowd/crowd.h"
#include "platform/geometry.h"
#include "platform/input.h"
#include "saver/saver_state.h"

namespace nupe {

// What the frame routine asks of the run and the input devices. The saver
// window answers with the real ones, a hosted run with a pointer that never
// moves; tests script them.
class FrameHost {
 public:
  // The pointer and both buttons, read once a frame; false when they cannot
  // be read (the pointer has not moved, then).
  virtual bool ReadPointer(PointerState& pointer) = 0;
  virtual void MovePointer(Point at) = 0;
  // The pause after a frame: waits `milliseconds`, handling the input that
  // comes meanwhile (which may end the run).
  virtual void Pause(std::uint32_t milliseconds) = 0;
  // Asks the run to end; it ends when the frame is over.
  virtual void End() = 0;

 protected:
  ~FrameHost() = default;
};

// One frame's mouse movement since the pin.
struct MouseShake {
  std::int32_t ShakeX = 0;  // dx / 2, toward zero
  std::int32_t ShakeY = 0;
  std::int32_t Quake = 0;  // |dx| + |dy|
};
MouseShake ShakeOf(Point now, Point pin);

// The shake as a crowd drawn `scale` times larger feels it: in the pixels of
// its own screen, each part divided by the scale toward zero.
MouseShake CrowdShake(const MouseShake& shake, std::int32_t scale);

// The back buffer's picture of one frame: background, the desktop copy
// shifted by the shake, the crowd step with each figure's snore glyph, the
// figures in sorted order. False when a copy failed (the frame is still
// finished). Shared by the saver and the replay tool, so both draw the same.
bool ComposeFrame(SaverState& state, const MouseShake& shake, const FrameInput& input);

// The same for one monitor's crowd, under `options`, drawing from `rng`.
bool ComposeMonitorFrame(const Settings& options, MonitorCrowd& crowd, RandomGenerator& rng, const MouseShake& shake,
                         const FrameInput& input);

// Every monitor's frame under the same input: the primary's, then each of
// Others in order, all from the state's generator. False when a copy failed
// on any of them (every frame is still finished).
bool ComposeAllFrames(SaverState& state, const MouseShake& shake, const FrameInput& input);

// Shows the back buffer; a lost display is restored, and a successful
// restore ends the saver, as does any other failure.
void PresentFrame(SaverState& state, FrameHost& host);
void PresentMonitorFrame(MonitorCrowd& crowd, FrameHost& host);

// Every monitor's back buffer, the primary's first.
void PresentAllFrames(SaverState& state, FrameHost& host);

// One turn's frame: at most one frame composed and shown, the pause, the
// count.
void RunFrame(SaverState& state, FrameHost& host);

}  // namespace nupe

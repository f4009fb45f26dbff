#pragma once
// The system's screen for the saver: its monitors, the desktop's picture, a
// display on each monitor and the saver's input. One backend serves a run;
// OpenVideo picks it.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/display.h"
#include "platform/input.h"
#include "platform/monitors.h"

namespace nupe {

struct DisplayOptions {
  // Presents wait for the monitor's refresh, as a flip at vsync does (only
  // the primary monitor's: the others are paced by it). Off for benchmarks
  // and tests that present many frames.
  bool Paced = true;
  // The modes the display lists instead of the system's (tests: Xvfb lists
  // only its own size).
  std::optional<std::vector<DisplaySetting>> Modes;
};

class Video {
 public:
  virtual ~Video() = default;

  // The monitors, the primary first (SettleMonitors' rules); never empty.
  virtual std::vector<Monitor> Monitors() = 0;
  // Bits per pixel of the desktop as a mode counts them (32 for 24-bit
  // pixels in 4 bytes, 16, or 15 for 5-5-5).
  virtual std::int32_t DesktopDepth() = 0;
  // The primary monitor's modes in the system's order, refresh-rate
  // variants included.
  virtual std::vector<DisplaySetting> Modes() = 0;

  // The whole desktop's picture as it is now, in the desktop's own format
  // (16 bits for 16-bit screens, 15 for 5-5-5 ones, 32 otherwise). Take it
  // before a display is entered: afterwards it would show the saver itself.
  // False when it cannot be read.
  virtual bool CaptureDesktop(TBitmap& picture) = 0;

  // A display on `monitor`, not yet taken (Display::Enter takes it). Null
  // when the system offers none there.
  virtual std::unique_ptr<Display> OpenDisplay(const Monitor& monitor, const DisplayOptions& options = {}) = 0;

  // The saver's input. While it lives, the pointer is hidden over the
  // saver's displays, keyboard text input is off and the system's own
  // screen saver is held off (its request to start is swallowed); the
  // primary display, once entered, takes the keyboard and the pointer.
  virtual std::unique_ptr<Input> OpenSaverInput() = 0;
};

// Which of a Linux desktop's backends a run takes.
enum class VideoBackend : std::uint8_t {
  Automatic,  // Wayland where WAYLAND_DISPLAY is set, else X11
  X11,
  Wayland,
};

// The screen of the system's display: on Windows the desktop; on Linux the
// backend `backend` names, or with Automatic the Wayland display when
// WAYLAND_DISPLAY is set (the X11 one when that cannot be reached and
// DISPLAY is set too) and the X11 display when only DISPLAY is. Null, with
// one sentence for the user in `error`, when there is none.
std::unique_ptr<Video> OpenVideo(std::string* error, VideoBackend backend = VideoBackend::Automatic);

}  // namespace nupe

#pragma once
// The window a screen-saver manager gives a hosted run (nupe --root,
// --window-id), and a display inside it. The manager owns the
// window, its input and its end: the run only draws, at the window's size,
// and watches the window to follow a new size and to end when it goes.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/bitmap.h"
#include "platform/display.h"
#include "platform/monitors.h"
#include "platform/window_handle.h"

namespace nupe {

// Connects to the X display for a hosted run (X11 only: Wayland has no
// host windows). False, with one sentence for the user in `error`, when
// there is none. From then on a lost X server ends the process as in every
// mode: one line on stderr ("nupe lost its X11 display :0 and ends."), exit
// code 0.
bool OpenHostedDisplay(std::string* error);

// The root window of the display's default screen; 0 without a display.
WindowId RootWindowHandle();

// The largest picture a hosted crowd is drawn at, whatever the screen.
inline constexpr std::int32_t kLargestHostedPicture = 8192;

struct HostedWindowInfo {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  // Bits per pixel of the frames drawn for it, as Windows counts a screen's
  // (32 for 24- and 32-bit pixels, 16, or 15 for 5-5-5); 0 when its pixels
  // are of a kind frames cannot be shown in (colour tables, 8 bits or less)
  // or it has none (InputOnly).
  std::int32_t Depth = 0;
  std::int32_t ScreenDepth = 0;  // the window's depth as the X server counts it
  bool IsInputOnly = false;      // an input-only window: it has no pixels at all
  // The size of the crowd's picture in it: the window's own, but no wider or
  // taller than the window's screen (all of the window that can be seen at
  // once) and than kLargestHostedPicture; a larger window shows it 1:1 in
  // its top-left corner, black beside it.
  std::int32_t PictureWidth = 0;
  std::int32_t PictureHeight = 0;
};

// False when `window` names no window (any more).
bool GetHostedWindowInfo(WindowId window, HostedWindowInfo& info);

// The monitor the window's centre lies on (the nearest one for a window off
// every monitor), with its physical size where the screen reports it. False
// when `window` names no window.
bool GetHostedWindowMonitor(WindowId window, Monitor& monitor);

// The picture of the desktop that the manager saved on the window before it
// covered the desktop (XScreenSaver's _SCREENSAVER_SCREENSHOT pixmap): the
// part of it under the window when it shows more than the window, else all
// of it. False when there is none.
bool GetSavedDesktopPicture(WindowId window, TBitmap& picture);

// Waits up to `milliseconds`, less when a quit is requested (quit_signals.h)
// or the window changes (is resized, moved or destroyed); true when it did,
// as far as the window's structure events (selected by its display) tell.
// No round trip: it only reads what the server sends.
bool WaitForHostedWindow(WindowId window, std::uint32_t milliseconds);

// A display that is `window` as `info` (GetHostedWindowInfo) read it: its
// desktop mode (and only mode) is the picture's size at info's depth,
// whatever size the window has by now, and Present shows the frames in it,
// paced as a flip at vsync is, scaled to the window's size of the moment,
// up to the picture's size, black beyond. Null when frames cannot be shown
// in it (no pixels of a kind they can be painted into).
std::unique_ptr<Display> OpenWindowDisplay(WindowId window, const HostedWindowInfo& info);

}  // namespace nupe

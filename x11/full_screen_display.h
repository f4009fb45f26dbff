#pragma once
// Internal to platform/x11: the display of one monitor, a borderless window
// of its own over the monitor at its size, made with Xlib on the process's
// connection. The monitor's own mode is never changed: a mode is shown
// scaled (WindowDisplay).
//
// The window is override-redirect: no window manager frames, moves, lists or
// stacks it, so it covers panels and docks (which some keep above full-screen
// windows: xfwm4 keeps a panel in the "above" layer over them). Such a window
// gets no focus by itself, so the primary monitor's takes the focus, the
// keyboard and the pointer (kept on its monitor) when it is entered: every
// key and click reaches it whatever had the focus, and the focus goes back
// where it was when the display goes or steps aside. A grab another client
// holds is waited for a moment, then tried again with every present until
// it is ours: a window manager (XWayland's too) may also move the focus
// away from an override-redirect window, and the grab is what keeps the
// keys coming. The other monitors' windows only show their frames.
#include <X11/Xlib.h>

#include <chrono>
#include <vector>

#include "platform/monitors.h"
#include "x11/window_display.h"

namespace nupe::platform_detail {

class FullScreenDisplay final : public WindowDisplay {
 public:
  // A display on `monitor` at `desktop` (its size and the desktop's depth),
  // listing `modes`; presents paced to `framesPerSecond` (0: not paced).
  // The window is made when the display is first entered.
  FullScreenDisplay(const Monitor& monitor, DisplaySetting desktop, std::vector<DisplaySetting> modes,
                    double framesPerSecond);
  ~FullScreenDisplay() override;

  // Steps aside for a box: the window is hidden, the keyboard, the pointer
  // and the focus are given back; the display stays taken. 0: the box
  // belongs to no window.
  WindowId BoxOwner() override;

 protected:
  DisplayStatus ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) override;
  // A window destroyed by someone else is made again: the display is ours.
  DisplayStatus RestoreShowing() override;
  void Placed(std::int32_t frameWidth, std::int32_t frameHeight, const Rect& shown) override;
  // The grabs that were refused are tried again.
  void Presenting() override;

 private:
  bool MakeWindow();
  void DestroyWindow();
  // Maps and raises the window; the primary's takes the focus, the keyboard
  // and the pointer.
  bool Raise();
  void TakeInput();
  // One try at each grab not yet held.
  void GrabAgain();
  void LetGo();

  ::Display* display_ = nullptr;
  Monitor monitor_;
  ::Window window_ = 0;
  bool shown_ = false;  // mapped, as far as we know
  bool keyboardHeld_ = false;
  bool pointerHeld_ = false;
  std::chrono::steady_clock::time_point nextGrab_{};  // when a refused grab is tried again
  bool focusTaken_ = false;                           // the focus is to be given back to focusBefore_
  ::Window focusBefore_ = None;
};

}  // namespace nupe::platform_detail

#pragma once
// Internal to platform/win32: the saver's own top-level window, of class
// "TForm1". DirectDraw takes the display with it, message boxes of the
// saver belong to it, and its keys, clicks, wheel turns, pointer movements
// and close requests become the saver's input events. It is made hidden and
// zero by zero; the display covers the screen with it once the mode is set.
// Include after win32/win32_api.h.
#include <cstddef>
#include <deque>
#include <memory>

#include "platform/input.h"

namespace nupe::platform_detail {

class FullScreenWindow {
 public:
  // The window, made on first need and shared by the display and the input;
  // it is destroyed when the last of them lets it go. Null when the system
  // cannot make it.
  static std::shared_ptr<FullScreenWindow> Get();

  ~FullScreenWindow();
  FullScreenWindow(const FullScreenWindow&) = delete;
  FullScreenWindow& operator=(const FullScreenWindow&) = delete;

  ::HWND Handle() const { return handle_; }

  // Shows the window over the whole display of width × height, above every
  // other window, with the keyboard.
  void Cover(int width, int height);
  // Hidden again, zero by zero (the display is given back).
  void Withdraw();

  // While set, no pointer shows over the window.
  void HidePointer(bool hide) { pointerHidden_ = hide; }

  // A key, a click or a wheel turn that reached another of the saver's
  // windows (a monitor's beside the primary), taken as this window's:
  // WM_KEYDOWN, WM_SYSKEYDOWN, WM_?BUTTONDOWN or WM_MOUSEWHEEL of `from`.
  ::LRESULT Forward(::HWND from, ::UINT message, ::WPARAM wParam, ::LPARAM lParam);

  // The oldest event the window's messages made; false when none waits.
  bool TakeEvent(InputEvent& event);
  bool HasEvents() const { return !events_.empty(); }

 private:
  explicit FullScreenWindow(::HWND handle) : handle_(handle) {}

  static ::LRESULT CALLBACK Procedure(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam);
  ::LRESULT OnMessage(::UINT message, ::WPARAM wParam, ::LPARAM lParam);
  void Queue(const InputEvent& event);
  void QueueButton(MouseButton button, ::LPARAM at);
  Point ScreenPoint(::LPARAM at) const;

  // Nobody may read the events for a while (a message box's own loop runs):
  // beyond this many the newest are dropped.
  static constexpr std::size_t kMaxEvents = 256;

  ::HWND handle_;
  std::deque<InputEvent> events_;
  int wheelRest_ = 0;  // a turn of less than one notch, kept for the next
  bool pointerHidden_ = false;
};

}  // namespace nupe::platform_detail

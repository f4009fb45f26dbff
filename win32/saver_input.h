#pragma once
// Internal to platform/win32: the saver's input, the messages of its
// full-screen window read by the thread's message loop. While it lives the
// pointer is hidden, keyboard text input (the IME) is off and the system's
// request to start a screen saver is swallowed by the window. Include after
// win32/win32_api.h.
#include <memory>

#include "platform/input.h"
#include "win32/full_screen_window.h"
#include "win32/monitor_window.h"

namespace nupe::platform_detail {

class SaverInput final : public Input {
 public:
  // `covers` stay while the input lives (the monitors beside the primary,
  // black until their crowds come).
  SaverInput(std::shared_ptr<FullScreenWindow> window, std::unique_ptr<BlackCovers> covers = nullptr);
  ~SaverInput() override;
  SaverInput(const SaverInput&) = delete;
  SaverInput& operator=(const SaverInput&) = delete;

  // The window's events, the thread's messages dispatched as they come; a
  // quit message or a quit request from outside is Kind::Quit.
  bool Poll(InputEvent& event) override;
  // Sleeps in the system until a message or a quit request comes, or the
  // time is up.
  void Wait(std::uint32_t milliseconds) override;

  // GetCursorPos and the buttons' GetKeyState; the display's mode is the
  // screen's, so its pixels are the desktop's.
  bool ReadPointer(PointerState& pointer) override;
  void MovePointer(Point at) override;

 private:
  bool QuitWaits() const;

  std::shared_ptr<FullScreenWindow> window_;
  std::unique_ptr<BlackCovers> covers_;
  bool quitMessage_ = false;   // WM_QUIT came and is still to be reported
  bool quitReported_ = false;  // the request from outside has been reported
};

}  // namespace nupe::platform_detail

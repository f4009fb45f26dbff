#include "win32/win32_api.h"

#include "win32/saver_input.h"

#include "platform/quit_signals.h"
#include "win32/quit_event.h"

namespace nupe::platform_detail {

namespace {

// Switches keyboard text input for the thread's windows on or off.
// WINNLSEnableIME is exported by user32 without a declaration in the SDK's
// headers.
void EnableIme(bool enable) {
  using Call = BOOL(WINAPI*)(::HWND, BOOL);
  static const auto call = reinterpret_cast<Call>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "WINNLSEnableIME")));
  if (call) call(nullptr, enable ? TRUE : FALSE);
}

}  // namespace

SaverInput::SaverInput(std::shared_ptr<FullScreenWindow> window, std::unique_ptr<BlackCovers> covers)
    : window_(std::move(window)), covers_(std::move(covers)) {
  EnableIme(false);
  ::ShowCursor(FALSE);
  window_->HidePointer(true);
}

SaverInput::~SaverInput() {
  window_->HidePointer(false);
  ::ShowCursor(TRUE);
  EnableIme(true);
}

bool SaverInput::Poll(InputEvent& event) {
  for (;;) {
    if (window_->TakeEvent(event)) return true;
    if (quitMessage_) break;
    ::MSG message;
    if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) break;
    if (message.message == WM_QUIT) {
      quitMessage_ = true;
      break;
    }
    ::TranslateMessage(&message);
    ::DispatchMessageW(&message);
  }
  if (QuitWaits()) {
    quitMessage_ = false;
    quitReported_ = true;
    event = InputEvent{};
    event.What = InputEvent::Kind::Quit;
    return true;
  }
  return false;
}

bool SaverInput::QuitWaits() const { return quitMessage_ || (QuitRequested() && !quitReported_); }

void SaverInput::Wait(std::uint32_t milliseconds) {
  if (window_->HasEvents() || QuitWaits()) return;
  ::HANDLE quit = QuitRequestEvent();
  // Input that is in the queue already, seen or not, ends the wait at once.
  ::MsgWaitForMultipleObjectsEx(quit ? 1 : 0, quit ? &quit : nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

bool SaverInput::ReadPointer(PointerState& pointer) {
  ::POINT at{};
  if (!::GetCursorPos(&at)) return false;
  pointer.At = Point{at.x, at.y};
  pointer.Left = (::GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  pointer.Right = (::GetKeyState(VK_RBUTTON) & 0x8000) != 0;
  return true;
}

void SaverInput::MovePointer(Point at) {
  ::POINT now{};
  if (::GetCursorPos(&now) && now.x == at.x && now.y == at.y) return;
  ::SetCursorPos(at.x, at.y);
}

}  // namespace nupe::platform_detail

#include "win32/win32_api.h"

#include "win32/full_screen_window.h"

namespace nupe::platform_detail {

namespace {

// Other programs (and the Wine tests) find the saver's window by this class.
constexpr const wchar_t* kWindowClass = L"TForm1";
constexpr const wchar_t* kWindowTitle = L"ぬぺ";

bool RegisterWindowClass(WNDPROC procedure) {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kWindowClass;
  registered = ::RegisterClassExW(&windowClass) != 0;
  return registered;
}

}  // namespace

std::shared_ptr<FullScreenWindow> FullScreenWindow::Get() {
  static std::weak_ptr<FullScreenWindow> current;
  if (std::shared_ptr<FullScreenWindow> window = current.lock()) return window;
  if (!RegisterWindowClass(&FullScreenWindow::Procedure)) return nullptr;
  // A borderless pop-up, kept off the taskbar, above the other windows.
  ::HWND handle = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, kWindowTitle, WS_POPUP, 0, 0, 0, 0,
                                    nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  if (!handle) return nullptr;
  std::shared_ptr<FullScreenWindow> window(new FullScreenWindow(handle));
  // Its messages reach the object from now on; those of its creation had
  // the ordinary handling.
  ::SetWindowLongPtrW(handle, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(window.get()));
  current = window;
  return window;
}

FullScreenWindow::~FullScreenWindow() {
  ::SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  ::DestroyWindow(handle_);
}

void FullScreenWindow::Cover(int width, int height) {
  ::SetWindowPos(handle_, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
  ::SetForegroundWindow(handle_);
  ::SetFocus(handle_);
}

void FullScreenWindow::Withdraw() {
  ::SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE);
}

::LRESULT FullScreenWindow::Forward(::HWND from, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN) {
    // A point of `from`'s client area, as one of this window's.
    ::POINT at{static_cast<std::int16_t>(LOWORD(lParam)), static_cast<std::int16_t>(HIWORD(lParam))};
    ::ClientToScreen(from, &at);
    ::ScreenToClient(handle_, &at);
    lParam = MAKELPARAM(static_cast<::WORD>(at.x), static_cast<::WORD>(at.y));
  }
  return OnMessage(message, wParam, lParam);
}

bool FullScreenWindow::TakeEvent(InputEvent& event) {
  if (events_.empty()) return false;
  event = events_.front();
  events_.pop_front();
  return true;
}

::LRESULT CALLBACK FullScreenWindow::Procedure(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  auto* self = reinterpret_cast<FullScreenWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return ::DefWindowProcW(window, message, wParam, lParam);
  return self->OnMessage(message, wParam, lParam);
}

::LRESULT FullScreenWindow::OnMessage(::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  InputEvent event;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      event.What = InputEvent::Kind::Key;
      event.Key = static_cast<std::uint32_t>(wParam);
      Queue(event);
      return 0;
    case WM_LBUTTONDOWN: QueueButton(MouseButton::Left, lParam); return 0;
    case WM_RBUTTONDOWN: QueueButton(MouseButton::Right, lParam); return 0;
    case WM_MBUTTONDOWN: QueueButton(MouseButton::Middle, lParam); return 0;
    case WM_MOUSEWHEEL: {
      // High-resolution wheels turn in parts of a notch: they add up.
      wheelRest_ += GET_WHEEL_DELTA_WPARAM(wParam);
      const int steps = wheelRest_ / WHEEL_DELTA;
      wheelRest_ -= steps * WHEEL_DELTA;
      if (steps != 0) {
        event.What = InputEvent::Kind::Wheel;
        event.Steps = steps;
        Queue(event);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      event.What = InputEvent::Kind::Motion;
      event.At = ScreenPoint(lParam);
      // Only where the pointer is now counts: a motion still waiting is moved on.
      if (!events_.empty() && events_.back().What == InputEvent::Kind::Motion) events_.back().At = event.At;
      else Queue(event);
      return 0;
    case WM_CLOSE:
      // The window stays until the saver has given the display back.
      event.What = InputEvent::Kind::Close;
      Queue(event);
      return 0;
    case WM_QUERYENDSESSION:
      event.What = InputEvent::Kind::Close;
      Queue(event);
      return TRUE;
    case WM_SYSCOMMAND:
      // The system's request to start a screen saver is swallowed, whatever
      // its low four bits hold; every other command is the system's.
      if ((wParam & 0xFFF0u) == SC_SCREENSAVE) return 0;
      break;
    case WM_SETCURSOR:
      if (pointerHidden_ && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_ERASEBKGND: return 1;  // DirectDraw paints it all
    default: break;
  }
  return ::DefWindowProcW(handle_, message, wParam, lParam);
}

void FullScreenWindow::Queue(const InputEvent& event) {
  if (events_.size() < kMaxEvents) events_.push_back(event);
}

void FullScreenWindow::QueueButton(MouseButton button, ::LPARAM at) {
  InputEvent event;
  event.What = InputEvent::Kind::Button;
  event.Button = button;
  event.At = ScreenPoint(at);
  Queue(event);
}

// A point of the window's client area on the screen. The display's mode is
// the screen's real mode, so screen pixels are the mode's.
Point FullScreenWindow::ScreenPoint(::LPARAM at) const {
  ::POINT point{static_cast<std::int16_t>(LOWORD(at)), static_cast<std::int16_t>(HIWORD(at))};
  ::ClientToScreen(handle_, &point);
  return Point{point.x, point.y};
}

}  // namespace nupe::platform_detail

// The saver's application object on Windows: a Win32 message loop with an
// idle handler, and the saver's own window, whose messages go to the saver
// window's handlers.
#include "platform/win32/win32_api.h"

#include "platform/app.h"
#include "platform/mode_viewport.h"
#include "platform/win32/saver_window.h"

namespace nupe {

namespace {

constexpr const wchar_t* kSaverWindowClass = L"TForm1";

TSaverWindowEvents* g_events = nullptr;
::HWND g_window = nullptr;
bool g_cursorHidden = false;
// The window a system command came to, for DefaultSysCommand.
::HWND g_commandWindow = nullptr;

std::uint32_t KeyShift() {
  std::uint32_t shift = 0;
  if (::GetKeyState(VK_SHIFT) & 0x8000) shift |= ssShift;
  if (::GetKeyState(VK_MENU) & 0x8000) shift |= ssAlt;
  if (::GetKeyState(VK_CONTROL) & 0x8000) shift |= ssCtrl;
  return shift;
}

std::uint32_t MouseShift(WPARAM keys) {
  std::uint32_t shift = KeyShift();
  if (keys & MK_LBUTTON) shift |= ssLeft;
  if (keys & MK_RBUTTON) shift |= ssRight;
  if (keys & MK_MBUTTON) shift |= ssMiddle;
  return shift;
}

void MouseDown(TMouseButton button, WPARAM keys, LPARAM at) {
  if (!g_events) return;
  Point where{static_cast<std::int16_t>(LOWORD(at)), static_cast<std::int16_t>(HIWORD(at))};
  ::POINT screen{where.x, where.y};
  ::ClientToScreen(g_window, &screen);
  g_events->MouseDown(button, MouseShift(keys), screen.x, screen.y);
}

LRESULT CALLBACK SaverWindowProc(::HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (g_events) g_events->KeyDown(static_cast<std::uint16_t>(wParam), KeyShift());
      return 0;
    case WM_LBUTTONDOWN: MouseDown(mbLeft, wParam, lParam); return 0;
    case WM_RBUTTONDOWN: MouseDown(mbRight, wParam, lParam); return 0;
    case WM_MBUTTONDOWN: MouseDown(mbMiddle, wParam, lParam); return 0;
    case WM_CLOSE:
      // The window stays until the saver has given the display back.
      if (g_events) g_events->CloseRequest();
      return 0;
    case WM_SYSCOMMAND: {
      if (!g_events) break;
      TMessage command{message, wParam, lParam, 0};
      g_commandWindow = window;
      g_events->SysCommand(command);
      g_commandWindow = nullptr;
      return command.Result;
    }
    case WM_SETCURSOR:
      if (g_cursorHidden && LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_ERASEBKGND:
      return 1;  // DirectDraw paints it all
    case WM_DESTROY:
      if (window == g_window) g_window = nullptr;
      return 0;
    default:
      break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterSaverClass() {
  static bool registered = false;
  if (registered) return true;
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = SaverWindowProc;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hCursor = ::LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kSaverWindowClass;
  registered = ::RegisterClassExW(&windowClass) != 0;
  return registered;
}

}  // namespace

namespace platform_detail {

::HWND SaverWindow() {
  if (g_window) return g_window;
  if (!RegisterSaverClass()) return nullptr;
  // A borderless pop-up, kept off the taskbar; DirectDraw's full-screen mode
  // sizes it, ShowSaverWindow shows it.
  g_window = ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kSaverWindowClass, L"ぬぺ", WS_POPUP, 0, 0, 0, 0,
                               nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
  return g_window;
}

bool SaverWindowExists() { return g_window != nullptr; }

void ShowSaverWindow(int width, int height) {
  ::HWND window = SaverWindow();
  if (!window) return;
  ::SetWindowPos(window, HWND_TOPMOST, 0, 0, width, height, SWP_SHOWWINDOW);
  ::SetForegroundWindow(window);
  ::SetFocus(window);
}

}  // namespace platform_detail

void DefaultSysCommand(TMessage& message) {
  // Passed on, the request goes to the system, which starts its saver.
  message.Result = g_commandWindow ? ::DefWindowProcW(g_commandWindow, WM_SYSCOMMAND, message.WParam, message.LParam) : 0;
}

TApplication::TApplication() = default;

TApplication::~TApplication() {
  if (window_ != nullptr) SetSaverWindow(nullptr);
}

void TApplication::SetSaverWindow(TSaverWindowEvents* window) {
  window_ = window;
  g_events = window;
  if (window == nullptr && g_window) {
    ::DestroyWindow(g_window);
    g_window = nullptr;
  }
}

bool TApplication::HandleMessage() {
  MSG message;
  if (!::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return false;
  if (message.message == WM_QUIT) {
    terminated_ = true;
    return true;
  }
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
  return true;
}

void TApplication::ProcessMessages() {
  while (HandleMessage()) {
  }
}

void TApplication::Terminate() { terminated_ = true; }

void TApplication::Idle() {
  bool done = true;
  if (OnIdle) OnIdle.Code(OnIdle.Data, done);
  if (done && !terminated_) ::WaitMessage();
}

void TApplication::Run() {
  while (!terminated_) {
    if (!HandleMessage()) Idle();
  }
}

bool GetCursorPos(Point* point) {
  ::POINT at{};
  if (point == nullptr || !::GetCursorPos(&at)) return false;
  *point = Point{at.x, at.y};
  // DirectDraw changes the real display mode, so mode and desktop pixels are
  // the same unless a viewport was set by hand.
  const platform_detail::ModeViewport& v = platform_detail::HandSetViewport();
  if (v.set) *point = DesktopToMode(*point, v.modeWidth, v.modeHeight, v.viewport);
  return true;
}

bool SetCursorPos(std::int32_t x, std::int32_t y) {
  Point at{x, y};
  const platform_detail::ModeViewport& v = platform_detail::HandSetViewport();
  if (v.set) at = ModeToDesktop(at, v.modeWidth, v.modeHeight, v.viewport);
  return ::SetCursorPos(at.x, at.y) != 0;
}

std::int16_t GetKeyState(std::int32_t virtualKey) { return static_cast<std::int16_t>(::GetKeyState(virtualKey)); }

bool ReadPointer(PointerState& state) {
  if (!GetCursorPos(&state.At)) return false;
  state.Left = (GetKeyState(VK_LBUTTON) & 0x8000) != 0;
  state.Right = (GetKeyState(VK_RBUTTON) & 0x8000) != 0;
  return true;
}

std::int32_t ShowCursor(bool show) {
  const int count = ::ShowCursor(show ? TRUE : FALSE);
  g_cursorHidden = count < 0;
  return count;
}

bool WINNLSEnableIME(std::uintptr_t window, bool enable) {
  // Exported by user32 without a declaration in the SDK headers.
  using EnableIme = BOOL(WINAPI*)(::HWND, BOOL);
  static const auto call = reinterpret_cast<EnableIme>(
      reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "WINNLSEnableIME")));
  return call ? call(reinterpret_cast<::HWND>(window), enable ? TRUE : FALSE) != 0 : false;
}

void Sleep(std::uint32_t milliseconds) {
  if (milliseconds > 0) ::Sleep(milliseconds);
}

}  // namespace nupe

#include "win32/win32_api.h"

#include "win32/monitor_window.h"

#include <new>

#include "win32/gdi.h"

namespace nupe::platform_detail {

namespace {

constexpr const wchar_t* kMonitorClass = L"NupeMonitor";
constexpr const wchar_t* kCoverClass = L"NupeCover";
constexpr const wchar_t* kWindowTitle = L"ぬぺ";
// Above every other window, off the taskbar, never active.
constexpr ::DWORD kExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;

::LRESULT CALLBACK MonitorProcedure(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  auto* input = reinterpret_cast<FullScreenWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_ERASEBKGND: return 1;  // the frames cover it
    case WM_PAINT: {
      ::PAINTSTRUCT paint{};
      ::BeginPaint(window, &paint);
      ::EndPaint(window, &paint);  // the next frame comes soon
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // As if the primary's window had them.
      if (input) return input->Forward(window, message, wParam, lParam);
      return 0;
    case WM_SYSCOMMAND:
      if ((wParam & 0xFFF0u) == SC_SCREENSAVE) return 0;
      break;
    default: break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

bool RegisterOnce(const wchar_t* name, ::WNDPROC procedure) {
  ::WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = ::GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<::HBRUSH>(::GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = name;
  return ::RegisterClassExW(&windowClass) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

::HWND MakeWindow(const wchar_t* windowClass, ::WNDPROC procedure, const ::RECT& area) {
  if (!RegisterOnce(windowClass, procedure)) return nullptr;
  return ::CreateWindowExW(kExStyle, windowClass, kWindowTitle, WS_POPUP, area.left, area.top, area.right - area.left,
                           area.bottom - area.top, nullptr, nullptr, ::GetModuleHandleW(nullptr), nullptr);
}

::LRESULT CALLBACK CoverProcedure(::HWND window, ::UINT message, ::WPARAM wParam, ::LPARAM lParam) {
  switch (message) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        ::SetCursor(nullptr);
        return TRUE;
      }
      break;
    default: break;
  }
  return ::DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

std::unique_ptr<MonitorWindowDisplay> MonitorWindowDisplay::Open(const ::RECT& area, DisplaySetting desktop,
                                                                 std::shared_ptr<FullScreenWindow> input) {
  const ::HWND window = MakeWindow(kMonitorClass, &MonitorProcedure, area);
  if (!window) return nullptr;
  try {
    return std::unique_ptr<MonitorWindowDisplay>(new MonitorWindowDisplay(window, area, desktop, std::move(input)));
  } catch (const std::bad_alloc&) {
    ::DestroyWindow(window);
    return nullptr;
  }
}

MonitorWindowDisplay::MonitorWindowDisplay(::HWND window, const ::RECT& area, DisplaySetting desktop,
                                           std::shared_ptr<FullScreenWindow> input)
    : MemoryDisplay(desktop, {desktop}), window_(window), area_(area), input_(std::move(input)) {
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(input_.get()));
}

MonitorWindowDisplay::~MonitorWindowDisplay() {
  ::SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  ::DestroyWindow(window_);
}

DisplayStatus MonitorWindowDisplay::ShowMode(std::int32_t, std::int32_t, TPixelFormat) {
  ::SetWindowPos(window_, HWND_TOPMOST, area_.left, area_.top, area_.right - area_.left, area_.bottom - area_.top,
                 SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ::UpdateWindow(window_);
  return ::IsWindowVisible(window_) ? DisplayStatus::Ok : DisplayStatus::Failed;
}

DisplayStatus MonitorWindowDisplay::Show(const PixelBuffer& frame, const Rect*, std::size_t) {
  const ::HDC dc = ::GetDC(window_);
  if (!dc) return DisplayStatus::Lost;
  const bool shown = WriteDeviceContext(dc, frame);
  ::ReleaseDC(window_, dc);
  return shown ? DisplayStatus::Ok : DisplayStatus::Failed;
}

BlackCovers::BlackCovers(const std::vector<::RECT>& areas) {
  for (const ::RECT& area : areas) {
    const ::HWND window = MakeWindow(kCoverClass, &CoverProcedure, area);
    if (!window) continue;  // that monitor shows what it showed
    ::SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
    windows_.push_back(window);
  }
}

BlackCovers::~BlackCovers() {
  for (const ::HWND window : windows_) ::DestroyWindow(window);
}

}  // namespace nupe::platform_detail

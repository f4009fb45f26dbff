// The system's screen on Windows: its monitors as the system lists them,
// the primary's modes, the desktop's picture through GDI, a display over the
// system's DirectDraw on the primary and one of a window on every other
// monitor, and the saver's input from its full-screen window.
#include "win32/win32_api.h"

#include <algorithm>

#include "platform/video.h"
#include "win32/desktop_picture.h"
#include "win32/direct_draw_display.h"
#include "win32/monitor_window.h"
#include "win32/saver_input.h"

namespace nupe {

namespace {

using platform_detail::BlackCovers;
using platform_detail::DirectDrawDisplay;
using platform_detail::FullScreenWindow;
using platform_detail::MonitorWindowDisplay;
using platform_detail::SaverInput;

// Every monitor, in screen pixels (the primary's top-left corner is 0, 0).
struct SystemMonitor {
  ::RECT Area;
  bool Primary;
};

::BOOL CALLBACK AddMonitor(::HMONITOR monitor, ::HDC, ::LPRECT, ::LPARAM list) {
  ::MONITORINFO info{};
  info.cbSize = sizeof info;
  if (::GetMonitorInfoW(monitor, &info))
    reinterpret_cast<std::vector<SystemMonitor>*>(list)->push_back(
        SystemMonitor{info.rcMonitor, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

std::vector<SystemMonitor> SystemMonitors() {
  std::vector<SystemMonitor> monitors;
  ::EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<::LPARAM>(&monitors));
  return monitors;
}

// The virtual screen's top-left corner: where the desktop's picture and the
// monitors' places start from.
::POINT VirtualOrigin() {
  return ::POINT{::GetSystemMetrics(SM_XVIRTUALSCREEN), ::GetSystemMetrics(SM_YVIRTUALSCREEN)};
}

class Win32Video final : public Video {
 public:
  // Every monitor the system lists, placed in the virtual screen.
  std::vector<Monitor> Monitors() override {
    const ::POINT origin = VirtualOrigin();
    std::vector<Monitor> listed;
    for (const SystemMonitor& m : SystemMonitors())
      listed.push_back(Monitor{m.Area.left - origin.x, m.Area.top - origin.y, m.Area.right - m.Area.left,
                               m.Area.bottom - m.Area.top, m.Primary});
    if (listed.empty()) return SettleMonitors({}, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
    return SettleMonitors(listed, ::GetSystemMetrics(SM_CXVIRTUALSCREEN), ::GetSystemMetrics(SM_CYVIRTUALSCREEN));
  }

  std::int32_t DesktopDepth() override { return platform_detail::DesktopDepth(); }

  // EnumDisplaySettings of the primary display, in its order.
  std::vector<DisplaySetting> Modes() override {
    std::vector<DisplaySetting> modes;
    ::DEVMODEW mode{};
    mode.dmSize = sizeof mode;
    for (::DWORD i = 0; ::EnumDisplaySettingsW(nullptr, i, &mode); ++i)
      modes.push_back(DisplaySetting{static_cast<std::int32_t>(mode.dmPelsWidth),
                                     static_cast<std::int32_t>(mode.dmPelsHeight),
                                     static_cast<std::int32_t>(mode.dmBitsPerPel)});
    return modes;
  }

  bool CaptureDesktop(TBitmap& picture) override { return platform_detail::CaptureDesktopPicture(picture); }

  // The primary: the system's DirectDraw in exclusive mode, which changes
  // the monitor's real mode. Every other monitor: its own size, in a window
  // of its own over it (DirectDraw takes one monitor for one program's
  // window, and the other monitors keep the desktop's mode). The flips wait
  // for the display as the system paces them: Paced changes nothing here.
  std::unique_ptr<Display> OpenDisplay(const Monitor& monitor, const DisplayOptions& options) override {
    if (!monitor.Primary) {
      const ::POINT origin = VirtualOrigin();
      const ::RECT area{monitor.X + origin.x, monitor.Y + origin.y, monitor.X + origin.x + monitor.Width,
                        monitor.Y + origin.y + monitor.Height};
      return MonitorWindowDisplay::Open(area, DisplaySetting{monitor.Width, monitor.Height, DesktopDepth()},
                                        FullScreenWindow::Get());
    }
    const DisplaySetting desktop{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), DesktopDepth()};
    std::vector<DisplaySetting> modes = options.Modes ? *options.Modes : Modes();
    const bool listed = std::any_of(modes.begin(), modes.end(), [&desktop](const DisplaySetting& m) {
      return m.Width == desktop.Width && m.Height == desktop.Height;
    });
    if (!listed) modes.push_back(desktop);
    return DirectDrawDisplay::Open(FullScreenWindow::Get(), desktop, std::move(modes));
  }

  // With the input, every monitor but the primary turns black: one that
  // gets no crowd stays so.
  std::unique_ptr<Input> OpenSaverInput() override {
    std::shared_ptr<FullScreenWindow> window = FullScreenWindow::Get();
    if (!window) return nullptr;
    std::vector<::RECT> others;
    for (const SystemMonitor& m : SystemMonitors())
      if (!m.Primary) others.push_back(m.Area);
    return std::make_unique<SaverInput>(std::move(window), std::make_unique<BlackCovers>(others));
  }
};

}  // namespace

// Windows always has its desktop.
std::unique_ptr<Video> OpenVideo(std::string*, VideoBackend) { return std::make_unique<Win32Video>(); }

}  // namespace nupe

// The system's screen on Windows: the primary display, its modes as the
// system lists them, the desktop's picture through GDI, a display over the
// system's DirectDraw and the saver's input from its full-screen window.
#include "win32/win32_api.h"

#include <algorithm>

#include "platform/video.h"
#include "win32/desktop_picture.h"
#include "win32/direct_draw_display.h"
#include "win32/saver_input.h"

namespace nupe {

namespace {

using platform_detail::DirectDrawDisplay;
using platform_detail::FullScreenWindow;
using platform_detail::SaverInput;

class Win32Video final : public Video {
 public:
  // The primary display alone: DirectDraw takes it in exclusive mode, and
  // the other monitors keep showing the desktop.
  std::vector<Monitor> Monitors() override {
    return SettleMonitors({}, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN));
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

  // The flips wait for the display as the system paces them: Paced changes
  // nothing here.
  std::unique_ptr<Display> OpenDisplay(const Monitor& monitor, const DisplayOptions& options) override {
    if (!monitor.Primary) return nullptr;
    const DisplaySetting desktop{::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN), DesktopDepth()};
    std::vector<DisplaySetting> modes = options.Modes ? *options.Modes : Modes();
    const bool listed = std::any_of(modes.begin(), modes.end(), [&desktop](const DisplaySetting& m) {
      return m.Width == desktop.Width && m.Height == desktop.Height;
    });
    if (!listed) modes.push_back(desktop);
    return DirectDrawDisplay::Open(FullScreenWindow::Get(), desktop, std::move(modes));
  }

  std::unique_ptr<Input> OpenSaverInput() override {
    std::shared_ptr<FullScreenWindow> window = FullScreenWindow::Get();
    if (!window) return nullptr;
    return std::make_unique<SaverInput>(std::move(window));
  }
};

}  // namespace

// Windows always has its desktop.
std::unique_ptr<Video> OpenVideo(std::string*, VideoBackend) { return std::make_unique<Win32Video>(); }

}  // namespace nupe

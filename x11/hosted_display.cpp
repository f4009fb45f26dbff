// A display that is a window given by someone else (a screen-saver
// manager's): frames are shown in it at whatever size it has, followed as it
// changes. The window is not ours: it is never mapped, moved, resized or
// destroyed here, and its input is left alone.
#include "platform/hosted_window.h"
#include "x11/window_display.h"

namespace nupe {

namespace {

// A manager's window has no refresh rate to ask: frames are paced as on a
// common monitor, as a flip at vsync would pace them.
constexpr double kFramesPerSecond = 60.0;

class HostedDisplay final : public platform_detail::WindowDisplay {
 public:
  HostedDisplay(::Window window, DisplaySetting desktop)
      : WindowDisplay(desktop, {desktop}, kFramesPerSecond), window_(window) {}
  ~HostedDisplay() override { StopShowing(); }

 protected:
  DisplayStatus ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) override {
    if (ShownWindow() == 0 && !ShowIn(window_, ExposureMask | StructureNotifyMask))
      return DisplayStatus::UnsupportedMode;
    return WindowDisplay::ShowMode(width, height, format);
  }

 private:
  ::Window window_;
};

}  // namespace

std::unique_ptr<Display> OpenWindowDisplay(WindowId window) {
  HostedWindowInfo info;
  if (window > 0xFFFFFFFFu || !GetHostedWindowInfo(window, info) || info.Depth == 0) return nullptr;
  return std::make_unique<HostedDisplay>(static_cast<::Window>(window),
                                         DisplaySetting{info.Width, info.Height, info.Depth});
}

}  // namespace nupe

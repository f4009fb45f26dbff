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
  // The picture's size is the only mode, and the image is that size, 1:1:
  // the hosted run sets up again for every new size the window takes, and a
  // window larger than its screen costs no more than the screen.
  HostedDisplay(::Window window, DisplaySetting picture)
      : WindowDisplay(picture, {picture}, kFramesPerSecond), window_(window) {
    FixImage(picture.Width, picture.Height);
  }
  ~HostedDisplay() override { StopShowing(); }

 protected:
  DisplayStatus ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) override {
    if (ShownWindow() == 0 && !ShowIn(window_, ExposureMask | StructureNotifyMask))
      return ImageLackedMemory() ? DisplayStatus::OutOfMemory : DisplayStatus::UnsupportedMode;
    return WindowDisplay::ShowMode(width, height, format);
  }

 private:
  ::Window window_;
};

}  // namespace

// The size is the one the set-up read, not read again here: a window
// resized in between would have the set-up ask for a mode the display does
// not list. The window's size of the moment is the image's business.
std::unique_ptr<Display> OpenWindowDisplay(WindowId window, const HostedWindowInfo& info) {
  if (window == 0 || window > 0xFFFFFFFFu || info.Depth == 0 || info.PictureWidth <= 0 || info.PictureHeight <= 0)
    return nullptr;
  return std::make_unique<HostedDisplay>(static_cast<::Window>(window),
                                         DisplaySetting{info.PictureWidth, info.PictureHeight, info.Depth});
}

}  // namespace nupe

// The saver's screen on X11: the monitors RandR reports, the desktop's
// picture, a full-screen display on each monitor and the saver's input, all
// on the process's one X connection.
#include <malloc.h>

#include <cstdlib>

#include "platform/backend_videos.h"
#include "platform/video.h"
#include "platform/window_system.h"
#include "x11/full_screen_display.h"
#include "x11/monitors.h"
#include "x11/saver_input.h"
#include "x11/screen_capture.h"
#include "x11/screen_modes.h"
#include "x11/x11_connection.h"

namespace nupe {

namespace {

// A monitor whose server gives no refresh rate (Xvfb's) is paced as a
// common one is.
constexpr double kDefaultRefreshRate = 60.0;

class X11Video final : public Video {
 public:
  explicit X11Video(::Display* display) : display_(display) {}

  std::vector<Monitor> Monitors() override { return ScreenMonitors(); }

  std::int32_t DesktopDepth() override { return platform_detail::DesktopBitsPerPixel(display_); }

  std::vector<DisplaySetting> Modes() override { return platform_detail::PrimaryOutputModes(display_, DesktopDepth()); }

  bool CaptureDesktop(TBitmap& picture) override { return CaptureScreen(picture); }

  std::unique_ptr<Display> OpenDisplay(const Monitor& monitor, const DisplayOptions& options) override {
    if (monitor.Width <= 0 || monitor.Height <= 0) return nullptr;
    const DisplaySetting desktop{monitor.Width, monitor.Height, DesktopDepth()};
    // A monitor other than the primary lists its own size alone.
    std::vector<DisplaySetting> modes;
    if (options.Modes) {
      modes = *options.Modes;
    } else if (monitor.Primary) {
      modes = Modes();
    }
    // Only the primary's presents wait for a refresh: the others are paced
    // by it.
    double rate = 0;
    if (options.Paced && monitor.Primary) {
      rate = platform_detail::MonitorRefreshRate(display_, monitor);
      if (rate <= 0) rate = kDefaultRefreshRate;
    }
    return std::make_unique<platform_detail::FullScreenDisplay>(monitor, desktop, std::move(modes), rate);
  }

  std::unique_ptr<Input> OpenSaverInput() override { return std::make_unique<platform_detail::SaverInput>(display_); }

 private:
  ::Display* display_;
};

}  // namespace

std::unique_ptr<Video> OpenX11Video(std::string* error) {
  // Buffers the size of a frame (the screen's picture while the displays are
  // set up) go back to the system when they are freed, instead of staying
  // with the allocator for the whole run.
  mallopt(M_MMAP_THRESHOLD, 1 << 20);
  // The saver takes no text: no input method is opened, and none that a
  // library in the process might open (Qt's, for a box) reads the locale's
  // compose table or reaches an input-method server.
  setenv("XMODIFIERS", "@im=none", 1);
  setenv("XCOMPOSEFILE", "/dev/null", 1);
  // The connection, and a lost server ending the process.
  if (!OpenWindowSystem(error)) return nullptr;
  ::Display* display = platform_detail::XConnection();
  return display ? std::make_unique<X11Video>(display) : nullptr;
}

}  // namespace nupe

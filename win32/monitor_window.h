#pragma once
// Internal to platform/win32: the saver on a monitor beside the primary. The
// primary's display is DirectDraw's, in exclusive mode; every other monitor
// keeps its own mode and gets a borderless window above everything on it,
// into which GDI copies the frames the same routine composes in memory (a
// MemoryDisplay). The window never takes the activation: keys stay with the
// primary's window, and its clicks and wheel turns go to that window's
// events. Include after win32/win32_api.h.
#include <memory>
#include <vector>

#include "platform/memory_display.h"
#include "win32/full_screen_window.h"

namespace nupe::platform_detail {

class MonitorWindowDisplay final : public MemoryDisplay {
 public:
  // A display over the monitor at `area` (screen pixels); null when its
  // window cannot be made.
  static std::unique_ptr<MonitorWindowDisplay> Open(const ::RECT& area, DisplaySetting desktop,
                                                    std::shared_ptr<FullScreenWindow> input);
  ~MonitorWindowDisplay() override;

 protected:
  // Shows the window over the monitor, black.
  DisplayStatus ShowMode(std::int32_t width, std::int32_t height, TPixelFormat format) override;
  // Copies the frame into the window (its size: the monitor's).
  DisplayStatus Show(const PixelBuffer& frame, const Rect* changed, std::size_t count) override;

 private:
  MonitorWindowDisplay(::HWND window, const ::RECT& area, DisplaySetting desktop,
                       std::shared_ptr<FullScreenWindow> input);

  ::HWND window_;
  ::RECT area_;
  std::shared_ptr<FullScreenWindow> input_;
};

// Black windows over monitors, under the saver's own windows, for as long as
// the object lives: a monitor that gets no crowd (one that cannot be used)
// is black rather than showing the desktop.
class BlackCovers {
 public:
  explicit BlackCovers(const std::vector<::RECT>& areas);
  ~BlackCovers();
  BlackCovers(const BlackCovers&) = delete;
  BlackCovers& operator=(const BlackCovers&) = delete;

 private:
  std::vector<::HWND> windows_;
};

}  // namespace nupe::platform_detail

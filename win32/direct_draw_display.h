#pragma once
// Internal to platform/win32: the primary display through the system's
// DirectDraw, as the saver takes it: exclusive full-screen mode with the
// saver's window, the real display mode changed, a primary surface with one
// back buffer that the system flips, and plain off-screen surfaces. Include
// after win32/win32_api.h.
#include <memory>
#include <vector>

#include "platform/display.h"
#include "win32/direct_draw.h"
#include "win32/direct_draw_surface.h"

namespace nupe::platform_detail {

class DirectDrawDisplay final : public Display {
 public:
  // A DirectDraw object of the primary display (DirectDrawCreate) for the
  // saver's window; null when the system gives none. `desktop` is the
  // display's own mode, `modes` the modes it lists.
  static std::unique_ptr<DirectDrawDisplay> Open(std::shared_ptr<FullScreenWindow> window, DisplaySetting desktop,
                                                 std::vector<DisplaySetting> modes);

  // The frame buffers go, then the DirectDraw object, once the surfaces made
  // from it have gone too: the earlier display mode comes back with it.
  ~DirectDrawDisplay() override;

  DisplaySetting DesktopMode() const override { return desktop_; }
  std::vector<DisplaySetting> Modes() const override { return modes_; }
  // SetCooperativeLevel(the saver's window, DDSCL_EXCLUSIVE |
  // DDSCL_FULLSCREEN) and SetDisplayMode(width, height, depth); the window
  // then covers the display.
  DisplayStatus Enter(std::int32_t width, std::int32_t height, std::int32_t depth) override;
  // The primary surface of a flipping chain with one back buffer.
  DisplayStatus MakeFrameBuffers() override;
  Surface* BackBuffer() override { return back_.get(); }
  // The primary surface, which takes its back buffer with it.
  void ReleaseFrameBuffers() override;
  // A plain off-screen surface.
  DisplayStatus MakeSurface(std::int32_t width, std::int32_t height, std::unique_ptr<Surface>& surface) override;
  // Flip, again while the system is still drawing the last one.
  DisplayStatus Present(const Rect* changed, std::size_t count) override;
  // The primary surface's Restore, which brings its flipping chain back.
  DisplayStatus Restore() override;
  bool PresentsChanges() const override { return false; }  // the system flips whole frames
  bool CanUndoKeyedCopy() const override { return false; }
  // The saver's window: a box it owns stays above it.
  WindowId BoxOwner() override;

 private:
  DirectDrawDisplay(std::shared_ptr<DirectDrawObject> object, DisplaySetting desktop, std::vector<DisplaySetting> modes)
      : object_(std::move(object)), desktop_(desktop), modes_(std::move(modes)) {}

  std::shared_ptr<DirectDrawObject> object_;
  DisplaySetting desktop_;
  std::vector<DisplaySetting> modes_;
  bool cooperative_ = false;  // a cooperative level is set
  ::IDirectDrawSurface* primary_ = nullptr;
  std::unique_ptr<DirectDrawSurface> back_;
};

}  // namespace nupe::platform_detail

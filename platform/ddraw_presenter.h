#pragma once
// Internal to platform/: what shows a DirectDraw object's frames. The SDL
// window is one presenter (WindowPresenter does its showing, and can show in
// any X window); the offscreen one shows nothing.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw.h"
#include "platform/pixels.h"
#include "platform/screen.h"

namespace nupe::platform_detail {

class Presenter {
 public:
  virtual ~Presenter() = default;

  // The primary display's desktop mode and the sizes it lists.
  virtual DisplaySetting Desktop() const = 0;
  virtual std::vector<DisplaySetting> Modes() const = 0;

  // Takes the display for frames of width × height in `format`
  // (SetDisplayMode). `window` is the cooperative window (an X id or 0).
  virtual HRESULT Enter(WindowId window, std::int32_t width, std::int32_t height, TPixelFormat format) = 0;
  // Shows one frame of the size and format entered. `changed` lists the
  // only rectangles where it may differ from the frame shown last (null: it
  // may differ anywhere).
  virtual HRESULT Present(const PixelBuffer& frame, const Rect* changed, std::size_t count) = 0;
  // Whether the frames reach a screen at all; where they do not, a flip has
  // nothing to send and no changed rectangles are worth working out.
  virtual bool ShowsFrames() const { return true; }
  // The render device was lost since the last Restore.
  virtual bool Lost() const = 0;
  virtual HRESULT Restore() = 0;
  // Gives the display back (the window leaves full screen).
  virtual void Leave() = 0;
  // Test hook: the display is lost as if the render device had been reset.
  virtual void Lose() = 0;
};

// A DirectDraw object showing its frames through `presenter`.
HRESULT CreateDirectDrawObject(std::unique_ptr<Presenter> presenter, IDirectDraw** object);

}  // namespace nupe::platform_detail

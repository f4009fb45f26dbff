#pragma once
// Internal to platform/: DirectDraw's frames shown in an X window on the
// process's own connection, sending the server only what changed.
//
// The frame is painted (scaled, converted) into an image of the window's own
// pixels that mirrors the screen, shared with the server where it can (MIT
// shared memory), and only the rectangles that changed are painted and put.
// The window may be ours or another client's (a screen-saver manager's,
// given by id), whole or a rectangle of it (one monitor of several); a window
// that is resized is followed. An expose, a new mode, a resize or a restore
// sends the whole frame once.
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ddraw.h"
#include "platform/pixels.h"
#include "platform/present_pixels.h"
#include "platform/present_region.h"
#include "platform/x11/window_image.h"

namespace nupe::platform_detail {

class WindowPresenter {
 public:
  WindowPresenter();
  ~WindowPresenter();
  WindowPresenter(const WindowPresenter&) = delete;
  WindowPresenter& operator=(const WindowPresenter&) = delete;

  // Shows frames in X window `window`: in `area` of it (window coordinates)
  // when given, else in all of it at whatever size it has. False when it
  // cannot: no X connection, no such window, or pixels of a kind frames
  // cannot be painted into.
  bool Open(std::uintptr_t window, const Rect* area);
  // Stops showing: gives back the image and stops watching the window,
  // which is left as it is.
  void Close();

  // Frames of width × height in `format` from now on. The area turns black.
  HRESULT Enter(std::int32_t width, std::int32_t height, TPixelFormat format);

  // Shows `frame` (of the size and format entered). `changed` lists the only
  // rectangles of the frame that may differ from the frame shown last; null
  // when any pixel may. With pacing, waits until one refresh interval has
  // passed since the last frame, as a flip at vsync would.
  HRESULT Present(const PixelBuffer& frame, const Rect* changed, std::size_t count);

  // Frames per second at most (a display's refresh rate); 0 for no limit.
  void SetPacing(double framesPerSecond);

  // Where the frame lies, in window coordinates.
  Rect Shown() const;

  // The window is gone, or Lose() was called, since the last Restore.
  bool Lost() const { return lost_; }
  HRESULT Restore();
  void Lose() { lost_ = true; }

 private:
  bool MakeImage(std::int32_t width, std::int32_t height);
  void TakeEvents();
  bool FillBlack();  // the whole area
  bool Put(const std::vector<Rect>& rects);

  std::uintptr_t window_ = 0;
  bool following_ = true;  // the area is the whole window
  Rect area_{};
  std::int32_t frameWidth_ = 0, frameHeight_ = 0;
  TPixelFormat format_ = pf32bit;
  bool entered_ = false;
  bool whole_ = true;  // the next present sends everything
  bool blank_ = false;  // the image is all black
  bool lost_ = false;
  std::unique_ptr<WindowImage> image_;
  FramePainter painter_;
  ChangeRegion region_;
  std::chrono::steady_clock::duration interval_{};
  std::chrono::steady_clock::time_point next_{};
};

}  // namespace nupe::platform_detail

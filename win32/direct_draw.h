#pragma once
// Internal to platform/win32: the system's DirectDraw for the display and
// its surfaces. Include after win32/win32_api.h.
#include <ddraw.h>

#include <memory>

#include "platform/display.h"
#include "win32/full_screen_window.h"

namespace nupe::platform_detail {

// What a DirectDraw result means to the program: DD_OK is Ok; running out
// of (video) memory OutOfMemory; a mode the display cannot take
// UnsupportedMode; a lost surface Lost; anything else Failed.
DisplayStatus StatusOf(::HRESULT result);

// One DirectDraw object and the window it takes the display with. The
// display and each of its surfaces hold it, so that it is released after
// every surface made from it, whichever goes last; released, it ends
// exclusive mode and the system brings the earlier display mode back.
class DirectDrawObject {
 public:
  DirectDrawObject(::IDirectDraw* object, std::shared_ptr<FullScreenWindow> window)
      : object_(object), window_(std::move(window)) {}
  ~DirectDrawObject();
  DirectDrawObject(const DirectDrawObject&) = delete;
  DirectDrawObject& operator=(const DirectDrawObject&) = delete;

  ::IDirectDraw* System() const { return object_; }
  FullScreenWindow& Window() const { return *window_; }

 private:
  ::IDirectDraw* object_;
  std::shared_ptr<FullScreenWindow> window_;
};

}  // namespace nupe::platform_detail

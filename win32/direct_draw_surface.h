#pragma once
// Internal to platform/win32: a surface of the system's DirectDraw. Copies
// are BltFast; the program's pictures meet the surface through its device
// context, in the surface's own pixel format, so that a pixel value written
// is the value stored (the atlas's key 0 stays 0). Include after
// win32/win32_api.h.
#include <memory>

#include "platform/display.h"
#include "win32/direct_draw.h"

namespace nupe::platform_detail {

class DirectDrawSurface final : public Surface {
 public:
  // Takes over one reference to `surface`, a surface of `owner`.
  DirectDrawSurface(::IDirectDrawSurface* surface, std::shared_ptr<DirectDrawObject> owner);
  ~DirectDrawSurface() override;
  DirectDrawSurface(const DirectDrawSurface&) = delete;
  DirectDrawSurface& operator=(const DirectDrawSurface&) = delete;

  std::int32_t Width() const override { return width_; }
  std::int32_t Height() const override { return height_; }
  // BltFast, waiting while the blitter is busy; keyed only where `source`
  // has its key set.
  DisplayStatus Copy(Point at, Surface& source, const Rect& part, bool keyed) override;
  // DirectDraw has no such copy.
  DisplayStatus UndoKeyedCopy(Point, Surface&, Surface&, const Rect&) override { return DisplayStatus::Unsupported; }
  DisplayStatus Fill(TBitmap picture) override;
  DisplayStatus Fill(COLORREF color) override;
  // SetColorKey(DDCKEY_SRCBLT) with 0 as both ends of the key's range.
  DisplayStatus KeyOnZero() override;
  bool Read(TBitmap& picture) override;

 private:
  DisplayStatus Write(const PixelBuffer& pixels);

  ::IDirectDrawSurface* surface_;
  std::shared_ptr<DirectDrawObject> owner_;
  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  TPixelFormat format_ = pf32bit;
  bool keyed_ = false;
};

}  // namespace nupe::platform_detail

#include "win32/win32_api.h"

#include "win32/direct_draw_surface.h"

#include <new>
#include <vector>

#include "win32/gdi.h"

namespace nupe::platform_detail {

namespace {

// The program's pixel format of a surface's (pf32bit for one it has no name
// for: GDI then converts).
TPixelFormat FormatOf(const ::DDPIXELFORMAT& format) {
  switch (format.dwRGBBitCount) {
    case 16: return format.dwGBitMask == 0x03E0u ? pf15bit : pf16bit;
    case 24: return pf24bit;
    case 8: return pf8bit;
    default: return pf32bit;
  }
}

// The surface's device context for one operation, handed back at the end.
class SurfaceDC {
 public:
  explicit SurfaceDC(::IDirectDrawSurface* surface) : surface_(surface), result_(surface->GetDC(&dc_)) {}
  ~SurfaceDC() {
    if (SUCCEEDED(result_)) surface_->ReleaseDC(dc_);
  }
  SurfaceDC(const SurfaceDC&) = delete;
  SurfaceDC& operator=(const SurfaceDC&) = delete;

  ::HRESULT Result() const { return result_; }
  ::HDC Handle() const { return dc_; }
  // Hands the context back now; the result of ReleaseDC.
  ::HRESULT Release() {
    if (FAILED(result_)) return result_;
    result_ = E_FAIL;  // released
    return surface_->ReleaseDC(dc_);
  }

 private:
  ::IDirectDrawSurface* surface_;
  ::HDC dc_ = nullptr;
  ::HRESULT result_;
};

}  // namespace

DirectDrawSurface::DirectDrawSurface(::IDirectDrawSurface* surface, std::shared_ptr<DirectDrawObject> owner)
    : surface_(surface), owner_(std::move(owner)) {
  ::DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (SUCCEEDED(surface_->GetSurfaceDesc(&desc))) {
    width_ = static_cast<std::int32_t>(desc.dwWidth);
    height_ = static_cast<std::int32_t>(desc.dwHeight);
    format_ = FormatOf(desc.ddpfPixelFormat);
  }
}

DirectDrawSurface::~DirectDrawSurface() { surface_->Release(); }

DisplayStatus DirectDrawSurface::Copy(Point at, Surface& source, const Rect& part, bool keyed) {
  auto* from = dynamic_cast<DirectDrawSurface*>(&source);
  if (!from || from->owner_ != owner_) return DisplayStatus::Failed;
  ::RECT rect{part.left, part.top, part.right, part.bottom};
  const ::DWORD flags = DDBLTFAST_WAIT | (keyed && from->keyed_ ? DDBLTFAST_SRCCOLORKEY : 0);
  return StatusOf(
      surface_->BltFast(static_cast<::DWORD>(at.x), static_cast<::DWORD>(at.y), from->surface_, &rect, flags));
}

DisplayStatus DirectDrawSurface::Fill(TBitmap picture) {
  if (picture.Width() != width_ || picture.Height() != height_) return DisplayStatus::Failed;
  try {
    if (picture.PixelFormat() != format_) picture.SetPixelFormat(format_);
  } catch (const std::bad_alloc&) {
    return DisplayStatus::OutOfMemory;
  }
  return Write(picture.Pixels());
}

DisplayStatus DirectDrawSurface::Fill(COLORREF color) {
  try {
    PixelBuffer pixels(width_, height_, format_);
    const std::vector<std::uint32_t> row(static_cast<std::size_t>(width_), pixels.ValueOf(color));
    for (std::int32_t y = 0; y < height_; ++y) pixels.WriteRow(y, row.data());
    return Write(pixels);
  } catch (const std::bad_alloc&) {
    return DisplayStatus::OutOfMemory;
  }
}

DisplayStatus DirectDrawSurface::Write(const PixelBuffer& pixels) {
  SurfaceDC dc(surface_);
  if (FAILED(dc.Result())) return StatusOf(dc.Result());
  // As with the drawing calls on a device context of a surface, what GDI
  // says is not looked at: only DirectDraw's own calls can fail here.
  WriteDeviceContext(dc.Handle(), pixels);
  return StatusOf(dc.Release());
}

DisplayStatus DirectDrawSurface::KeyOnZero() {
  ::DDCOLORKEY key{};
  key.dwColorSpaceLowValue = 0;
  key.dwColorSpaceHighValue = 0;
  const DisplayStatus status = StatusOf(surface_->SetColorKey(DDCKEY_SRCBLT, &key));
  if (status == DisplayStatus::Ok) keyed_ = true;
  return status;
}

bool DirectDrawSurface::Read(TBitmap& picture) {
  try {
    TBitmap read(width_, height_, format_);
    SurfaceDC dc(surface_);
    if (FAILED(dc.Result()) || !ReadDeviceContext(dc.Handle(), 0, 0, read.Pixels())) return false;
    if (FAILED(dc.Release())) return false;
    picture = std::move(read);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

}  // namespace nupe::platform_detail

// DirectDraw on Windows: the system's ddraw.dll behind our interfaces. Each
// object of ours holds one of the system's; the only conversion is at GetDC,
// where the saver's GDI calls (made on our pixel buffers) meet the surface's
// own device context.
#include "platform/win32/win32_api.h"

#include <new>

#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/ddraw_offscreen.h"
#include "platform/ddraw_window.h"
#include "platform/win32/gdi.h"
#include "platform/win32/saver_window.h"

// Last: ddraw.h makes macros of the names platform/ddraw.h declares. What
// follows uses them with the same values.
#include <ddraw.h>

namespace nupe {

namespace {

HRESULT Ours(::HRESULT result) { return static_cast<HRESULT>(result); }

// Our pixel format of a surface of the system (pf32bit when it has none of
// ours: GDI then converts).
TPixelFormat FormatOf(::IDirectDrawSurface* surface) {
  ::DDSURFACEDESC desc{};
  desc.dwSize = sizeof desc;
  if (FAILED(surface->GetSurfaceDesc(&desc))) return pf32bit;
  const ::DDPIXELFORMAT& pf = desc.ddpfPixelFormat;
  switch (pf.dwRGBBitCount) {
    case 16: return pf.dwGBitMask == 0x03E0u ? pf15bit : pf16bit;
    case 24: return pf24bit;
    case 8: return pf8bit;
    default: return pf32bit;
  }
}

class SystemDirectDraw;

class SystemSurface final : public IDirectDrawSurface {
 public:
  SystemSurface(::IDirectDrawSurface* surface, bool primary) : surface_(surface), primary_(primary) {}

  ::IDirectDrawSurface* System() const { return surface_; }

  std::uint32_t Release() override {
    // The primary surface takes its back buffer with it.
    if (back_) {
      back_->Destroy();
      back_ = nullptr;
    }
    return Destroy();
  }

  HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) override {
    if (!caps || !surface) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    if (back_ && caps->dwCaps == DDSCAPS_BACKBUFFER) {
      *surface = back_;
      return DD_OK;
    }
    ::DDSCAPS wanted{};
    wanted.dwCaps = caps->dwCaps;
    ::IDirectDrawSurface* attached = nullptr;
    const ::HRESULT result = surface_->GetAttachedSurface(&wanted, &attached);
    if (FAILED(result)) return Ours(result);
    auto* ours = new (std::nothrow) SystemSurface(attached, false);
    if (!ours) {
      attached->Release();
      return DDERR_OUTOFMEMORY;
    }
    if (primary_ && caps->dwCaps == DDSCAPS_BACKBUFFER) back_ = ours;
    *surface = ours;
    return DD_OK;
  }

  // The surface's picture in a buffer of ours, in the surface's format, for
  // our GDI calls; ReleaseDC writes it back.
  HRESULT GetDC(HDC* dc) override {
    if (!dc) return DDERR_INVALIDPARAMS;
    if (systemDC_) return DDERR_DCALREADYCREATED;
    ::HDC systemDC = nullptr;
    const ::HRESULT result = surface_->GetDC(&systemDC);
    if (FAILED(result)) return Ours(result);
    ::DDSURFACEDESC desc{};
    desc.dwSize = sizeof desc;
    surface_->GetSurfaceDesc(&desc);
    try {
      pixels_ = PixelBuffer(static_cast<std::int32_t>(desc.dwWidth), static_cast<std::int32_t>(desc.dwHeight),
                            FormatOf(surface_));
    } catch (const std::bad_alloc&) {
      surface_->ReleaseDC(systemDC);
      return DDERR_OUTOFMEMORY;
    }
    platform_detail::ReadDeviceContext(systemDC, 0, 0, pixels_);
    systemDC_ = systemDC;
    context_.Pixels = &pixels_;
    *dc = &context_;
    return DD_OK;
  }

  HRESULT ReleaseDC(HDC dc) override {
    if (!systemDC_ || dc != &context_) return DDERR_INVALIDPARAMS;
    platform_detail::WriteDeviceContext(systemDC_, pixels_);
    const ::HRESULT result = surface_->ReleaseDC(systemDC_);
    systemDC_ = nullptr;
    context_.Pixels = nullptr;
    pixels_ = PixelBuffer();
    return Ours(result);
  }

  HRESULT SetColorKey(std::uint32_t flags, DDCOLORKEY* key) override {
    if (!key) return Ours(surface_->SetColorKey(flags, nullptr));
    ::DDCOLORKEY systemKey{};
    systemKey.dwColorSpaceLowValue = key->dwColorSpaceLowValue;
    systemKey.dwColorSpaceHighValue = key->dwColorSpaceHighValue;
    return Ours(surface_->SetColorKey(flags, &systemKey));
  }

  HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source, Rect* sourceRect,
                  std::uint32_t flags) override {
    auto* from = dynamic_cast<SystemSurface*>(source);
    if (!from) return DDERR_INVALIDPARAMS;
    ::RECT rect{};
    if (sourceRect) rect = ::RECT{sourceRect->left, sourceRect->top, sourceRect->right, sourceRect->bottom};
    return Ours(surface_->BltFast(x, y, from->surface_, sourceRect ? &rect : nullptr, flags));
  }

  HRESULT Flip(IDirectDrawSurface* target, std::uint32_t flags) override {
    ::IDirectDrawSurface* to = nullptr;
    if (target) {
      auto* ours = dynamic_cast<SystemSurface*>(target);
      if (!ours) return DDERR_INVALIDPARAMS;
      to = ours->surface_;
    }
    return Ours(surface_->Flip(to, flags));
  }

  HRESULT Restore() override { return Ours(surface_->Restore()); }

 private:
  ~SystemSurface() override = default;

  std::uint32_t Destroy() {
    if (systemDC_) surface_->ReleaseDC(systemDC_);
    const ULONG left = surface_->Release();
    delete this;
    return left;
  }

  ::IDirectDrawSurface* surface_;
  bool primary_;
  SystemSurface* back_ = nullptr;  // the primary's back buffer, once asked for
  ::HDC systemDC_ = nullptr;        // between GetDC and ReleaseDC
  PixelBuffer pixels_;
  DeviceContext context_;
};

SystemDirectDraw* g_current = nullptr;

class SystemDirectDraw final : public IDirectDraw {
 public:
  explicit SystemDirectDraw(::IDirectDraw* object) : object_(object) { g_current = this; }

  std::uint32_t Release() override {
    // Released, the system's object leaves full screen and brings the
    // earlier display mode back.
    const ULONG left = object_->Release();
    if (g_current == this) g_current = nullptr;
    delete this;
    return left;
  }

  HRESULT SetCooperativeLevel(WindowId window, std::uint32_t flags) override {
    // Full screen needs a window: the saver's own unless one is given.
    ::HWND handle = window ? reinterpret_cast<::HWND>(window) : platform_detail::SaverWindow();
    if (!handle) return DDERR_GENERIC;
    window_ = handle;
    return Ours(object_->SetCooperativeLevel(handle, flags));
  }

  HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel) override {
    const ::HRESULT result = object_->SetDisplayMode(width, height, bitsPerPixel);
    if (SUCCEEDED(result) && window_ == platform_detail::SaverWindow())
      platform_detail::ShowSaverWindow(static_cast<int>(width), static_cast<int>(height));
    return Ours(result);
  }

  HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) override {
    if (!desc || !surface || outer) return DDERR_INVALIDPARAMS;
    *surface = nullptr;
    ::DDSURFACEDESC system{};
    system.dwSize = sizeof system;
    system.dwFlags = desc->dwFlags;
    system.dwHeight = desc->dwHeight;
    system.dwWidth = desc->dwWidth;
    system.dwBackBufferCount = desc->dwBackBufferCount;
    system.ddsCaps.dwCaps = desc->ddsCaps.dwCaps;
    system.ddckCKSrcBlt.dwColorSpaceLowValue = desc->ddckCKSrcBlt.dwColorSpaceLowValue;
    system.ddckCKSrcBlt.dwColorSpaceHighValue = desc->ddckCKSrcBlt.dwColorSpaceHighValue;
    if (desc->dwFlags & DDSD_PIXELFORMAT) {
      const DDPIXELFORMAT& pf = desc->ddpfPixelFormat;
      system.ddpfPixelFormat.dwSize = sizeof system.ddpfPixelFormat;
      system.ddpfPixelFormat.dwFlags = pf.dwFlags;
      system.ddpfPixelFormat.dwFourCC = pf.dwFourCC;
      system.ddpfPixelFormat.dwRGBBitCount = pf.dwRGBBitCount;
      system.ddpfPixelFormat.dwRBitMask = pf.dwRBitMask;
      system.ddpfPixelFormat.dwGBitMask = pf.dwGBitMask;
      system.ddpfPixelFormat.dwBBitMask = pf.dwBBitMask;
      system.ddpfPixelFormat.dwRGBAlphaBitMask = pf.dwRGBAlphaBitMask;
    }
    ::IDirectDrawSurface* made = nullptr;
    const ::HRESULT result = object_->CreateSurface(&system, &made, nullptr);
    if (FAILED(result)) return Ours(result);
    auto* ours = new (std::nothrow) SystemSurface(made, (desc->ddsCaps.dwCaps & DDSCAPS_PRIMARYSURFACE) != 0);
    if (!ours) {
      made->Release();
      return DDERR_OUTOFMEMORY;
    }
    *surface = ours;
    return DD_OK;
  }

  ::HWND Window() const { return window_; }

 private:
  ~SystemDirectDraw() override = default;
  ::IDirectDraw* object_;
  ::HWND window_ = nullptr;
};

}  // namespace

HRESULT DirectDrawCreate(void* driverGuid, IDirectDraw** object, void* outer) {
  if (!object || outer) return DDERR_INVALIDPARAMS;
  *object = nullptr;
  ::IDirectDraw* system = nullptr;
  const ::HRESULT result = ::DirectDrawCreate(static_cast<GUID*>(driverGuid), &system, nullptr);
  if (FAILED(result)) return Ours(result);
  auto* ours = new (std::nothrow) SystemDirectDraw(system);
  if (!ours) {
    system->Release();
    return DDERR_OUTOFMEMORY;
  }
  *object = ours;
  return DD_OK;
}

// The display lists its own modes on Windows.
HRESULT DirectDrawCreateWithModes(const std::vector<DisplaySetting>&, IDirectDraw** object) {
  return DirectDrawCreate(nullptr, object, nullptr);
}

std::uintptr_t DirectDrawWindowHandle() {
  return g_current ? reinterpret_cast<std::uintptr_t>(g_current->Window()) : 0;
}

std::uintptr_t DirectDrawBoxOwner() { return DirectDrawWindowHandle(); }

}  // namespace nupe

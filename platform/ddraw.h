#pragma once
// The DirectDraw operations the saver uses, with their names, flags and result
// codes. The display is an SDL window; surfaces are pixel buffers in memory.
#include <cstdint>

#include "platform/geometry.h"
#include "platform/window_handle.h"

namespace nupe {
struct DeviceContext;
using HDC = DeviceContext*;
}

namespace nupe {

using HRESULT = std::int32_t;

constexpr HRESULT DD_OK = 0;
constexpr HRESULT DDERR_GENERIC = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT DDERR_UNSUPPORTED = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT DDERR_INVALIDPARAMS = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT DDERR_UNSUPPORTEDMODE = static_cast<HRESULT>(0x8876024Eu);
constexpr HRESULT DDERR_WASSTILLDRAWING = static_cast<HRESULT>(0x8876021Cu);
constexpr HRESULT DDERR_SURFACELOST = static_cast<HRESULT>(0x887601C2u);
constexpr HRESULT DDERR_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT DDERR_INVALIDRECT = static_cast<HRESULT>(0x88760096u);
constexpr HRESULT DDERR_NOEXCLUSIVEMODE = static_cast<HRESULT>(0x887600E1u);
constexpr HRESULT DDERR_NOTFOUND = static_cast<HRESULT>(0x887600FFu);
constexpr HRESULT DDERR_NOTFLIPPABLE = static_cast<HRESULT>(0x88760246u);
constexpr HRESULT DDERR_DCALREADYCREATED = static_cast<HRESULT>(0x8876026Cu);

constexpr std::uint32_t DDSCL_FULLSCREEN = 0x00000001u;
constexpr std::uint32_t DDSCL_EXCLUSIVE = 0x00000010u;

constexpr std::uint32_t DDSD_CAPS = 0x00000001u;
constexpr std::uint32_t DDSD_HEIGHT = 0x00000002u;
constexpr std::uint32_t DDSD_WIDTH = 0x00000004u;
constexpr std::uint32_t DDSD_BACKBUFFERCOUNT = 0x00000020u;

constexpr std::uint32_t DDSCAPS_BACKBUFFER = 0x00000004u;
constexpr std::uint32_t DDSCAPS_COMPLEX = 0x00000008u;
constexpr std::uint32_t DDSCAPS_FLIP = 0x00000010u;
constexpr std::uint32_t DDSCAPS_OFFSCREENPLAIN = 0x00000040u;
constexpr std::uint32_t DDSCAPS_PRIMARYSURFACE = 0x00000200u;

constexpr std::uint32_t DDCKEY_SRCBLT = 0x00000008u;

constexpr std::uint32_t DDBLTFAST_SRCCOLORKEY = 0x00000001u;
constexpr std::uint32_t DDBLTFAST_WAIT = 0x00000010u;

struct DDCOLORKEY {
  std::uint32_t dwColorSpaceLowValue = 0;
  std::uint32_t dwColorSpaceHighValue = 0;
};

struct DDSCAPS {
  std::uint32_t dwCaps = 0;
};

struct DDPIXELFORMAT {
  std::uint32_t dwSize = 32;
  std::uint32_t dwFlags = 0;
  std::uint32_t dwFourCC = 0;
  std::uint32_t dwRGBBitCount = 0;
  std::uint32_t dwRBitMask = 0;
  std::uint32_t dwGBitMask = 0;
  std::uint32_t dwBBitMask = 0;
  std::uint32_t dwRGBAlphaBitMask = 0;
};

// The first-version surface description, 108 bytes as the saver fills it.
// lpSurface, where a locked surface's pixels would be found, is a 32-bit
// field that keeps that size; nothing locks surfaces, so it stays 0.
struct DDSURFACEDESC {
  std::uint32_t dwSize = 108;
  std::uint32_t dwFlags = 0;
  std::uint32_t dwHeight = 0;
  std::uint32_t dwWidth = 0;
  std::int32_t lPitch = 0;
  std::uint32_t dwBackBufferCount = 0;
  std::uint32_t dwZBufferBitDepth = 0;
  std::uint32_t dwAlphaBitDepth = 0;
  std::uint32_t dwReserved = 0;
  std::uint32_t lpSurface = 0;
  DDCOLORKEY ddckCKDestOverlay;
  DDCOLORKEY ddckCKDestBlt;
  DDCOLORKEY ddckCKSrcOverlay;
  DDCOLORKEY ddckCKSrcBlt;
  DDPIXELFORMAT ddpfPixelFormat;
  DDSCAPS ddsCaps;
};
static_assert(sizeof(DDSURFACEDESC) == 108);

class IDirectDrawSurface {
 public:
  virtual std::uint32_t Release() = 0;
  virtual HRESULT GetAttachedSurface(DDSCAPS* caps, IDirectDrawSurface** surface) = 0;
  virtual HRESULT GetDC(HDC* dc) = 0;
  virtual HRESULT ReleaseDC(HDC dc) = 0;
  virtual HRESULT SetColorKey(std::uint32_t flags, DDCOLORKEY* key) = 0;
  virtual HRESULT BltFast(std::uint32_t x, std::uint32_t y, IDirectDrawSurface* source,
                          Rect* sourceRect, std::uint32_t flags) = 0;
  virtual HRESULT Flip(IDirectDrawSurface* target, std::uint32_t flags) = 0;
  virtual HRESULT Restore() = 0;

 protected:
  virtual ~IDirectDrawSurface() = default;
};

class IDirectDraw {
 public:
  virtual std::uint32_t Release() = 0;
  virtual HRESULT SetCooperativeLevel(WindowId window, std::uint32_t flags) = 0;
  virtual HRESULT SetDisplayMode(std::uint32_t width, std::uint32_t height, std::uint32_t bitsPerPixel) = 0;
  virtual HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, void* outer) = 0;

 protected:
  virtual ~IDirectDraw() = default;
};

// The primary display's DirectDraw object (no driver id, no outer object).
//
// How the stand-in behaves:
// - SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN) takes
//   the display for the object; `window` (an X window id or 0) is kept as
//   the cooperative window, but the display is shown in a window of its own.
// - SetDisplayMode(W, H, Depth): that window, borderless, covers the primary
//   display at the desktop's size (DirectDrawWindowHandle in ddraw_window.h
//   names it); the back buffer is W × H in the Depth format (15, 16, 24
//   or 32), shown scaled, aspect kept, black bars, nearest pixel. The
//   monitor's own mode never changes. DDERR_UNSUPPORTEDMODE for a size
//   the display does not list (its desktop size always works) or a depth
//   that cannot be made.
// - Surfaces are pixels in memory in the Depth format (32-bit pixels keep
//   their top byte 0). BltFast clips the rectangle to both surfaces and, with
//   DDBLTFAST_SRCCOLORKEY, skips the source pixels equal to the colour key.
// - Flip shows the back buffer and exchanges the two buffers, at most once
//   per refresh of the display (as a flip at vsync); a window that is gone
//   gives DDERR_SURFACELOST until Restore. (FlipChanged in ddraw_flip.h
//   sends the screen only what changed.)
// - Releasing the primary surface takes its back buffer; releasing the
//   DirectDraw object leaves full screen (surfaces still held stay readable
//   memory but show nothing).
// - Its surfaces can also take back a keyed copy, which DirectDraw itself
//   cannot (ddraw_undo.h).
HRESULT DirectDrawCreate(void* driverGuid, IDirectDraw** object, void* outer);

}  // namespace nupe

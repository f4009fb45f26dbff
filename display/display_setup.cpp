#include "display/display_setup.h"

#include "display/atlas.h"
#include "platform/exception.h"
#include "settings/color.h"

namespace nupe {

namespace {

// A mode no display can take still gets through to SetDisplayMode, which
// refuses it with the error box; its probe is then one pixel instead of a
// picture too large to make.
constexpr std::int64_t kMaxDesktopCopyPixels = std::int64_t{1} << 26;

bool PlausibleSize(std::int32_t w, std::int32_t h) {
  return w > 0 && h > 0 && static_cast<std::int64_t>(w) * h <= kMaxDesktopCopyPixels;
}

DDSURFACEDESC PlainSurface(std::int32_t width, std::int32_t height) {
  DDSURFACEDESC desc;
  desc.dwFlags = DDSD_CAPS | DDSD_HEIGHT | DDSD_WIDTH;
  desc.ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN;
  desc.dwWidth = static_cast<std::uint32_t>(width);
  desc.dwHeight = static_cast<std::uint32_t>(height);
  return desc;
}

}  // namespace

void ReportDisplayFailure(HWND window, const DisplayServices& services) {
  if (services.MessageBox) services.MessageBox(window, kDisplayFailureText, kDisplayFailureCaption, MB_OK);
  if (services.ProcessMessages) services.ProcessMessages();
  if (services.Terminate) services.Terminate();
}

void SetUpDisplay(DisplayMode& mode, Settings& settings, HWND window, DisplaySurfaces& surfaces, bool& active,
                  const DisplayServices& services) {
  const std::int32_t W = mode.W, H = mode.H;
  // Any step that is not DD_OK reports once and ends the set-up.
  auto failed = [&](HRESULT hr) {
    if (hr == DD_OK) return false;
    ReportDisplayFailure(window, services);
    return true;
  };

  // 1-6: the desktop as it is now, scaled to the mode, in the mode's format.
  TBitmap desktopCopy;
  {
    TBitmap screen = services.CaptureScreen ? services.CaptureScreen() : TBitmap();
    HDC screenDC = screen.Canvas().Handle();
    if (mode.Depth == 0) mode.Depth = GetDeviceCaps(screenDC, PLANES) * GetDeviceCaps(screenDC, BITSPIXEL);
    if (PlausibleSize(W, H)) desktopCopy = TBitmap(W, H, screen.PixelFormat());
    else desktopCopy = TBitmap(1, 1, screen.PixelFormat());
    StretchBlt(desktopCopy.Canvas().Handle(), 0, 0, W, H, screenDC, 0, 0, screen.Width(), screen.Height(), SRCCOPY);
    TPixelFormat format;
    if (PixelFormatOfDepth(mode.Depth, format)) desktopCopy.SetPixelFormat(format);
  }

  // 7: no drawing colour may turn into the transparent value.
  settings.NupeColor = KeySafeColor(ColorToRGB(settings.NupeColor), desktopCopy);
  settings.IbikiColor = KeySafeColor(ColorToRGB(settings.IbikiColor), desktopCopy);
  settings.FuchiColor = KeySafeColor(ColorToRGB(settings.FuchiColor), desktopCopy);

  // 8-11: the display, exclusively, at the mode in use.
  IDirectDraw* dd = nullptr;
  const HRESULT created = services.CreateDirectDraw ? services.CreateDirectDraw(&dd) : DDERR_GENERIC;
  if (created != DD_OK && dd) {
    dd->Release();  // a failed create hands nothing out
    dd = nullptr;
  }
  surfaces.DirectDrawObject = dd;
  if (failed(created)) return;
  if (failed(dd->SetCooperativeLevel(window, DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) return;
  if (failed(dd->SetDisplayMode(static_cast<std::uint32_t>(W), static_cast<std::uint32_t>(H),
                                static_cast<std::uint32_t>(mode.Depth))))
    return;
  if (services.ProcessMessages) services.ProcessMessages();

  // 12-16: the surfaces.
  DDSURFACEDESC primary;
  primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  primary.dwBackBufferCount = 1;
  if (failed(dd->CreateSurface(&primary, &surfaces.PrimarySurface, nullptr))) return;
  DDSCAPS back;
  back.dwCaps = DDSCAPS_BACKBUFFER;
  if (failed(surfaces.PrimarySurface->GetAttachedSurface(&back, &surfaces.BackBuffer))) return;

  TBitmap atlasPicture;
  if (!services.LoadAtlasPicture || !services.LoadAtlasPicture(atlasPicture))
    throw Exception("The picture resource BmpA is missing or unreadable.");
  DDSURFACEDESC atlas = PlainSurface(atlasPicture.Width(), atlasPicture.Height());
  if (failed(dd->CreateSurface(&atlas, &surfaces.AtlasSurface, nullptr))) return;
  DDSURFACEDESC desktop = PlainSurface(W, H);
  if (failed(dd->CreateSurface(&desktop, &surfaces.DesktopSurface, nullptr))) return;
  DDSURFACEDESC background = PlainSurface(W, H);
  if (failed(dd->CreateSurface(&background, &surfaces.BackgroundSurface, nullptr))) return;

  // 17: the coloured atlas, its colour key 0.
  TPixelFormat format = pf32bit;
  PixelFormatOfDepth(mode.Depth, format);
  if (failed(PaintAtlas(atlasPicture, settings, format, surfaces.AtlasSurface))) return;

  // 18: the desktop picture.
  if (settings.Desktop) {
    HDC dc = nullptr;
    if (failed(surfaces.DesktopSurface->GetDC(&dc))) return;
    BitBlt(dc, 0, 0, W, H, desktopCopy.Canvas().Handle(), 0, 0, SRCCOPY);
    if (failed(surfaces.DesktopSurface->ReleaseDC(dc))) return;
  }

  // 19: the solid background (never colour-keyed, so not made key-safe).
  {
    HDC dc = nullptr;
    if (failed(surfaces.BackgroundSurface->GetDC(&dc))) return;
    const RECT all{0, 0, W, H};
    HBRUSH brush = CreateSolidBrush(ColorToRGB(settings.BackColor));
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    if (failed(surfaces.BackgroundSurface->ReleaseDC(dc))) return;
  }

  // 20-21.
  desktopCopy = TBitmap();
  active = true;
}

void ReleaseDisplay(DisplaySurfaces& surfaces) {
  if (!surfaces.DirectDrawObject) return;
  IDirectDrawSurface** owned[] = {&surfaces.PrimarySurface, &surfaces.AtlasSurface, &surfaces.DesktopSurface,
                                  &surfaces.BackgroundSurface};
  for (IDirectDrawSurface** s : owned) {
    if (*s) {
      (*s)->Release();
      *s = nullptr;
    }
    if (s == &surfaces.PrimarySurface) surfaces.BackBuffer = nullptr;  // went with the primary
  }
  surfaces.DirectDrawObject->Release();
  surfaces.DirectDrawObject = nullptr;
}

}  // namespace nupe

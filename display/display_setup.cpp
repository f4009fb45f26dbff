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

void ReportDisplayFailure(WindowId window, const DisplayServices& services) {
  if (services.MessageBox) services.MessageBox(window, kDisplayFailureText, kDisplayFailureCaption, MB_OK);
  if (services.ProcessMessages) services.ProcessMessages();
  if (services.Terminate) services.Terminate();
}

namespace {

// The set-up's DirectDraw results: the first that is not DD_OK reports the
// failure once, and the set-up ends there.
class Steps {
 public:
  Steps(WindowId window, const DisplayServices& services) : window_(window), services_(services) {}
  bool Failed(HRESULT hr) const {
    if (hr == DD_OK) return false;
    ReportDisplayFailure(window_, services_);
    return true;
  }
  WindowId Window() const { return window_; }
  const DisplayServices& Services() const { return services_; }

 private:
  WindowId window_;
  const DisplayServices& services_;
};

// The mode's Depth, 0 being the screen's, and the pixel format a picture of
// the mode takes: the Depth's, or the screen's own for a Depth that has none.
TPixelFormat SettleDepth(DisplayMode& mode, const DisplayServices& services) {
  const std::int32_t screenDepth = services.ScreenDepth ? services.ScreenDepth() : 0;
  if (mode.Depth == 0) mode.Depth = screenDepth;
  TPixelFormat format = pf32bit;
  if (!PixelFormatOfDepth(mode.Depth, format)) PixelFormatOfDepth(screenDepth, format);
  return format;
}

// The picture for the desktop surface: the desktop as it is now, scaled to
// the mode, in `format`. Without the desktop in the frame the screen is not
// read: one pixel in `format` is all the colour probe needs.
TBitmap TakeDesktopCopy(const DisplayMode& mode, TPixelFormat format, bool desktop,
                        const DisplayServices& services) {
  if (!desktop || !services.CaptureScreen) return TBitmap(1, 1, format);
  TBitmap screen = services.CaptureScreen();
  if (screen.Width() == mode.W && screen.Height() == mode.H) {
    screen.SetPixelFormat(format);  // one to one: the picture itself
    return screen;
  }
  TBitmap copy = PlausibleSize(mode.W, mode.H) ? TBitmap(mode.W, mode.H, screen.PixelFormat())
                                               : TBitmap(1, 1, screen.PixelFormat());
  StretchBlt(copy.Canvas().Handle(), 0, 0, copy.Width(), copy.Height(), screen.Canvas().Handle(), 0, 0,
             screen.Width(), screen.Height(), SRCCOPY);
  copy.SetPixelFormat(format);
  return copy;
}

// No drawing colour may turn into the atlas's transparent value in the
// mode's format (system colours are resolved first).
void MakeColoursKeySafe(Settings& settings, TBitmap& probe) {
  settings.FigureColor = KeySafeColor(ColorToRGB(settings.FigureColor), probe);
  settings.SnoreColor = KeySafeColor(ColorToRGB(settings.SnoreColor), probe);
  settings.OutlineColor = KeySafeColor(ColorToRGB(settings.OutlineColor), probe);
}

// The DirectDraw object, holding the display exclusively at the mode in use.
bool TakeDisplay(const DisplayMode& mode, DisplaySurfaces& surfaces, const Steps& steps) {
  const DisplayServices& services = steps.Services();
  IDirectDraw* dd = nullptr;
  const HRESULT created = services.CreateDirectDraw ? services.CreateDirectDraw(&dd) : DDERR_GENERIC;
  if (created != DD_OK && dd) {
    dd->Release();  // a failed create hands nothing out
    dd = nullptr;
  }
  surfaces.DirectDrawObject = dd;
  if (steps.Failed(created)) return false;
  if (steps.Failed(dd->SetCooperativeLevel(steps.Window(), DDSCL_EXCLUSIVE | DDSCL_FULLSCREEN))) return false;
  if (steps.Failed(dd->SetDisplayMode(static_cast<std::uint32_t>(mode.W), static_cast<std::uint32_t>(mode.H),
                                      static_cast<std::uint32_t>(mode.Depth))))
    return false;
  // The messages the mode change caused.
  if (services.ProcessMessages) services.ProcessMessages();
  return true;
}

// The flipping chain, then the atlas, desktop and background surfaces.
bool CreateSurfaces(const DisplayMode& mode, const TBitmap& atlasPicture, DisplaySurfaces& surfaces,
                    const Steps& steps) {
  IDirectDraw* dd = surfaces.DirectDrawObject;
  DDSURFACEDESC primary;
  primary.dwFlags = DDSD_CAPS | DDSD_BACKBUFFERCOUNT;
  primary.ddsCaps.dwCaps = DDSCAPS_PRIMARYSURFACE | DDSCAPS_FLIP | DDSCAPS_COMPLEX;
  primary.dwBackBufferCount = 1;
  if (steps.Failed(dd->CreateSurface(&primary, &surfaces.PrimarySurface, nullptr))) return false;
  DDSCAPS back;
  back.dwCaps = DDSCAPS_BACKBUFFER;
  if (steps.Failed(surfaces.PrimarySurface->GetAttachedSurface(&back, &surfaces.BackBuffer))) return false;
  DDSURFACEDESC atlas = PlainSurface(atlasPicture.Width(), atlasPicture.Height());
  if (steps.Failed(dd->CreateSurface(&atlas, &surfaces.AtlasSurface, nullptr))) return false;
  DDSURFACEDESC desktop = PlainSurface(mode.W, mode.H);
  if (steps.Failed(dd->CreateSurface(&desktop, &surfaces.DesktopSurface, nullptr))) return false;
  DDSURFACEDESC background = PlainSurface(mode.W, mode.H);
  return !steps.Failed(dd->CreateSurface(&background, &surfaces.BackgroundSurface, nullptr));
}

// The desktop picture into its surface.
bool FillDesktop(const DisplayMode& mode, TBitmap& desktopCopy, IDirectDrawSurface* surface, const Steps& steps) {
  HDC dc = nullptr;
  if (steps.Failed(surface->GetDC(&dc))) return false;
  BitBlt(dc, 0, 0, mode.W, mode.H, desktopCopy.Canvas().Handle(), 0, 0, SRCCOPY);
  return !steps.Failed(surface->ReleaseDC(dc));
}

// The solid background (never colour-keyed, so not made key-safe).
bool FillBackground(const DisplayMode& mode, TColor color, IDirectDrawSurface* surface, const Steps& steps) {
  HDC dc = nullptr;
  if (steps.Failed(surface->GetDC(&dc))) return false;
  const Rect all{0, 0, mode.W, mode.H};
  HBRUSH brush = CreateSolidBrush(ColorToRGB(color));
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  return !steps.Failed(surface->ReleaseDC(dc));
}

}  // namespace

void SetUpDisplay(DisplayMode& mode, Settings& settings, WindowId window, DisplaySurfaces& surfaces, bool& active,
                  const DisplayServices& services) {
  const Steps steps(window, services);
  const TPixelFormat format = SettleDepth(mode, services);
  TBitmap desktopCopy = TakeDesktopCopy(mode, format, settings.DesktopBackground, services);
  MakeColoursKeySafe(settings, desktopCopy);
  if (!TakeDisplay(mode, surfaces, steps)) return;

  TBitmap atlasPicture;
  if (!services.LoadAtlasPicture || !services.LoadAtlasPicture(atlasPicture))
    throw Exception("The picture resource BmpA is missing or unreadable.");
  if (!CreateSurfaces(mode, atlasPicture, surfaces, steps)) return;

  TPixelFormat atlasFormat = pf32bit;
  PixelFormatOfDepth(mode.Depth, atlasFormat);
  if (steps.Failed(PaintAtlas(atlasPicture, settings, atlasFormat, surfaces.AtlasSurface, &surfaces.Ink))) return;
  if (settings.DesktopBackground && !FillDesktop(mode, desktopCopy, surfaces.DesktopSurface, steps)) return;
  desktopCopy = TBitmap();  // laid down: let go before the background is filled
  if (!FillBackground(mode, settings.BackgroundColor, surfaces.BackgroundSurface, steps)) return;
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

#include "display/display_setup.h"

#include <utility>

#include "display/atlas.h"
#include "display/figure_scale.h"
#include "platform/exception.h"
#include "platform/texts.h"
#include "settings/color.h"

namespace nupe {

namespace {

// A mode no display can take still gets through to Enter, which refuses it
// with the failure box; its probe is then one pixel instead of a picture too
// large to make.
constexpr std::int64_t kMaxDesktopCopyPixels = std::int64_t{1} << 26;

bool PlausibleSize(std::int32_t w, std::int32_t h) {
  return w > 0 && h > 0 && static_cast<std::int64_t>(w) * h <= kMaxDesktopCopyPixels;
}

// The set-up's steps: the first that does not succeed shows the failure box
// once, and the set-up ends there.
class Steps {
 public:
  Steps(DisplaySurfaces& surfaces, const DisplayServices& services) : surfaces_(surfaces), services_(services) {}
  bool Failed(DisplayStatus status) const {
    if (status == DisplayStatus::Ok) return false;
    if (services_.FailedWith) services_.FailedWith(status);
    const WindowId owner = surfaces_.Screen ? surfaces_.Screen->BoxOwner() : 0;
    if (services_.ShowFailure) services_.ShowFailure(owner, UiText(TextId::DisplayFailure), kDisplayFailureCaption);
    return true;
  }

 private:
  DisplaySurfaces& surfaces_;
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
TBitmap TakeDesktopCopy(const DisplayMode& mode, TPixelFormat format, bool desktop, const DisplayServices& services) {
  if (!desktop) return TBitmap(1, 1, format);
  if (!services.CaptureScreen)
    return PlausibleSize(mode.W, mode.H) ? TBitmap(mode.W, mode.H, format) : TBitmap(1, 1, format);
  TBitmap screen = services.CaptureScreen();
  if (screen.Width() == mode.W && screen.Height() == mode.H) {
    screen.SetPixelFormat(format);  // one to one: the picture itself
    return screen;
  }
  TBitmap copy = PlausibleSize(mode.W, mode.H) ? TBitmap(mode.W, mode.H, screen.PixelFormat())
                                               : TBitmap(1, 1, screen.PixelFormat());
  StretchBlt(copy.Canvas().Handle(), 0, 0, copy.Width(), copy.Height(), screen.Canvas().Handle(), 0, 0, screen.Width(),
             screen.Height(), SRCCOPY);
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

// The display, taken at the mode in use.
bool TakeDisplay(const DisplayMode& mode, DisplaySurfaces& surfaces, const DisplayServices& services,
                 const Steps& steps) {
  surfaces.Screen = services.OpenDisplay ? services.OpenDisplay() : nullptr;
  if (steps.Failed(surfaces.Screen ? DisplayStatus::Ok : DisplayStatus::Failed)) return false;
  return !steps.Failed(surfaces.Screen->Enter(mode.W, mode.H, mode.Depth));
}

// The flipping pair, then the atlas, desktop and background surfaces.
bool CreateSurfaces(const DisplayMode& mode, const TBitmap& atlasPicture, std::int32_t scale, DisplaySurfaces& surfaces,
                    const Steps& steps) {
  Display& screen = *surfaces.Screen;
  if (steps.Failed(screen.MakeFrameBuffers())) return false;
  surfaces.BackBuffer = screen.BackBuffer();
  if (steps.Failed(surfaces.BackBuffer ? DisplayStatus::Ok : DisplayStatus::Failed)) return false;
  if (steps.Failed(screen.MakeSurface(atlasPicture.Width() * scale, atlasPicture.Height() * scale, surfaces.Atlas)))
    return false;
  if (steps.Failed(screen.MakeSurface(mode.W, mode.H, surfaces.DesktopCopy))) return false;
  return !steps.Failed(screen.MakeSurface(mode.W, mode.H, surfaces.Background));
}

}  // namespace

std::int32_t FigureScaleFor(const DisplayServices& services, const DisplayMode& mode) {
  const std::int32_t asked = services.FigureScale ? services.FigureScale(mode.W, mode.H) : 1;
  return FitFigureScale(asked, mode.W, mode.H);
}

bool SetUpDisplay(DisplayMode& mode, Settings& settings, DisplaySurfaces& surfaces, const DisplayServices& services,
                  std::int32_t figureScale) {
  const Steps steps(surfaces, services);
  const TPixelFormat format = SettleDepth(mode, services);
  TBitmap desktopCopy = TakeDesktopCopy(mode, format, settings.DesktopBackground, services);
  MakeColoursKeySafe(settings, desktopCopy);
  if (!TakeDisplay(mode, surfaces, services, steps)) return false;

  TBitmap atlasPicture;
  if (!services.LoadAtlasPicture || !services.LoadAtlasPicture(atlasPicture))
    throw Exception("The picture resource BmpA is missing or unreadable.");
  const std::int32_t scale = FitFigureScale(figureScale, mode.W, mode.H);
  if (!CreateSurfaces(mode, atlasPicture, scale, surfaces, steps)) return false;

  TPixelFormat atlasFormat = pf32bit;
  PixelFormatOfDepth(mode.Depth, atlasFormat);
  if (steps.Failed(PaintAtlas(atlasPicture, settings, atlasFormat, *surfaces.Atlas, &surfaces.Ink, scale)))
    return false;
  if (settings.DesktopBackground && steps.Failed(surfaces.DesktopCopy->Fill(std::move(desktopCopy)))) return false;
  desktopCopy = TBitmap();  // laid down: let go before the background is filled
  // The solid background (never colour-keyed, so not made key-safe).
  return !steps.Failed(surfaces.Background->Fill(ColorToRGB(settings.BackgroundColor)));
}

void ReleaseDisplay(DisplaySurfaces& surfaces) {
  if (!surfaces.Screen) return;
  surfaces.Screen->ReleaseFrameBuffers();
  surfaces.BackBuffer = nullptr;
  surfaces.Atlas.reset();
  surfaces.DesktopCopy.reset();
  surfaces.Background.reset();
  surfaces.Screen.reset();
}

}  // namespace nupe

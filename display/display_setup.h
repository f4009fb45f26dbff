#pragma once
// The saver's display: the DirectDraw object, its five surfaces, and the
// set-up that makes them.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "display/display_surfaces.h"
#include "platform/bitmap.h"
#include "platform/ddraw.h"
#include "platform/message_box.h"
#include "settings/settings.h"

namespace nupe {

// Everything the set-up reaches outside itself, so that a test or a headless
// tool can put its own in place.
struct DisplayServices {
  // DirectDrawCreate for the primary display.
  std::function<HRESULT(IDirectDraw**)> CreateDirectDraw;
  // The screen's picture as it is now, in the screen's own format (GetDC(0)).
  // A screen that cannot be read gives a black picture of its size.
  std::function<TBitmap()> CaptureScreen;
  // The screen's depth as the display reports it: PLANES × BITSPIXEL of
  // GetDC(0).
  std::function<std::int32_t()> ScreenDepth;
  // The atlas picture BmpA; false when it cannot be had.
  std::function<bool(TBitmap&)> LoadAtlasPicture;
  // MessageBoxA.
  std::function<int(WindowId, const std::string&, const std::string&, unsigned)> MessageBox;
  // The application's message processing and its end request.
  std::function<void()> ProcessMessages;
  std::function<void()> Terminate;
};

// The real ones: DirectDrawCreate, the primary monitor's rectangle of the
// root window's picture and the screen's depth, BmpA, MessageBoxA.
// ProcessMessages and Terminate belong to the application and are left doing
// nothing: the saver window fills them in.
DisplayServices DefaultDisplayServices();

// A monitor beside the primary: its size and the services of its set-up.
struct MonitorDisplay {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  DisplayServices Services;
};

// Every monitor of the screen: the primary's services and each further
// monitor's, whose DirectDraw object is that monitor's. They share one
// picture of the screen, read when the first of them asks for it, and each
// set-up's desktop copy is its monitor's own rectangle of it.
struct ScreenDisplays {
  DisplayServices Primary;
  std::vector<MonitorDisplay> Others;
};
ScreenDisplays DefaultScreenDisplays();

// The display set-up: the drawing colours made key-safe, the display taken
// exclusively at `mode`, the five surfaces made and filled, the desktop
// surface with a copy of the screen as it was (only when the settings show
// the desktop: the screen is not read otherwise). `mode`'s Depth 0 is
// replaced by the screen's depth; FigureColor, SnoreColor and OutlineColor of
// `settings` are made key-safe for this run (system colours resolved first). The first
// DirectDraw result that is not DD_OK reports the failure and ends the set-up
// at once, leaving `active` false and whatever was made in `surfaces` for
// ReleaseDisplay. `active` is set once everything is made.
void SetUpDisplay(DisplayMode& mode, Settings& settings, WindowId window, DisplaySurfaces& surfaces,
                  bool& active, const DisplayServices& services);

// "DirectDrawの初期化に失敗しました。" owned by `window`, then message
// processing and the end request.
void ReportDisplayFailure(WindowId window, const DisplayServices& services);

inline constexpr const char* kDisplayFailureText = "DirectDrawの初期化に失敗しました。";
inline constexpr const char* kDisplayFailureCaption = "ERROR";

// Gives the objects back in the saver's order: the primary surface (its back
// buffer goes with it), the atlas, desktop and background surfaces, then the
// DirectDraw object; each pointer is set to null after its release. Nothing
// happens when there is no DirectDraw object.
void ReleaseDisplay(DisplaySurfaces& surfaces);

}  // namespace nupe

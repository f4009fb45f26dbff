#pragma once
// The saver's display of one monitor: taken at the mode in use, with the
// surfaces a frame is built from, and the set-up that makes them.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "display/display_surfaces.h"
#include "platform/bitmap.h"
#include "platform/display.h"
#include "platform/monitors.h"
#include "settings/settings.h"

namespace nupe {

// Everything the set-up reaches outside itself, so that a test or a headless
// tool can put its own in place.
struct DisplayServices {
  // The monitor's display, not taken yet; null when there is none.
  std::function<std::unique_ptr<Display>()> OpenDisplay;
  // The monitor's part of the desktop's picture as it is now, in the
  // desktop's own format. A desktop that cannot be read gives a black
  // picture of the monitor's size.
  std::function<TBitmap()> CaptureScreen;
  // Bits per pixel of the desktop.
  std::function<std::int32_t()> ScreenDepth;
  // The atlas picture BmpA; false when it cannot be had.
  std::function<bool(TBitmap&)> LoadAtlasPicture;
  // Shows the set-up's failure (`text` under `caption`) to the user, in a
  // box belonging to `owner`, and waits until it is dismissed.
  std::function<void(WindowId owner, const std::string& text, const std::string& caption)> ShowFailure;
  // Told, before ShowFailure, what the step that failed answered (may be
  // empty): a run that shows no box can say more than the box does.
  std::function<void(DisplayStatus)> FailedWith;
  // How much larger the figures are drawn on this monitor for a picture of
  // width × height (figure_scale.h); none: 1.
  std::function<std::int32_t(std::int32_t width, std::int32_t height)> FigureScale;
};

// What `services` give a picture of `mode`'s size, fitted to it
// (FitFigureScale).
std::int32_t FigureScaleFor(const DisplayServices& services, const DisplayMode& mode);

// A monitor beside the primary: its size and the services of its set-up.
struct MonitorDisplay {
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  DisplayServices Services;
};

// The monitors while the saver runs: those it starts on (the primary first,
// in the order of the services it is given), where they are now, and the
// set-up services of one that has come since (a monitor plugged in, a
// Wayland output added). Empty: the monitors stay as they started.
struct MonitorWatch {
  std::vector<Monitor> Start;
  std::function<std::vector<Monitor>()> Now;
  std::function<DisplayServices(const Monitor&)> ServicesFor;
};

// The display set-up: the drawing colours made key-safe, the display taken
// at `mode`, the flipping pair and the atlas, desktop and background
// surfaces made and filled, the desktop surface with a copy of the screen as
// it was (only when the settings show the desktop: the screen is not read
// otherwise). `mode`'s Depth 0 is replaced by the screen's depth;
// FigureColor, SnoreColor and OutlineColor of `settings` are made key-safe
// for this run (system colours resolved first). The first step that fails
// shows the failure box and ends the set-up at once, leaving whatever was
// made in `surfaces` for ReleaseDisplay; false then. True once everything is
// made. With a `figureScale` N above 1 the atlas surface holds every cell
// N times larger (the crowd drawn on it lives on a screen 1/N the size).
bool SetUpDisplay(DisplayMode& mode, Settings& settings, DisplaySurfaces& surfaces, const DisplayServices& services,
                  std::int32_t figureScale = 1);

inline constexpr const char* kDisplayFailureCaption = "ERROR";

// Gives everything back in the saver's order: the frame buffers, the atlas,
// desktop and background surfaces, then the display. Nothing happens when
// there is no display.
void ReleaseDisplay(DisplaySurfaces& surfaces);

}  // namespace nupe

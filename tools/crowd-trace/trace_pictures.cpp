#include "trace_pictures.h"

#include <utility>
#include <vector>

#include "display/headless_display.h"
#include "display/screen_picture.h"
#include "picture_file.h"

namespace nupe::trace {

namespace {

void AskScale(DisplayServices& services, std::int32_t scale) {
  services.FigureScale = [scale](std::int32_t, std::int32_t) { return scale; };
}

}  // namespace

std::vector<MonitorDisplay> OtherMonitors(const TraceOptions& options) {
  std::vector<MonitorDisplay> others;
  for (std::size_t i = 1; i < options.Monitors.size(); ++i) {
    others.push_back(MonitorDisplay{options.Monitors[i].Width, options.Monitors[i].Height, DisplayServices{}});
    AskScale(others.back().Services, options.Scale);
  }
  return others;
}

std::optional<std::string> SetUpPictures(SaverState& state, const TraceOptions& options,
                                         std::vector<MonitorDisplay>& others) {
  TBitmap desktop(options.ScreenWidth, options.ScreenHeight, pf32bit);
  if (options.DesktopPath) {
    std::string error;
    if (!LoadPictureFile(*options.DesktopPath, desktop, &error)) return error;
  }
  const auto area = [&](std::size_t i) {
    const TraceMonitor& m = options.Monitors[i];
    return Rect{m.X, m.Y, m.X + m.Width, m.Y + m.Height};
  };
  std::optional<std::string> failure;
  const auto failed = [&](const std::string& text) { failure = "the display set-up failed: " + text; };
  for (std::size_t i = 0; i < others.size(); ++i) {
    others[i].Services = HeadlessDisplayServices(PictureArea(desktop, area(i + 1)), 32, {}, failed);
    AskScale(others[i].Services, options.Scale);
  }
  // The primary's screen: the picture itself without --monitors, else the
  // primary's rectangle of it.
  if (options.MonitorsGiven) desktop = PictureArea(desktop, area(0));
  // The display lists the mode in use beside its own desktop mode.
  const std::int32_t depth = state.Mode.Depth != 0 ? state.Mode.Depth : 32;
  const std::vector<DisplaySetting> modes{{state.Mode.W, state.Mode.H, depth}, {desktop.Width(), desktop.Height(), 32}};
  const DisplayServices services = HeadlessDisplayServices(std::move(desktop), 32, modes, failed);
  SetUpSaverDisplay(state, services, others);
  if (!state.Active) return failure ? failure : std::optional<std::string>("the display set-up failed");
  return std::nullopt;
}

std::optional<std::string> WriteBackBuffer(const MonitorCrowd& crowd, const std::string& path) {
  TBitmap picture;
  if (!crowd.Display.BackBuffer || !crowd.Display.BackBuffer->Read(picture))
    return std::string("cannot read the back buffer");
  picture.SetPixelFormat(pf32bit);
  std::string error;
  if (!SavePicturePng(path, picture, &error)) return error;
  return std::nullopt;
}

void ReleasePictures(SaverState& state) {
  state.Active = false;
  ReleaseSaverDisplay(state);
}

}  // namespace nupe::trace

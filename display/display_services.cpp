// The real services of the display set-up, apart from the set-up itself so
// that a program that brings its own needs none of them.
#include <memory>

#include "display/atlas.h"
#include "display/display_services.h"
#include "display/screen_picture.h"
#include "platform/message_box.h"

namespace nupe {

namespace {

// The services of one monitor's set-up; its desktop copy is its rectangle of
// `screen`.
DisplayServices MonitorServices(Video& video, const Monitor& monitor, std::shared_ptr<ScreenPicture> screen,
                                const DisplayOptions& options, const FigureScaleChoice& scale) {
  DisplayServices s;
  // The picture fills the monitor, whatever its size: its pixels per inch
  // are its size over the monitor's.
  s.FigureScale = [scale, monitor](std::int32_t width, std::int32_t height) {
    return ChooseFigureScale(scale, width, height, monitor.WidthMm, monitor.HeightMm);
  };
  s.OpenDisplay = [&video, monitor, options] { return video.OpenDisplay(monitor, options); };
  const Rect area{monitor.X, monitor.Y, monitor.X + monitor.Width, monitor.Y + monitor.Height};
  s.CaptureScreen = [screen = std::move(screen), area] { return screen->Part(area); };
  s.ScreenDepth = [&video] { return video.DesktopDepth(); };
  s.LoadAtlasPicture = [](TBitmap& picture) { return LoadAtlasPicture(picture); };
  s.ShowFailure = [](WindowId owner, const std::string& text, const std::string& caption) {
    ShowMessage(owner, text, caption);
  };
  return s;
}

}  // namespace

ScreenDisplays DefaultScreenDisplays(Video& video, const DisplayOptions& options, const FigureScaleChoice& scale) {
  const std::vector<Monitor> monitors = video.Monitors();
  TPixelFormat black = pf32bit;
  PixelFormatOfDepth(video.DesktopDepth(), black);
  // The desktop's picture is read once, when the first set-up asks for it;
  // a desktop that cannot be read gives black pictures of each monitor's size.
  const auto screen = std::make_shared<ScreenPicture>(
      [&video](TBitmap& picture) { return video.CaptureDesktop(picture); }, black, monitors.size());
  ScreenDisplays displays;
  displays.Primary = MonitorServices(video, monitors.front(), screen, options, scale);
  displays.PrimaryWidth = monitors.front().Width;
  displays.PrimaryHeight = monitors.front().Height;
  for (std::size_t i = 1; i < monitors.size(); ++i)
    displays.Others.push_back(MonitorDisplay{monitors[i].Width, monitors[i].Height,
                                             MonitorServices(video, monitors[i], screen, options, scale)});
  displays.Watch.Start = monitors;
  displays.Watch.Now = [&video] { return video.Monitors(); };
  // A monitor that comes later has no picture of the desktop (the saver
  // covers it by then): the background colour stands in for it. Nobody is
  // asked to dismiss a box for it either: it is left without a crowd.
  displays.Watch.ServicesFor = [&video, options, black, scale](const Monitor& monitor) {
    const auto none = std::make_shared<ScreenPicture>([](TBitmap&) { return false; }, black, 1);
    DisplayServices s = MonitorServices(video, monitor, none, options, scale);
    s.ShowFailure = [](WindowId, const std::string&, const std::string&) {};
    return s;
  };
  return displays;
}

}  // namespace nupe

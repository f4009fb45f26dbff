#include "saver/saver_mode.h"

#include <memory>
#include <string>

#include "display/display_services.h"
#include "platform/exception.h"
#include "platform/video.h"
#include "saver/saver_window.h"

namespace nupe {

void RunSaverMode(VideoBackend backend, const FigureScaleChoice& scale) {
  std::string error;
  const std::unique_ptr<Video> video = OpenVideo(&error, backend);
  if (!video) throw Exception(error);
  ScreenDisplays displays = DefaultScreenDisplays(*video, {}, scale);
  // The window holds the whole saver's state (the crowds and their frame
  // histories, a few hundred kilobytes): on the heap, not the stack. It is
  // destroyed before the video, also when its start-up throws; every
  // display goes back with it.
  const auto window = std::make_unique<SaverWindow>(
      [&video] { return video->OpenSaverInput(); }, std::move(displays.Primary), displays.PrimaryWidth,
      displays.PrimaryHeight, std::move(displays.Others), std::move(displays.Watch));
  if (window->Create()) window->Run();
  window->Close();
}

}  // namespace nupe

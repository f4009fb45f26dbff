// `nupe /s` on the Wayland backend: the saver's own window and loop
// (SaverWindow, DefaultScreenDisplays) over OpenWaylandVideo, as the program
// will run them once it picks the backend. The scripts beside it start it
// inside a headless sway and look at what it does.
//
//   wayland-saver           the saver, until a key, a click or the pointer ends it
//
// A failure box of the display set-up is printed instead of shown (its text
// and caption on stderr). Exit code 0 on every end, as the program's.
#include <iostream>
#include <string>

#include "display/display_services.h"
#include "platform/backend_videos.h"
#include "platform/exception.h"
#include "platform/quit_signals.h"
#include "platform/stderr_line.h"
#include "saver/saver_window.h"

int main() {
  using namespace nupe;
  CatchQuitSignals();
  std::string error;
  const std::unique_ptr<Video> video = OpenWaylandVideo(&error);
  if (!video) {
    std::cerr << StderrLine(error) << '\n';
    return 1;
  }
  ScreenDisplays displays = DefaultScreenDisplays(*video);
  const auto report = [](WindowId, const std::string& text, const std::string& caption) {
    std::cerr << "box: " << caption << ": " << text << '\n';
  };
  displays.Primary.ShowFailure = report;
  for (MonitorDisplay& other : displays.Others) other.Services.ShowFailure = report;
  try {
    SaverWindow window([&video] { return video->OpenSaverInput(); }, std::move(displays.Primary), displays.PrimaryWidth,
                       displays.PrimaryHeight, std::move(displays.Others), std::move(displays.Watch));
    if (window.Create()) window.Run();
    window.Close();
  } catch (const Exception& e) {
    std::cerr << StderrLine(e.what()) << '\n';
  }
  return 0;
}

// The set-up's error box on a real X server: when a step fails after the
// display is taken, the box shows above the full-screen window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "display/display_services.h"
#include "display/display_setup.h"
#include "fault_display.h"
#include "platform/qt_application.h"
#include "platform/video.h"
#include "synthetic_atlas.h"

namespace nupe {
namespace {

std::string Sandbox() { return std::getenv("NUPE_TEST_SANDBOX"); }

std::string Read(const std::string& path) {
  std::ifstream in(path);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(DisplayFailureBox, ShowsAboveTheFullScreenWindow) {
  std::string error;
  const std::unique_ptr<Video> video = OpenVideo(&error);
  ASSERT_NE(video, nullptr) << error;
  const Monitor screen = video->Monitors().front();
  const std::int32_t ScreenWidth = screen.Width, ScreenHeight = screen.Height;
  const std::string dir = Sandbox();
  const std::string shots = std::string(NUPE_BINARY_DIR) + "/test-output";
  std::filesystem::create_directories(shots);
  const std::string log = dir + "/messages.log";
  setenv("NUPE_MESSAGE_LOG", log.c_str(), 1);

  // Beside the set-up: wait for the box, note where it is, photograph the
  // screen, then press its OK button with the keyboard.
  const std::string watcher =
      "( id=$(timeout 30 xdotool search --sync --onlyvisible --name '^ERROR$' | head -n1); "
      "sleep 0.5; xwininfo -id \"$id\" > " +
      dir +
      "/box.txt; "
      "import -window root " +
      shots +
      "/display_failure_box.png; "
      "import -window root -depth 8 rgb:" +
      dir +
      "/shot.rgb; "
      // A key that arrives before the box takes input is lost: press again
      // until the box is gone.
      "for i in $(seq 40); do xdotool windowactivate --sync \"$id\" 2>/dev/null; "
      "xdotool key --window \"$id\" Return 2>/dev/null; sleep 0.5; "
      "xwininfo -id \"$id\" >/dev/null 2>&1 || break; done ) &";
  ASSERT_EQ(std::system(watcher.c_str()), 0);

  test::CallLog calls;
  calls.FailAt = 5;  // the background's surface: the display is taken by then
  DisplayServices services = DefaultScreenDisplays(*video).Primary;
  services.OpenDisplay = [&, open = services.OpenDisplay]() -> std::unique_ptr<Display> {
    calls.Fails("OpenDisplay");
    return std::make_unique<test::FaultDisplay>(open(), calls);
  };
  services.LoadAtlasPicture = [](TBitmap& picture) {
    picture = test::SyntheticAtlas();
    return true;
  };

  DisplaySurfaces surfaces;
  DisplayMode mode{ScreenWidth, ScreenHeight, 0};
  Settings settings;
  const bool active = SetUpDisplay(mode, settings, surfaces, services);  // returns once the box is dismissed
  EXPECT_FALSE(active);
  EXPECT_EQ(calls.Calls.back(), "MakeSurface background");
  EXPECT_EQ(Read(log), "ERROR\tnone\tOK\tDirectDrawの初期化に失敗しました。\n");

  // The box's middle, on the screenshot, is the box, not the black window.
  std::istringstream box(Read(dir + "/box.txt"));
  int x = -1, y = -1, w = 0, h = 0;
  for (std::string line; std::getline(box, line);) {
    std::sscanf(line.c_str(), "  Absolute upper-left X: %d", &x);
    std::sscanf(line.c_str(), "  Absolute upper-left Y: %d", &y);
    std::sscanf(line.c_str(), "  Width: %d", &w);
    std::sscanf(line.c_str(), "  Height: %d", &h);
  }
  ASSERT_GT(w, 0) << Read(dir + "/box.txt");
  const std::string shot = Read(dir + "/shot.rgb");
  ASSERT_EQ(shot.size(), static_cast<std::size_t>(ScreenWidth * ScreenHeight * 3));
  int lit = 0;
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) {
      if (xx < 0 || yy < 0 || xx >= ScreenWidth || yy >= ScreenHeight) continue;
      const std::size_t i = (static_cast<std::size_t>(yy) * ScreenWidth + xx) * 3;
      lit += (shot[i] | shot[i + 1] | shot[i + 2]) != 0;
    }
  EXPECT_GT(lit, w * h / 2) << "the box is hidden";

  ReleaseDisplay(surfaces);
  EXPECT_EQ(calls.ReleasesOf("display"), 1);
  EXPECT_EQ(calls.ReleasesOf("frame buffers"), 1);
  EndQtApplication();  // as the entry point ends it, before the program's statics go
}

}  // namespace
}  // namespace nupe

#pragma once
// An Xvfb screen of 3840 x 1080 split into monitors with `xrandr
// --setmonitor`, for the tests that need several.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace nupe::test {

inline constexpr int kSplitScreenW = 3840, kSplitScreenH = 1080;

struct MonitorLayout {
  const char* name;
  // "NAME GEOMETRY OUTPUT" as `xrandr --setmonitor` takes them; a '*' before
  // the name marks the primary, and the one that takes the output "screen"
  // replaces the server's own monitor of the whole screen.
  std::vector<std::string> setmonitor;
  const char* monitors;  // as ScreenMonitors lists them, the primary first
};

inline const std::vector<MonitorLayout>& MonitorLayouts() {
  static const std::vector<MonitorLayout> layouts{
      {"whole", {}, "*3840x1080+0+0"},
      {"side_by_side",
       {"'*L' 1920/508x1080/286+0+0 screen", "R 1920/508x1080/286+1920+0 none"},
       "*1920x1080+0+0 1920x1080+1920+0"},
      {"primary_on_the_right",
       {"L 1920/508x1080/286+0+0 none", "'*R' 1920/508x1080/286+1920+0 screen"},
       "*1920x1080+1920+0 1920x1080+0+0"},
      {"three_sizes",
       {"A 1280/338x1024/270+0+0 none", "'*B' 1920/508x1080/286+1280+0 screen", "C 640/169x480/127+3200+300 none"},
       "*1920x1080+1280+0 1280x1024+0+0 640x480+3200+300"},
  };
  return layouts;
}

// The server's own monitor alone again, then the layout's.
inline void SplitScreen(const MonitorLayout& layout) {
  const std::string clear =
      "for m in $(xrandr --listmonitors | awk 'NR > 1 { sub(/^[*+]*/, \"\", $2); print $2 }'); do "
      "[ \"$m\" = screen ] || xrandr --delmonitor \"$m\" >/dev/null; done";
  ASSERT_EQ(std::system(clear.c_str()), 0) << clear;
  for (const std::string& m : layout.setmonitor) {
    const std::string command = "xrandr --setmonitor " + m;
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
}

}  // namespace nupe::test

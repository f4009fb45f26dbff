// A screen's list of monitors as the saver takes it: the primary first and
// alone marked, clipped to the screen, mirrors and empty ones left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/monitors.h"

namespace nupe {
namespace {

std::string Text(const std::vector<Monitor>& list) {
  std::string text;
  for (const Monitor& m : list) {
    if (!text.empty()) text += " ";
    text += (m.Primary ? "*" : "") + std::to_string(m.Width) + "x" + std::to_string(m.Height) + "+" +
            std::to_string(m.X) + "+" + std::to_string(m.Y);
  }
  return text;
}

struct Case {
  const char* what;
  std::vector<Monitor> listed;
  std::int32_t screenWidth, screenHeight;
  const char* settled;
};

TEST(SettleMonitors, Cases) {
  const Case cases[] = {
      {"no list: the whole screen", {}, 1920, 1080, "*1920x1080+0+0"},
      {"one monitor", {{0, 0, 1920, 1080, true}}, 1920, 1080, "*1920x1080+0+0"},
      {"two side by side",
       {{0, 0, 1920, 1080, true}, {1920, 0, 1920, 1080, false}},
       3840,
       1080,
       "*1920x1080+0+0 1920x1080+1920+0"},
      {"the primary on the right comes first",
       {{0, 0, 1280, 1024, false}, {1280, 0, 1920, 1080, true}, {3200, 0, 800, 600, false}},
       4000,
       1080,
       "*1920x1080+1280+0 1280x1024+0+0 800x600+3200+0"},
      {"none marked: the first listed",
       {{1920, 0, 1920, 1080, false}, {0, 0, 1920, 1080, false}},
       3840,
       1080,
       "*1920x1080+1920+0 1920x1080+0+0"},
      {"two marked: the first of them",
       {{0, 0, 100, 100, false}, {100, 0, 100, 100, true}, {200, 0, 100, 100, true}},
       300,
       100,
       "*100x100+100+0 100x100+0+0 100x100+200+0"},
      {"a mirror of the primary", {{0, 0, 1920, 1080, true}, {0, 0, 1920, 1080, false}}, 1920, 1080, "*1920x1080+0+0"},
      {"a smaller mirror inside the primary",
       {{0, 0, 1024, 768, false}, {0, 0, 1920, 1080, true}},
       1920,
       1080,
       "*1920x1080+0+0"},
      {"the primary inside a larger one stays",
       {{0, 0, 1024, 768, true}, {0, 0, 1920, 1080, false}},
       1920,
       1080,
       "*1024x768+0+0 1920x1080+0+0"},
      {"of two alike, the first listed",
       {{0, 0, 50, 50, true}, {50, 0, 50, 50, false}, {50, 0, 50, 50, false}},
       100,
       50,
       "*50x50+0+0 50x50+50+0"},
      {"a monitor inside a later one",
       {{0, 0, 50, 50, true}, {60, 0, 20, 20, false}, {50, 0, 50, 50, false}},
       100,
       50,
       "*50x50+0+0 50x50+50+0"},
      {"clipped to the screen", {{-10, -5, 110, 60, true}, {90, 0, 100, 50, false}}, 150, 50, "*100x50+0+0 60x50+90+0"},
      {"nothing on the screen is left out",
       {{0, 0, 100, 100, true}, {200, 0, 50, 50, false}, {0, 0, 0, 0, false}},
       150,
       100,
       "*100x100+0+0"},
      {"a primary off the screen: the next one",
       {{500, 0, 100, 100, true}, {0, 0, 100, 100, false}},
       200,
       100,
       "*100x100+0+0"},
      {"nothing left: the whole screen", {{500, 500, 10, 10, true}}, 200, 100, "*200x100+0+0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Text(SettleMonitors(c.listed, c.screenWidth, c.screenHeight)), c.settled) << c.what;
}

}  // namespace
}  // namespace nupe

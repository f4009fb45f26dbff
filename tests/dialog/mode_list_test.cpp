// The display-mode lines: their format, their columns, and the list the
// display's modes make.
#include <gtest/gtest.h>

#include "dialog/mode_list.h"
#include "settings/integer_text.h"
#include "tests/dialog/dialog_support.h"

namespace nupe::test {
namespace {

TEST(FormatModeLine, FixedColumns) {
  EXPECT_EQ(FormatModeLine(640, 480, 16), " 640 x  480  16bit");
  EXPECT_EQ(FormatModeLine(640, 480, 8), " 640 x  480   8bit");
  EXPECT_EQ(FormatModeLine(1920, 1080, 32), "1920 x 1080  32bit");
  EXPECT_EQ(FormatModeLine(0, 0, 0), "   0 x    0   0bit");
  const std::string line = FormatModeLine(1024, 768, 8);
  EXPECT_EQ(StrToInt(ModeLineColumns(line, 1, 4)), 1024);
  EXPECT_EQ(StrToInt(ModeLineColumns(line, 8, 11)), 768);
  EXPECT_EQ(StrToInt(ModeLineColumns(line, 14, 15)), 8);
  EXPECT_EQ(ModeLineColumns("", 1, 4), "");
  EXPECT_EQ(ModeLineColumns(" 640 x", 1, 4), " 640");
  EXPECT_EQ(ModeLineColumns(" 640 x", 8, 11), "");
}

TEST(ListDisplayModes, Cases) {
  struct Case {
    std::vector<DisplaySetting> modes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {{}, {}},
      // Refresh-rate variants of one mode.
      {{{640, 480, 8}, {640, 480, 8}}, {" 640 x  480   8bit"}},
      // Four-bit modes are never listed; the equal lines around one collapse.
      {{{640, 480, 4}}, {}},
      {{{800, 600, 16}, {800, 600, 4}, {800, 600, 16}}, {" 800 x  600  16bit"}},
      // Equal lines apart from each other both stay, in the display's order.
      {{{800, 600, 16}, {640, 480, 16}, {800, 600, 16}},
       {" 800 x  600  16bit", " 640 x  480  16bit", " 800 x  600  16bit"}},
      // Modes whose numbers do not fit the columns.
      {{{10240, 4320, 32}, {7680, 4320, 32}}, {"7680 x 4320  32bit"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ListDisplayModes(Modes(c.modes)), c.lines);
}

}  // namespace
}  // namespace nupe::test

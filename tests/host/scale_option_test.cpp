// --scale on both command lines: after a Windows-style mode and in the
// hosted mode.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/hosted_command_line.h"
#include "host/run_mode.h"

namespace nupe {
namespace {

using Params = std::vector<std::string>;

TEST(ScaleOptionTest, TakenOutAfterTheModeTheLastCounting) {
  const struct {
    Params parameters;
    Params left;
    FigureScaleChoice scale;
  } cases[] = {
      {{"/s"}, {"/s"}, {false, 1}},
      {{"/s", "--scale", "2"}, {"/s"}, {false, 2}},
      {{"/s", "--scale=auto"}, {"/s"}, {true, 1}},
      {{"/s", "--scale", "auto", "--backend", "x11"}, {"/s"}, {true, 1}},
      {{"/s", "--scale", "3", "--scale", "4"}, {"/s"}, {false, 4}},
      {{"/p", "--scale", "2", "1234"}, {"/p", "1234"}, {false, 2}},
      {{"--scale", "2"}, {"--scale", "2"}, {false, 1}},  // the mode's place
  };
  for (const auto& c : cases) {
    std::string complaint;
    const std::optional<ModeCommandLine> line = ParseModeCommandLine(c.parameters, &complaint);
    ASSERT_TRUE(line.has_value()) << complaint;
    EXPECT_EQ(line->Parameters, c.left);
    EXPECT_EQ(line->Options.Scale, c.scale);
  }
}

TEST(ScaleOptionTest, BadValuesAreOneLineOnBothCommandLines) {
  const struct {
    Params after;  // what follows the mode, or --root
    const char* said;
  } cases[] = {
      {{"--scale", "5"}, "--scale takes 1, 2, 3, 4 or auto, not '5'"},
      {{"--scale", "0"}, "--scale takes 1, 2, 3, 4 or auto, not '0'"},
      {{"--scale", "1.5"}, "--scale takes 1, 2, 3, 4 or auto, not '1.5'"},
      {{"--scale", "Auto"}, "--scale takes 1, 2, 3, 4 or auto, not 'Auto'"},
      {{"--scale="}, "--scale takes 1, 2, 3, 4 or auto, not ''"},
      {{"--scale"}, "--scale needs a value: 1, 2, 3, 4 or auto"},
  };
  for (const auto& c : cases) {
    Params mode{"/s"}, hosted{"--root"};
    mode.insert(mode.end(), c.after.begin(), c.after.end());
    hosted.insert(hosted.end(), c.after.begin(), c.after.end());
    std::string complaint;
    EXPECT_FALSE(ParseModeCommandLine(mode, &complaint).has_value()) << c.said;
    EXPECT_EQ(complaint, c.said);
    const HostedCommandLine line = ParseHostedCommandLine(hosted);
    EXPECT_EQ(line.What, HostedCommandLine::Error) << c.said;
    EXPECT_EQ(line.ExitCode, kExitBadOption);
    EXPECT_EQ(line.Message, std::string("nupe: ") + c.said);
  }
}

TEST(ScaleOptionTest, TheHostedRunTakesItBesideTheWindow) {
  const struct {
    Params parameters;
    FigureScaleChoice scale;
  } cases[] = {
      {{"--root"}, {false, 1}},
      {{"--root", "--scale", "auto"}, {true, 1}},
      {{"--scale=3", "--window-id", "0x400001"}, {false, 3}},
      {{"--root", "--scale", "2", "--count", "9", "--scale", "1"}, {false, 1}},
  };
  for (const auto& c : cases) {
    const HostedCommandLine line = ParseHostedCommandLine(c.parameters);
    ASSERT_EQ(line.What, HostedCommandLine::Run) << line.Message;
    EXPECT_EQ(line.Scale, c.scale);
  }
}

}  // namespace
}  // namespace nupe

#include "host/hosted_command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/stderr_line.h"
#include "settings/settings.h"

namespace nupe {
namespace {

using Params = std::vector<std::string>;

TEST(HostedCommandLineTest, OnlyLongOptionsAndTheTwoManagerSwitchesLeaveTheWindowsRules) {
  const std::pair<Params, bool> cases[] = {
      {{"--root"}, true},
      {{"-root"}, true},
      {{"--window-id", "5"}, true},
      {{"-window-id", "5"}, true},
      {{"--help"}, true},
      {{"--count", "5", "--root"}, true},
      {{"--"}, true},
      {{}, false},
      {{"/s"}, false},
      {{"-s"}, false},
      {{"-c"}, false},
      {{"-A"}, false},
      {{"/p", "--root"}, false},  // the Windows switch decides, the rest is its business
      {{"-Root"}, false},
      {{"-r"}, false},
      {{"-count", "5"}, false},
  };
  for (const auto& [params, hosted] : cases) {
    EXPECT_EQ(IsHostedCommandLine(params), hosted) << (params.empty() ? "(none)" : params.front());
  }
}

TEST(HostedCommandLineTest, WindowIdsAreDecimalOrHexadecimalAndNeverZero) {
  const std::pair<const char*, std::optional<std::uint32_t>> cases[] = {
      {"1234", 1234},
      {"0x4a0001e", 0x4a0001e},
      {"0X4A0001E", 0x4a0001e},
      {"4294967295", 0xFFFFFFFFu},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"0", std::nullopt},
      {"0x0", std::nullopt},
      {"", std::nullopt},
      {"0x", std::nullopt},
      {"abc", std::nullopt},
      {"12ab", std::nullopt},
      {"-5", std::nullopt},
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"$1F", std::nullopt},
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"00000000000000000001", std::nullopt},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(ParseWindowId(text), id) << "'" << text << "'";
}

TEST(HostedCommandLineTest, EveryOptionBecomesItsSettingsValue) {
  struct Case {
    Params params;
    std::vector<SettingOverride> overrides;
  };
  const Case cases[] = {
      {{"--root"}, {}},
      {{"--root", "--count", "500"}, {{SettingId::Count, 500}}},
      {{"--root", "--count=0"}, {{SettingId::Count, 0}}},
      {{"--root", "--count", "$1F"}, {{SettingId::Count, 31}}},  // the file's integer rule
      {{"--root", "--speed", "10"}, {{SettingId::Speed, 10}}},
      {{"--root", "--direction", "both"}, {{SettingId::Direction, 0}}},
      {{"--root", "--direction", "right"}, {{SettingId::Direction, 1}}},
      {{"--root", "--direction=left"}, {{SettingId::Direction, 2}}},
      {{"--root", "--outline"}, {{SettingId::Outline, 1}}},
      {{"--root", "--desktop"}, {{SettingId::DesktopBackground, 1}}},
      {{"--root", "--no-outline"}, {{SettingId::Outline, 0}}},
      {{"--root", "--no-desktop"}, {{SettingId::DesktopBackground, 0}}},
      {{"--root", "--outline", "--no-outline"}, {{SettingId::Outline, 1}, {SettingId::Outline, 0}}},
      {{"--root", "--figure-color", "clRed"}, {{SettingId::FigureColor, 0x000000FF}}},
      {{"--root", "--snore-color", "CLLIME"}, {{SettingId::SnoreColor, 0x0000FF00}}},
      {{"--root", "--outline-color", "0x00FF0000"}, {{SettingId::OutlineColor, 0x00FF0000}}},
      {{"--root", "--background", "clNavy"}, {{SettingId::BackgroundColor, 0x00800000}}},
      {{"--count", "7", "--root", "--count", "9"}, {{SettingId::Count, 7}, {SettingId::Count, 9}}},
  };
  for (const Case& c : cases) {
    const HostedCommandLine line = ParseHostedCommandLine(c.params);
    ASSERT_EQ(line.What, HostedCommandLine::Run) << line.Message;
    EXPECT_EQ(line.Overrides, c.overrides) << c.params.back();
  }
}

TEST(HostedCommandLineTest, OverridesReplaceTheLoadedValuesAndTheLastOneCounts) {
  Settings settings;
  const HostedCommandLine line = ParseHostedCommandLine(
      {"--count", "7", "--outline", "--background", "clTeal", "--window-id", "0x10", "--count", "9", "--desktop"});
  ASSERT_EQ(line.What, HostedCommandLine::Run);
  Settings expected = settings;
  expected.Count = 9;
  expected.Outline = true;
  expected.BackgroundColor = 0x00808000;
  expected.DesktopBackground = true;
  ApplyOverrides(settings, line.Overrides);
  EXPECT_EQ(settings, expected);
}

// Colours as X11 users write them, besides the settings file's own forms.
TEST(HostedCommandLineTest, ColoursTakeX11NamesAndHashFormsToo) {
  const std::pair<const char*, std::optional<TColor>> cases[] = {
      {"red", 0x000000FF},        {"RED", 0x000000FF},        {"SlateBlue", 0x00CD5A6A},
      {"slate blue", 0x00CD5A6A}, {"Slate Blue", 0x00CD5A6A}, {"gray50", 0x007F7F7F},
      {"navy", 0x00800000},       {"white", 0x00FFFFFF},      {"#ff0000", 0x000000FF},
      {"#FF8000", 0x000080FF},    {"#f80", 0x000088FF},       {"#000", 0x00000000},
      {"clRed", 0x000000FF},      {"CLAQUA", 0x00FFFF00},     {"0x00BBGGRR", std::nullopt},
      {"0x00336699", 0x00336699}, {"#ff00", std::nullopt},    {"#ff00000", std::nullopt},
      {"#gg0000", std::nullopt},  {"#", std::nullopt},        {"", std::nullopt},
      {" ", std::nullopt},        {"reddish", std::nullopt},  {"slate_blue", std::nullopt},
  };
  for (const auto& [text, color] : cases) {
    const HostedCommandLine line = ParseHostedCommandLine({"--root", "--figure-color", text});
    if (!color) {
      EXPECT_EQ(line.What, HostedCommandLine::Error) << text;
      EXPECT_EQ(line.ExitCode, kExitBadOption) << text;
      continue;
    }
    ASSERT_EQ(line.What, HostedCommandLine::Run) << text << ": " << line.Message;
    ASSERT_EQ(line.Overrides.size(), 1u) << text;
    EXPECT_EQ(line.Overrides[0].Value, static_cast<SettingValue>(*color)) << text;
  }
}

TEST(HostedCommandLineTest, TheLastWindowOptionCounts) {
  const HostedCommandLine id = ParseHostedCommandLine({"--root", "-window-id", "0x2a"});
  EXPECT_EQ(id.Window, HostWindow::Id);
  EXPECT_EQ(id.WindowId, 42u);
  EXPECT_EQ(ParseHostedCommandLine({"--window-id", "42", "-root"}).Window, HostWindow::Root);
  EXPECT_EQ(ParseHostedCommandLine({"--window-id=42"}).WindowId, 42u);
}

TEST(HostedCommandLineTest, BadOptionsAndBadWindowIdsAreOneLineErrors) {
  struct Case {
    Params params;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"--root", "--count", "501"}, 2, "nupe: --count takes a whole number from 0 to 500, not '501'"},
      {{"--root", "--count", "-1"}, 2, "nupe: --count takes a whole number from 0 to 500, not '-1'"},
      {{"--root", "--count", "many"}, 2, "nupe: --count takes a whole number from 0 to 500, not 'many'"},
      {{"--root", "--count", ""}, 2, "nupe: --count takes a whole number from 0 to 500, not ''"},
      {{"--root", "--speed", "11"}, 2, "nupe: --speed takes a whole number from 0 to 10, not '11'"},
      {{"--root", "--direction", "up"}, 2, "nupe: --direction takes both, right or left, not 'up'"},
      {{"--root", "--direction", "Right"}, 2, "nupe: --direction takes both, right or left, not 'Right'"},
      {{"--root", "--background", "#ff00zz"},
       2,
       "nupe: --background takes an X11 colour name such as red or SlateBlue, #rgb, #rrggbb, a name such as clWhite or "
       "a number 0x00BBGGRR, not '#ff00zz'"},
      {{"--root", "--count"}, 2, "nupe: --count needs a value"},
      {{"--root", "--outline=1"}, 2, "nupe: --outline takes no value"},
      {{"--root", "--no-desktop=0"}, 2, "nupe: --no-desktop takes no value"},
      {{"--root=1"}, 2, "nupe: --root takes no value"},
      {{"--root", "--jishin"}, 2, "nupe: unknown option '--jishin' (see nupe --help)"},
      {{"--root", "-count", "5"}, 2, "nupe: unknown option '-count' (see nupe --help)"},
      {{"--root", "/s"}, 2, "nupe: unexpected argument '/s' (see nupe --help)"},
      {{"--"}, 2, "nupe: unknown option '--' (see nupe --help)"},
      {{"--count", "5"}, 2, "nupe: give --root or --window-id ID to draw (see nupe --help)"},
      {{"--window-id"}, 1, "nupe: --window-id needs a window id"},
      {{"-window-id"}, 1, "nupe: -window-id needs a window id"},
      {{"--window-id", "abc"}, 1, "nupe: 'abc' is not a window id (decimal, or hexadecimal after 0x)"},
      {{"--window-id", "0"}, 1, "nupe: '0' is not a window id (decimal, or hexadecimal after 0x)"},
      {{"--window-id="}, 1, "nupe: '' is not a window id (decimal, or hexadecimal after 0x)"},
  };
  for (const Case& c : cases) {
    const HostedCommandLine line = ParseHostedCommandLine(c.params);
    EXPECT_EQ(line.What, HostedCommandLine::Error) << c.message;
    EXPECT_EQ(line.ExitCode, c.exitCode) << c.message;
    EXPECT_EQ(line.Message, c.message);
    EXPECT_EQ(line.Message.find('\n'), std::string::npos);
  }
}

// Every line on stderr names the program once.
TEST(HostedCommandLineTest, StderrLinesNameTheProgramOnce) {
  const std::pair<const char*, const char*> cases[] = {
      {"no window 0x5", "nupe: no window 0x5"},
      {"nupe: --count needs a value", "nupe: --count needs a value"},
      {"nupe needs an X11 display, but DISPLAY is not set.", "nupe needs an X11 display, but DISPLAY is not set."},
      {"nupe's preview needs an X11 display", "nupe's preview needs an X11 display"},
      {"nupex is not us", "nupe: nupex is not us"},
      {"two\nlines", "nupe: two lines"},
      {"", "nupe: "},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(StderrLine(text), line) << text;
}

// A rejected value is quoted up to its 60th character, then "…": a
// 100,000-character parameter makes a line of a hundred, not of 100 KB.
TEST(HostedCommandLineTest, ARejectedValueIsCutTo60Characters) {
  const std::string sixty(60, '7');
  const std::string wide = "\xC3\xA9";  // é: two bytes, one character
  std::string sixtyWide;
  for (int i = 0; i < 60; ++i) sixtyWide += wide;
  struct Case {
    Params params;
    std::string message;
  };
  const Case cases[] = {
      {{"--window-id", std::string(100000, '7')},
       "nupe: '" + sixty + "…' is not a window id (decimal, or hexadecimal after 0x)"},
      {{"--window-id", sixty}, "nupe: '" + sixty + "' is not a window id (decimal, or hexadecimal after 0x)"},
      {{"--root", "--count", sixty + "7"}, "nupe: --count takes a whole number from 0 to 500, not '" + sixty + "…'"},
      {{"--root", "--direction", sixtyWide + wide + "x"},
       "nupe: --direction takes both, right or left, not '" + sixtyWide + "…'"},
      {{"--root", "--background", std::string(5000, 'z')},
       "nupe: --background takes an X11 colour name such as red or SlateBlue, #rgb, #rrggbb, a name such as clWhite or "
       "a number 0x00BBGGRR, not '" +
           std::string(60, 'z') + "…'"},
      {{"--root", "--" + std::string(70, 'q')},
       "nupe: unknown option '--" + std::string(58, 'q') + "…' (see nupe --help)"},
      {{"--root", std::string(61, 's')}, "nupe: unexpected argument '" + std::string(60, 's') + "…' (see nupe --help)"},
  };
  for (const Case& c : cases) {
    const HostedCommandLine line = ParseHostedCommandLine(c.params);
    EXPECT_EQ(line.What, HostedCommandLine::Error);
    EXPECT_EQ(line.Message, c.message);
  }
  EXPECT_EQ(QuotedValue(""), "''");
}

TEST(HostedCommandLineTest, HelpWinsAndNamesEveryOption) {
  EXPECT_EQ(ParseHostedCommandLine({"--help"}).What, HostedCommandLine::Help);
  EXPECT_EQ(ParseHostedCommandLine({"--version"}).What, HostedCommandLine::Version);
  EXPECT_EQ(ParseHostedCommandLine({"--root", "--count", "x", "--version"}).What, HostedCommandLine::Version);
  EXPECT_EQ(VersionText().rfind("nupe 1.", 0), 0u) << VersionText();
  EXPECT_EQ(ParseHostedCommandLine({"--count", "x", "--help"}).What, HostedCommandLine::Help);
  const std::string help = HostedHelpText();
  for (const char* option : {"--root",
                             "-root",
                             "--window-id",
                             "-window-id",
                             "--count",
                             "--speed",
                             "--direction",
                             "--outline",
                             "--figure-color",
                             "--snore-color",
                             "--outline-color",
                             "--background",
                             "--desktop",
                             "--no-outline",
                             "--no-desktop",
                             "--help",
                             "--version",
                             "/s",
                             "/c",
                             "/p",
                             "/a",
                             "XSCREENSAVER_WINDOW"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace nupe

#include "host/hosted_command_line.h"

#include <array>
#include <functional>

#include "host/color_argument.h"
#include "settings/integer_text.h"

namespace nupe {

namespace {

// How an option's value is read.
enum class ValueKind {
  None,       // a switch: the value is 1
  Off,        // a switch that turns the value off: 0
  Count,      // an integer in the figure count's range
  Speed,      // an integer in the pause's range
  Direction,  // both | right | left
  Color,      // a colour (color_argument.h)
};

struct OptionRow {
  const char* Name;
  SettingId Id;
  ValueKind Kind;
};

constexpr std::array<OptionRow, 11> kOptions = {{
    {"--count", SettingId::Count, ValueKind::Count},
    {"--speed", SettingId::Speed, ValueKind::Speed},
    {"--direction", SettingId::Direction, ValueKind::Direction},
    {"--outline", SettingId::Outline, ValueKind::None},
    {"--no-outline", SettingId::Outline, ValueKind::Off},
    {"--figure-color", SettingId::FigureColor, ValueKind::Color},
    {"--snore-color", SettingId::SnoreColor, ValueKind::Color},
    {"--outline-color", SettingId::OutlineColor, ValueKind::Color},
    {"--background", SettingId::BackgroundColor, ValueKind::Color},
    {"--desktop", SettingId::DesktopBackground, ValueKind::None},
    {"--no-desktop", SettingId::DesktopBackground, ValueKind::Off},
}};

// The walking directions by Direction value.
constexpr std::array<const char*, 3> kDirections = {"both", "right", "left"};

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions)
    if (name == row.Name) return &row;
  return nullptr;
}

// The range a stored value is brought into, as the settings read it.
struct Range {
  std::int32_t Low, High;
};
Range RangeOf(const std::function<std::int32_t(std::int32_t)>& inRange) {
  return Range{inRange(INT32_MIN), inRange(INT32_MAX)};
}

// The value of one option, or a one-line complaint.
std::optional<SettingValue> ReadValue(const OptionRow& row, const std::string& text, std::string& complaint) {
  const std::string quoted = QuotedValue(text);
  switch (row.Kind) {
    case ValueKind::None: return 1;
    case ValueKind::Off: return 0;
    case ValueKind::Count:
    case ValueKind::Speed: {
      const Range range = row.Kind == ValueKind::Count ? RangeOf(FigureCountInRange) : RangeOf(SpeedInRange);
      const std::optional<std::int32_t> number = ParseInteger(text);
      if (number && *number >= range.Low && *number <= range.High) return *number;
      complaint = std::string(row.Name) + " takes a whole number from " + std::to_string(range.Low) + " to " +
                  std::to_string(range.High) + ", not " + quoted;
      return std::nullopt;
    }
    case ValueKind::Direction:
      for (std::size_t i = 0; i < kDirections.size(); ++i)
        if (text == kDirections[i]) return static_cast<SettingValue>(i);
      complaint = std::string(row.Name) + " takes both, right or left, not " + quoted;
      return std::nullopt;
    case ValueKind::Color:
      if (const std::optional<TColor> color = ParseColorArgument(text)) return *color;
      complaint = std::string(row.Name) + " takes " + kColorArgumentForms + ", not " + quoted;
      return std::nullopt;
  }
  return std::nullopt;
}

HostedCommandLine Failure(int exitCode, std::string message) {
  HostedCommandLine line;
  line.What = HostedCommandLine::Error;
  line.ExitCode = exitCode;
  line.Message = "nupe: " + std::move(message);
  return line;
}

bool IsRootOption(std::string_view name) { return name == "--root" || name == "-root"; }
bool IsWindowIdOption(std::string_view name) { return name == "--window-id" || name == "-window-id"; }

}  // namespace

std::string QuotedValue(std::string_view text) {
  // Characters, not bytes: a UTF-8 sequence is never cut in two.
  std::size_t characters = 0, end = 0;
  for (; end < text.size(); ++end) {
    if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;  // inside a character
    if (characters == kLongestQuotedValue) break;
    ++characters;
  }
  if (end == text.size()) return "'" + std::string(text) + "'";
  return "'" + std::string(text.substr(0, end)) + "…'";
}

bool IsHostedCommandLine(const std::vector<std::string>& parameters) {
  if (parameters.empty()) return false;
  const std::string& first = parameters.front();
  return first.rfind("--", 0) == 0 || first == "-root" || first == "-window-id";
}

void ApplyOverrides(Settings& settings, const std::vector<SettingOverride>& overrides) {
  for (const SettingOverride& o : overrides) SetSetting(settings, SettingRowOf(o.Id), o.Value);
}

std::optional<std::uint32_t> ParseWindowId(std::string_view text) {
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string_view digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 10) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    int digit;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (hex && c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else if (hex && c >= 'A' && c <= 'F') {
      digit = c - 'A' + 10;
    } else {
      return std::nullopt;
    }
    value = value * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
  }
  if (value == 0 || value > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

HostedCommandLine ParseHostedCommandLine(const std::vector<std::string>& parameters) {
  for (const std::string& p : parameters) {
    if (p == "--help" || p == "--version") {
      HostedCommandLine line;
      line.What = p == "--help" ? HostedCommandLine::Help : HostedCommandLine::Version;
      return line;
    }
  }
  HostedCommandLine line;
  line.What = HostedCommandLine::Run;
  bool haveWindow = false;
  for (std::size_t i = 0; i < parameters.size(); ++i) {
    const std::string& p = parameters[i];
    const std::size_t equals = p.rfind("--", 0) == 0 ? p.find('=') : std::string::npos;
    const std::string name = p.substr(0, equals);
    const bool inlineValue = equals != std::string::npos;
    const std::string attached = inlineValue ? p.substr(equals + 1) : std::string();
    // The next parameter, or the one after "=".
    auto takeValue = [&](std::string& value) {
      if (inlineValue) {
        value = attached;
        return true;
      }
      if (i + 1 >= parameters.size()) return false;
      value = parameters[++i];
      return true;
    };

    if (IsRootOption(name)) {
      if (inlineValue) return Failure(kExitBadOption, name + " takes no value");
      line.Window = HostWindow::Root;
      haveWindow = true;
      continue;
    }
    if (IsWindowIdOption(name)) {
      std::string text;
      if (!takeValue(text)) return Failure(kExitBadWindow, name + " needs a window id");
      const std::optional<std::uint32_t> id = ParseWindowId(text);
      if (!id)
        return Failure(kExitBadWindow, QuotedValue(text) + " is not a window id (decimal, or hexadecimal after 0x)");
      line.Window = HostWindow::Id;
      line.WindowId = *id;
      line.WindowText = text;
      haveWindow = true;
      continue;
    }
    if (name == "--scale") {
      std::string text;
      if (!takeValue(text)) return Failure(kExitBadOption, name + " needs a value: 1, 2, 3, 4 or auto");
      const std::optional<FigureScaleChoice> scale = ParseFigureScale(text);
      if (!scale) return Failure(kExitBadOption, name + " takes 1, 2, 3, 4 or auto, not " + QuotedValue(text));
      line.Scale = *scale;
      continue;
    }
    const OptionRow* row = FindOption(name);
    if (row == nullptr) {
      if (p.rfind("-", 0) == 0)
        return Failure(kExitBadOption, "unknown option " + QuotedValue(name) + " (see nupe --help)");
      return Failure(kExitBadOption, "unexpected argument " + QuotedValue(p) + " (see nupe --help)");
    }
    std::string text;
    if (row->Kind == ValueKind::None || row->Kind == ValueKind::Off) {
      if (inlineValue) return Failure(kExitBadOption, name + " takes no value");
    } else if (!takeValue(text)) {
      return Failure(kExitBadOption, name + " needs a value");
    }
    std::string complaint;
    const std::optional<SettingValue> value = ReadValue(*row, text, complaint);
    if (!value) return Failure(kExitBadOption, complaint);
    line.Overrides.push_back(SettingOverride{row->Id, *value});
  }
  if (!haveWindow) return Failure(kExitBadOption, "give --root or --window-id ID to draw (see nupe --help)");
  return line;
}

std::string VersionText() { return "nupe " NUPE_PROGRAM_VERSION "\n"; }

std::string HostedHelpText() {
  return "Usage: nupe [MODE] [--backend B] [--scale N]\n"
         "       nupe --root | --window-id ID [OPTION...]\n"
         "\n"
         "A crowd of little stick figures as a screen saver.\n"
         "\n"
         "Modes (only the first two characters of the first argument count):\n"
         "  /s, -s             the saver, full screen, until a key, a click or a mouse movement\n"
         "  /c, -c             the configuration dialog (also with no argument or any other one)\n"
         "  /p ID, -p ID       the preview card inside the X window ID (decimal)\n"
         "  /a                 the password request (passwords are not supported)\n"
         "  --backend B        after a mode: the display it runs on, wayland, x11 or auto (the\n"
         "                     default: Wayland where WAYLAND_DISPLAY is set, else X11); /p and\n"
         "                     the hosted mode run on X11 only. A bad value ends with exit status 2.\n"
         "  --scale N          after /s, and in the hosted mode: the figures N times larger, 1 (the\n"
         "                     default) to 4, each of their pixels an N x N block, the crowd\n"
         "                     moving as on a screen 1/N the size; auto picks N for each monitor\n"
         "                     from its pixels per inch (2 from about 136), or from its height where\n"
         "                     its size is unknown (2 from 2000 lines). The desktop stays sharp.\n"
         "\n"
         "Hosted mode, for screen-saver managers and idle runners; it ends on SIGTERM, SIGINT\n"
         "or SIGHUP or when its window is destroyed, never on input:\n"
         "  --root, -root      draw into the window named by $XSCREENSAVER_WINDOW, else the root\n"
         "  --window-id ID, -window-id ID\n"
         "                     draw into the X window ID (decimal, or hexadecimal after 0x)\n"
         "\n"
         "Options of the hosted run; each overrides the settings file for this run only:\n"
         "  --count N          number of figures, 0 to 500\n"
         "  --speed N          pause after each frame in tens of milliseconds, 0 (fastest) to 10\n"
         "  --direction D      walking direction: both, right or left\n"
         "  --outline, --no-outline\n"
         "                     an outline around figures and snore glyphs, or none\n"
         "  --figure-color C   colour of the figures\n"
         "  --snore-color C    colour of the snore glyphs\n"
         "  --outline-color C  colour of the outline\n"
         "  --background C     background colour\n"
         "  --desktop, --no-desktop\n"
         "                     the desktop picture the manager saved as background, or the\n"
         "                     background colour\n"
         "  --help             this text\n"
         "  --version          the version of Nupe\n"
         "A colour C is an X11 colour name (red, SlateBlue, gray50, \"light blue\": rgb.txt's names,\n"
         "in any case, with or without spaces), #rgb or #rrggbb, a name such as clWhite or\n"
         "clNavy (in any case), or a number 0x00BBGGRR.\n"
         "\n"
         "A hosted run ended by one of those signals cleans up, then ends by the signal itself.\n"
         "It ends with exit status 0 when its window goes, 1 when the window id is missing, not a\n"
         "number or names no window or the run cannot start, and 2 for a bad option (which\n"
         "XScreenSaver shows as \"crashed with status 2\"). The other modes end with 0.\n";
}

}  // namespace nupe

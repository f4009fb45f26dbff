#pragma once
// The hosted command line: a screen-saver manager (XScreenSaver, the
// GNOME-screensaver family, an idle runner) gives Nupe a window to draw in
// with "--root" or "--window-id ID", and may set options for the run that
// override the settings file without writing it. "--help" lists it all.
// A command line is a hosted one when its first parameter starts with "--"
// or is "-root" or "-window-id"; any other is the Windows-style one
// (run_mode.h), whose switches start with "/" or a single "-".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/figure_scale.h"
#include "settings/settings.h"
#include "settings/settings_table.h"

namespace nupe {

bool IsHostedCommandLine(const std::vector<std::string>& parameters);

// One value given on the command line, in the settings file's own terms.
struct SettingOverride {
  SettingId Id = SettingId::Count;
  SettingValue Value = 0;
  bool operator==(const SettingOverride&) const = default;
};

// Sets each overridden value in `settings`, in the order given.
void ApplyOverrides(Settings& settings, const std::vector<SettingOverride>& overrides);

enum class HostWindow {
  Root,  // $XSCREENSAVER_WINDOW when set, else the root window
  Id,    // the window given by --window-id
};

struct HostedCommandLine {
  enum Outcome {
    Run,      // draw into the window
    Help,     // print HostedHelpText() and end
    Version,  // print VersionText() and end
    Error,    // print Message on stderr and end with ExitCode
  };
  Outcome What = Error;
  HostWindow Window = HostWindow::Root;
  std::uint32_t WindowId = 0;  // for HostWindow::Id
  std::string WindowText;      // the id as it was given, for messages
  std::vector<SettingOverride> Overrides;
  FigureScaleChoice Scale;  // --scale: how much larger the figures are drawn
  std::string Message;      // one line, for Error
  int ExitCode = 0;         // for Error: 2 for a bad option, 1 for a bad window id
};

inline constexpr int kExitBadWindow = 1;
inline constexpr int kExitBadOption = 2;

// Parses a hosted command line (the parameters after the program's name).
// Options take their value as the next parameter or after "=", the last of
// a repeated one counts, and so does the last of --root and --window-id.
HostedCommandLine ParseHostedCommandLine(const std::vector<std::string>& parameters);

// An X window id as managers write it: decimal, or hexadecimal after "0x"
// or "0X"; nothing else, and not 0 (which names no window).
std::optional<std::uint32_t> ParseWindowId(std::string_view text);

// A value the user gave, quoted for a message: 'text', cut after
// kLongestQuotedValue characters with "…" so that a huge parameter does not
// make a huge line.
inline constexpr std::size_t kLongestQuotedValue = 60;
std::string QuotedValue(std::string_view text);

// What `nupe --help` prints: the modes and the hosted options.
std::string HostedHelpText();

// What `nupe --version` prints: "nupe 1.02" and a line end.
std::string VersionText();

}  // namespace nupe

#include "host/hosted_run.h"

#include <cstdlib>
#include <exception>
#include <iostream>

#include "host/hosted_command_line.h"
#include "platform/hosted_window.h"
#include "saver/hosted_mode.h"
#include "settings/settings.h"

namespace nupe {

namespace {

// One line on stderr, whatever the text: a manager logs it as one.
int Fail(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  std::cerr << "nupe: " << text << '\n';
  return kExitBadWindow;
}

int RunHosted(const std::vector<std::string>& parameters) {
  const HostedCommandLine line = ParseHostedCommandLine(parameters);
  if (line.What == HostedCommandLine::Help) {
    std::cout << HostedHelpText();
    return 0;
  }
  if (line.What == HostedCommandLine::Error) {
    std::cerr << line.Message << '\n';
    return line.ExitCode;
  }

  std::string error;
  if (!OpenHostedDisplay(&error)) return Fail(error);
  // Every manager names its window in $XSCREENSAVER_WINDOW; without one,
  // --root is the root window itself.
  WindowId window = line.WindowId;
  std::string named = line.WindowText;
  if (line.Window == HostWindow::Root) {
    const char* variable = std::getenv("XSCREENSAVER_WINDOW");
    if (variable != nullptr && *variable != '\0') {
      const std::optional<std::uint32_t> id = ParseWindowId(variable);
      if (!id) return Fail(std::string("XSCREENSAVER_WINDOW='") + variable + "' is not a window id");
      window = *id;
      named = variable;
    } else {
      window = RootWindowHandle();
      named = "(the root window)";
    }
  }
  HostedWindowInfo info;
  if (!GetHostedWindowInfo(window, info)) return Fail("no window " + named);

  DisplayMode mode;  // the window's size is the mode; the stored one is not used
  Settings settings = LoadSaverSettings(info.Width, info.Height, mode);
  ApplyOverrides(settings, line.Overrides);
  const auto say = [](const std::string& line) { std::cerr << "nupe: " << line << '\n'; };
  if (RunHostedMode(window, settings, error, say) != 0) return Fail(error);
  return 0;
}

}  // namespace

int RunHostedCommandLine(const std::vector<std::string>& parameters) {
  try {
    return RunHosted(parameters);
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  }
}

}  // namespace nupe

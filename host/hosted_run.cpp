#include "host/hosted_run.h"

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <utility>

#include "host/hosted_command_line.h"
#include "platform/hosted_window.h"
#include "platform/stderr_line.h"
#include "platform/system_limits.h"
#include "saver/hosted_mode.h"
#include "settings/settings.h"

namespace nupe {

namespace {

// One line on stderr, whatever the text: a manager logs it as one.
void Say(std::string text) { std::cerr << StderrLine(std::move(text)) << '\n'; }

int Fail(std::string text, int exitCode = kExitBadWindow) {
  Say(std::move(text));
  return exitCode;
}

int RunHosted(const std::vector<std::string>& parameters) {
  const HostedCommandLine line = ParseHostedCommandLine(parameters);
  if (line.What == HostedCommandLine::Help || line.What == HostedCommandLine::Version) {
    std::cout << (line.What == HostedCommandLine::Help ? HostedHelpText() : VersionText());
    return 0;
  }
  if (line.What == HostedCommandLine::Error) return Fail(line.Message, line.ExitCode);

  if (const std::optional<std::string> shortage = DescriptorShortage()) return Fail(*shortage, kExitSystemLimit);
  std::string error;
  if (!OpenHostedDisplay(&error)) {
    Say(error);
    return kExitBadWindow;
  }
  // Every manager names its window in $XSCREENSAVER_WINDOW; without one,
  // --root is the root window itself.
  WindowId window = line.WindowId;
  std::string named = line.WindowText;
  if (line.Window == HostWindow::Root) {
    const char* variable = std::getenv("XSCREENSAVER_WINDOW");
    if (variable != nullptr && *variable != '\0') {
      const std::optional<std::uint32_t> id = ParseWindowId(variable);
      if (!id) return Fail("XSCREENSAVER_WINDOW=" + QuotedValue(variable) + " is not a window id");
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
  if (RunHostedMode(window, settings, error, Say, line.Scale) != 0) return Fail(error);
  return 0;
}

}  // namespace

int RunHostedCommandLine(const std::vector<std::string>& parameters) {
  try {
    return RunHosted(parameters);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::exception& failure) {
    return Fail(failure.what());
  }
}

}  // namespace nupe

#include "host/entry_point.h"

#include <iostream>

#include "host/hosted_command_line.h"
#include "host/hosted_run.h"
#include "host/program_modes.h"
#include "host/run_mode.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "platform/quit_signals.h"
#include "platform/window_system.h"

namespace nupe {

namespace {

void Run(const std::vector<std::string>& parameters) {
  // Held until we return; the kernel gives it up if we end any other way.
  const InstanceMarker marker("Scr");
  if (marker.state() == InstanceMarkerState::AlreadyExists) return;

  std::string error;
  if (!OpenWindowSystem(&error)) {
    std::cerr << error << '\n';
    return;
  }

  RunGuarded([&] { Dispatch(ParseRunMode(parameters), parameters, ProgramModes()); }, ShowExceptionMessage);
  EndQtApplication();
}

}  // namespace

int RunEntryPoint(const std::vector<std::string>& parameters) {
  // From here on SIGTERM, SIGINT and SIGHUP end the run as closing its
  // window does.
  CatchQuitSignals();

  // A screen-saver manager's command line: exit codes of its own, no marker,
  // no box.
  if (IsHostedCommandLine(parameters)) return RunHostedCommandLine(parameters);

  // Outside the modes, before a display is open, stderr is all there is.
  RunGuarded([&] { Run(parameters); }, [](const std::string& text) { std::cerr << "nupe: " << text << '\n'; });
  return 0;
}

}  // namespace nupe

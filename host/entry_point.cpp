#include "host/entry_point.h"

#include <iostream>
#include <optional>
#include <string>

#include "host/hosted_command_line.h"
#include "host/hosted_run.h"
#include "host/program_modes.h"
#include "host/run_mode.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "platform/quit_signals.h"
#include "platform/stderr_line.h"
#include "platform/system_limits.h"
#include "platform/texts.h"

namespace nupe {

namespace {

void Run(const ModeCommandLine& line) {
  // Held until we return; the kernel gives it up if we end any other way.
  const InstanceMarker marker("Scr");
  if (marker.state() == InstanceMarkerState::AlreadyExists) return;

  // Each mode opens the display it needs (ProgramModes).
  RunGuarded([&] { Dispatch(ParseRunMode(line.Parameters), line.Parameters, ProgramModes(line.Options)); },
             ShowExceptionMessage);
  EndQtApplication();
}

}  // namespace

int RunEntryPoint(const std::vector<std::string>& parameters) {
  // From here on SIGTERM, SIGINT and SIGHUP end the run as closing its
  // window does.
  CatchQuitSignals();
  EndStuckRunsOnQuit();
  // Every text from here on is in the user's language.
  SetLanguage(SystemLanguage());

  // A screen-saver manager's command line: exit codes of its own, no marker,
  // no box.
  if (IsHostedCommandLine(parameters)) {
    const int exitCode = RunHostedCommandLine(parameters);
    // Cleaned up: a manager's child that it signalled ends by the signal, so
    // that the manager sees it killed, not failing or ending by itself.
    EndByQuitSignal();
    return exitCode;
  }

  std::string complaint;
  const std::optional<ModeCommandLine> line = ParseModeCommandLine(parameters, &complaint);
  if (!line) {
    // One line whatever the text: a bad option's value is the user's.
    std::cerr << StderrLine(complaint) << " (see nupe --help)\n";
    return kExitBadModeOption;
  }

  // Qt and GLib cannot live without descriptors: a run that would run out
  // of them is not started.
  if (const std::optional<std::string> shortage = DescriptorShortage()) {
    std::cerr << "nupe: " << *shortage << '\n';
    return kExitSystemLimit;
  }
  // Outside the modes, before a display is open, stderr is all there is.
  RunGuarded([&] { Run(*line); }, [](const std::string& text) { std::cerr << StderrLine(text) << '\n'; });
  return 0;
}

}  // namespace nupe

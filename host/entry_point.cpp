#include "host/entry_point.h"

#include <iostream>

#include "dialog/dialog_mode.h"
#include "saver/saver_mode.h"
#include "host/preview_mode.h"
#include "host/run_mode.h"
#include "platform/instance_lock.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "platform/x11_window.h"

namespace nupe {

namespace {

constexpr const char* kPasswordMessage = "パスワードは対応していません。";

ModeActions ProgramModes() {
  ModeActions modes;
  modes.dialog = [] {
    EnsureQtApplication();
    RunDialogMode();
  };
  // The saver draws with SDL; Qt is started only if it has to show a box.
  modes.saver = [] { RunSaverMode(); };
  modes.preview = [](const std::vector<std::string>& parameters) {
    EnsureQtApplication();
    RunPreviewMode(parameters);
  };
  modes.password = [] { MessageBoxA(0, kPasswordMessage, kApplicationTitle, MB_OK); };
  return modes;
}

}  // namespace

int RunEntryPoint(const std::vector<std::string>& parameters) {
  // Held until we return; the kernel gives it up if we end any other way.
  const InstanceMarker marker("Scr");
  if (marker.state() == InstanceMarkerState::AlreadyExists) return 0;

  std::string error;
  if (!OpenXDisplay(&error)) {
    std::cerr << error << '\n';
    return 0;
  }

  RunGuarded([&] { Dispatch(ParseRunMode(parameters), parameters, ProgramModes()); },
             ShowExceptionMessage);
  EndQtApplication();
  return 0;
}

}  // namespace nupe

#include "host/program_modes.h"

#include <iostream>
#include <string>

#include "dialog/dialog_mode.h"
#include "host/preview_mode.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "saver/saver_mode.h"

namespace nupe {

namespace {

constexpr const char* kPasswordMessage = "パスワードは対応していません。";

// The dialog and the preview are Qt windows; on a screen Qt cannot paint on
// they say so and end.
bool QtWindowsCanShow(const char* what) {
  std::string error;
  if (CanShowWidgets(what, &error)) return true;
  std::cerr << error << '\n';
  return false;
}

}  // namespace

ModeActions ProgramModes() {
  ModeActions modes;
  // A window given after "/c:" is the Windows settings page's: the Qt dialog
  // stays a window of its own.
  modes.dialog = [](const std::vector<std::string>&) {
    if (!QtWindowsCanShow("its dialog")) return;
    EnsureQtApplication();
    RunDialogMode();
  };
  // The saver draws through its own backend; Qt is started only if it has to
  // show a box.
  modes.saver = [] { RunSaverMode(); };
  modes.preview = [](const std::vector<std::string>& parameters) {
    if (!QtWindowsCanShow("its preview")) return;
    EnsureQtApplication();
    RunPreviewMode(parameters);
  };
  modes.password = [] { ShowMessage(0, kPasswordMessage, kApplicationTitle); };
  return modes;
}

}  // namespace nupe

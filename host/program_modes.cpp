#include "host/program_modes.h"

#include "dialog/dialog_mode.h"
#include "host/preview_mode.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "saver/saver_mode.h"

namespace nupe {

namespace {
constexpr const char* kPasswordMessage = "パスワードは対応していません。";
}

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

}  // namespace nupe

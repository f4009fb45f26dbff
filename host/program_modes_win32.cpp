#include "host/program_modes.h"

#include "dialog/dialog_mode.h"
#include "platform/message_box.h"
#include "saver/saver_mode.h"

namespace nupe {

namespace {
constexpr const char* kPasswordMessage = "パスワードは対応していません。";
}  // namespace

ModeActions ProgramModes() {
  ModeActions modes;
  modes.dialog = [] { RunDialogMode(); };
  modes.saver = [] { RunSaverMode(); };
  // The settings page starts a preview whenever it shows: with no preview
  // window yet, it ends at once rather than put up a box each time.
  modes.preview = [](const std::vector<std::string>&) {};
  modes.password = [] { MessageBoxA(0, kPasswordMessage, kApplicationTitle, MB_OK); };
  return modes;
}

}  // namespace nupe

#include "host/program_modes.h"

#include "dialog/dialog_mode.h"
#include "host/preview_mode.h"
#include "platform/message_box.h"
#include "saver/saver_mode.h"

namespace nupe {

namespace {
constexpr const char* kPasswordMessage = "パスワードは対応していません。";
}  // namespace

// Windows has one desktop: the options' backend is a Linux choice.
ModeActions ProgramModes(const ModeOptions&) {
  ModeActions modes;
  modes.dialog = [] { RunDialogMode(); };
  modes.saver = [] { RunSaverMode(); };
  modes.preview = [](const std::vector<std::string>& parameters) { RunPreviewMode(parameters); };
  modes.password = [] { ShowMessage(0, kPasswordMessage, kApplicationTitle); };
  return modes;
}

}  // namespace nupe

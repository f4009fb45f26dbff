#include "host/program_modes.h"
#include "dialog/win32/settings_dialog.h"

#include <cstdint>

#include "host/preview_mode.h"
#include "platform/message_box.h"
#include "saver/saver_mode.h"

namespace nupe {

namespace {}  // namespace

// Windows has one desktop: the options' backend is a Linux choice.
ModeActions ProgramModes(const ModeOptions&) {
  ModeActions modes;
  // "/c:HANDLE", as the screen-saver settings page starts it: the dialog
  // belongs to that window, modal to it.
  modes.dialog = [](const std::vector<std::string>& parameters) {
    const std::optional<std::int32_t> owner = DialogOwner(parameters);
    forms::RunSettingsDialog(owner ? reinterpret_cast<::HWND>(static_cast<std::intptr_t>(*owner)) : nullptr);
  };
  modes.saver = [] { RunSaverMode(); };
  modes.preview = [](const std::vector<std::string>& parameters) { RunPreviewMode(parameters); };
  modes.password = [] { ShowMessage(0, UiText(TextId::PasswordsNotSupported), ApplicationTitle()); };
  return modes;
}

}  // namespace nupe

#include "dialog/settings_dialog_win32.h"

#include "dialog/dialog_mode.h"

namespace nupe {

void RunDialogMode() {
  forms::SettingsDialog form;
  form.Show();
  forms::RunMessageLoop(form.Handle());
}

}  // namespace nupe

#include "dialog/win32/settings_dialog.h"

#include "dialog/dialog_mode.h"

namespace nupe {

void RunDialogMode() {
  forms::SettingsDialog form;
  form.Show();
  forms::RunMessageLoop(form.Handle());
}

}  // namespace nupe

#include "dialog/win32/settings_dialog.h"

#include "dialog/dialog_mode.h"

namespace nupe {

void RunDialogMode() { forms::RunSettingsDialog(nullptr); }

}  // namespace nupe

#include "dialog/form2_win32.h"

#include "dialog/dialog_mode.h"

namespace nupe {

void RunDialogMode() {
  forms::TForm2 form;
  form.Show();
  forms::RunMessageLoop(form.Handle());
}

}  // namespace nupe

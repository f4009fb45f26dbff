#include "dialog/dialog_mode.h"

#include <QApplication>

#include "dialog/settings_dialog.h"

namespace nupe {

void RunDialogMode() {
  SettingsDialog form;
  // The dialog is the main window: its closing ends the program.
  QObject::connect(&form, &QDialog::finished, qApp, &QCoreApplication::quit);
  form.show();
  QApplication::exec();
}

}  // namespace nupe

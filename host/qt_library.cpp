// The entry of libnupe-qt.so, the program's Qt side (platform/qt_side.h).
#include "dialog/dialog_mode.h"
#include "host/preview_mode.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"
#include "platform/qt_side.h"

extern "C" __attribute__((visibility("default"))) const nupe::QtSide* nupe_qt_side() {
  static const nupe::QtSide side{
      nupe::kQtSideVersion,    &nupe::OpenQtDisplay, &nupe::CanShowWidgets, &nupe::EnsureQtApplication,
      &nupe::EndQtApplication, &nupe::ShowMessage,   &nupe::RunDialogMode,  &nupe::RunPreviewMode,
  };
  return &side;
}

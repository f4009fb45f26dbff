// Runs the configuration dialog on its own, as the "/C" mode does.
#include <QApplication>
#include <QFont>

#include "dialog/dialog_mode.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QFont::insertSubstitution(QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("IPAPGothic"));
  nupe::RunDialogMode();
  return 0;
}

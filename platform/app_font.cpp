#include "platform/app_font.h"

#include <QApplication>
#include <QFont>

namespace nupe {

void ApplyApplicationFont() {
  // fontconfig knows no alias for the Windows family, so Qt is told itself.
  QFont::insertSubstitution(QString::fromUtf8(kApplicationFontFamily), QStringLiteral("IPAPGothic"));
  QFont font(QString::fromUtf8(kApplicationFontFamily));
  font.setPixelSize(12);
  QApplication::setFont(font);
}

}  // namespace nupe

#include "platform/app_font.h"

#include <QApplication>
#include <QFont>
#include <QLibraryInfo>
#include <QTranslator>

#include "platform/texts.h"

namespace nupe {

void ApplyApplicationFont() {
  // fontconfig knows no alias for the Windows family, so Qt is told itself.
  QFont::insertSubstitution(QString::fromUtf8(kApplicationFontFamily), QStringLiteral("IPAPGothic"));
  QFont font(QString::fromUtf8(kApplicationFontFamily));
  font.setPixelSize(12);
  QApplication::setFont(font);
}

bool ApplyApplicationLanguage() {
  // Qt's own texts are English.
  if (CurrentLanguage() != Language::Japanese) return true;
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace nupe

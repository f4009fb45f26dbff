#pragma once
// The font and the language every form and message box is drawn in.
namespace nupe {

// The family the forms ask for. Linux has no such font; it is mapped to
// IPAPGothic (fonts-ipafont-gothic), which has the same proportional kana.
inline constexpr const char* kApplicationFontFamily = "ＭＳ Ｐゴシック";

// Maps kApplicationFontFamily to IPAPGothic and makes it the application
// font, 12 pixels high as the forms were designed. Needs a QApplication.
void ApplyApplicationFont();

// Makes Qt's own texts (the colour chooser, standard buttons) speak the
// run's language like the program's (platform/texts.h), whatever else the
// user's locale says: Japanese from Qt's translations (qtbase_ja.qm,
// Debian's qt6-translations-l10n), English as Qt has them. False, and Qt's
// English texts, when the Japanese ones are not installed. Needs a
// QApplication, which then owns the translator.
bool ApplyApplicationLanguage();

}  // namespace nupe

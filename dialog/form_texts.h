#pragma once
// A Qt form's texts in the run's language: uic writes the Designer file's
// Japanese captions and hints, and platform/texts.h's table holds them in
// every language.
class QWidget;

namespace nupe {

// Puts the window title, every caption and every hint of `form` and of the
// controls in it into the run's language.
void ShowFormTextsInRunLanguage(QWidget& form);

// Widens each label, check box and radio button of `form` whose text its
// place would cut (a longer text than the designed one), as far as its
// parent's right edge allows.
void FitFormTexts(QWidget& form);

}  // namespace nupe

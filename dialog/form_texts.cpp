#include "dialog/form_texts.h"

#include <algorithm>

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QString>
#include <QWidget>

#include "platform/texts.h"

namespace nupe {

namespace {

QString InRunLanguage(const QString& japanese) {
  const QByteArray text = japanese.toUtf8();
  const std::string_view shown = nupe::InRunLanguage(std::string_view(text.constData(), text.size()));
  return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}

}  // namespace

void ShowFormTextsInRunLanguage(QWidget& form) {
  form.setWindowTitle(InRunLanguage(form.windowTitle()));
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      group->setTitle(InRunLanguage(group->title()));
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      button->setText(InRunLanguage(button->text()));
    } else if (auto* label = qobject_cast<QLabel*>(widget)) {
      if (!label->text().isEmpty()) label->setText(InRunLanguage(label->text()));
    }
    if (!widget->toolTip().isEmpty()) widget->setToolTip(InRunLanguage(widget->toolTip()));
  }
}

void FitFormTexts(QWidget& form) {
  for (QWidget* widget : form.findChildren<QWidget*>()) {
    const auto* label = qobject_cast<QLabel*>(widget);
    const bool text = (label && !label->text().isEmpty()) || qobject_cast<QCheckBox*>(widget) ||
                      qobject_cast<QRadioButton*>(widget);
    if (!text || !widget->parentWidget()) continue;
    const int wanted = widget->sizeHint().width();
    if (wanted <= widget->width()) continue;
    const int room = widget->parentWidget()->width() - widget->x() - 2;
    widget->resize(std::max(widget->width(), std::min(wanted, room)), widget->height());
  }
}

}  // namespace nupe

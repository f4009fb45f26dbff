#include "dialog/settings_dialog.h"

#include <algorithm>

#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

#include "dialog/form_texts.h"
#include "dialog/info_glyph.h"

namespace nupe {

namespace {

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) {
  return static_cast<TColor>(color.red()) | static_cast<TColor>(color.green()) << 8 |
         static_cast<TColor>(color.blue()) << 16;
}

QImage ToQImage(const TBitmap& picture) {
  QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width(); ++x) {
      const COLORREF c = picture.Canvas().Pixel(x, y);
      image.setPixel(
          x, y,
          qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF)));
    }
  return image;
}

// Checks or clears a radio button from code, clearing included: Qt refuses to
// clear the checked button of an exclusive set.
void SetRadioChecked(QRadioButton* button, bool checked) {
  if (button->isChecked() == checked) return;
  if (checked) {
    button->setChecked(true);
    return;
  }
  button->setAutoExclusive(false);
  button->setChecked(false);
  button->setAutoExclusive(true);
}

}  // namespace

SettingsDialog::SettingsDialog(DialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint), services_(std::move(services)),
      logic_(*this, services_) {
  setupUi(this);
  ShowFormTextsInRunLanguage(*this);
  setFixedSize(498, 314);
  OkButton->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  CancelButton->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  InfoButton->setIcon(InformationIcon());
  // Texts are as wide as they need, so a font a little wider than the
  // designed one, or a longer text, never is cut.
  FitFormTexts(*this);

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    move(desktop.x() + (desktop.width() - width()) / 2, desktop.y() + (desktop.height() - height()) / 2);
  }

  logic_.FormCreate();
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::OnOk() { logic_.OnOk(); }
void SettingsDialog::OnCancel() { logic_.OnCancel(); }
void SettingsDialog::OnInfo() { logic_.OnInfo(); }
void SettingsDialog::OnCountChange() { logic_.OnCountChange(); }
void SettingsDialog::OnKeepModeClick() { logic_.OnKeepModeClick(); }
void SettingsDialog::OnFigureColorClick() { logic_.OnFigureColorClick(); }
void SettingsDialog::OnSnoreColorClick() { logic_.OnSnoreColorClick(); }
void SettingsDialog::OnOutlineColorClick() { logic_.OnOutlineColorClick(); }
void SettingsDialog::OnBackgroundColorClick() { logic_.OnBackgroundColorClick(); }
void SettingsDialog::OnOutlineClick() { logic_.OnOutlineClick(); }

void SettingsDialog::reject() { OnCancel(); }

QWidget* SettingsDialog::ControlWidget(DialogControl control) const {
  switch (control) {
    case DialogControl::CountSlider: return CountSlider;
    case DialogControl::SpeedSlider: return SpeedSlider;
    case DialogControl::DirectionGroup: return DirectionGroup;
    case DialogControl::EarthquakeCheck: return EarthquakeCheck;
    case DialogControl::ToppleCheck: return ToppleCheck;
    case DialogControl::OutlineCheck: return OutlineCheck;
    case DialogControl::DesktopCheck: return DesktopCheck;
    case DialogControl::KeepModeRadio: return KeepModeRadio;
    case DialogControl::OtherModeRadio: return OtherModeRadio;
    case DialogControl::ModeCombo: return ModeCombo;
    case DialogControl::OutlineColorButton: return OutlineColorButton;
  }
  return nullptr;
}

int SettingsDialog::Value(DialogControl control) const {
  switch (control) {
    case DialogControl::CountSlider: return CountSlider->value();
    case DialogControl::SpeedSlider: return SpeedSlider->value();
    case DialogControl::DirectionGroup: return DirectionIndex();
    case DialogControl::ModeCombo: return ModeCombo->currentIndex();
    default: break;
  }
  const auto* button = qobject_cast<const QAbstractButton*>(ControlWidget(control));
  return button && button->isChecked() ? 1 : 0;
}

void SettingsDialog::SetValue(DialogControl control, int value) {
  // Qt raises the bound slots on changes from code; the presenter runs those
  // handlers itself, so they stay quiet here.
  switch (control) {
    case DialogControl::CountSlider: {
      const QSignalBlocker quiet(CountSlider);
      CountSlider->setValue(value);
      return;
    }
    case DialogControl::SpeedSlider: SpeedSlider->setValue(value); return;
    case DialogControl::DirectionGroup: SetDirectionIndex(value); return;
    case DialogControl::ModeCombo: ModeCombo->setCurrentIndex(value); return;
    case DialogControl::KeepModeRadio:
    case DialogControl::OtherModeRadio: {
      const QSignalBlocker quietNow(KeepModeRadio);
      const QSignalBlocker quietAnother(OtherModeRadio);
      SetRadioChecked(control == DialogControl::KeepModeRadio ? KeepModeRadio : OtherModeRadio, value != 0);
      return;
    }
    case DialogControl::OutlineCheck: {
      const QSignalBlocker quiet(OutlineCheck);
      OutlineCheck->setChecked(value != 0);
      return;
    }
    case DialogControl::EarthquakeCheck: EarthquakeCheck->setChecked(value != 0); return;
    case DialogControl::ToppleCheck: ToppleCheck->setChecked(value != 0); return;
    case DialogControl::DesktopCheck: DesktopCheck->setChecked(value != 0); return;
    case DialogControl::OutlineColorButton: return;
  }
}

void SettingsDialog::SetEnabled(DialogControl control, bool enabled) {
  if (QWidget* widget = ControlWidget(control)) widget->setEnabled(enabled);
}

void SettingsDialog::AddModeLine(const std::string& line) { ModeCombo->addItem(QString::fromStdString(line)); }

void SettingsDialog::SetCountCaption(const std::string& caption) {
  CountGroup->setTitle(QString::fromStdString(caption));
}

void SettingsDialog::ShowPreview(const TBitmap& picture) {
  picture_ = ToQImage(picture);
  // Each sample pixel becomes a block of the picture control's size / 30.
  SamplePicture->setPixmap(
      QPixmap::fromImage(picture_.scaled(SamplePicture->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

bool SettingsDialog::RunColorDialog(TColor& color) {
  if (services_.ChooseColor) return services_.ChooseColor(this, color);
  if (!ColorDialog) {
    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    // Qt's own chooser speaks the program's language; a desktop's native one
    // would speak the desktop's.
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
  }
  ColorDialog->setCurrentColor(ToQColor(color));
  if (ColorDialog->exec() != QDialog::Accepted) return false;
  color = FromQColor(ColorDialog->selectedColor());
  return true;
}

void SettingsDialog::ShowCredits() {
  CreditsCard card(this, services_.OpenUrl);
  card.exec();
}

void SettingsDialog::CloseDialog(bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); }

int SettingsDialog::DirectionIndex() const {
  const QRadioButton* items[] = {BothWaysRadio, LeftToRightRadio, RightToLeftRadio};
  for (int i = 0; i < 3; ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

void SettingsDialog::SetDirectionIndex(int index) {
  QRadioButton* items[] = {BothWaysRadio, LeftToRightRadio, RightToLeftRadio};
  if (index >= 0 && index < 3) {
    SetRadioChecked(items[index], true);
    return;
  }
  for (QRadioButton* item : items) SetRadioChecked(item, false);
}

}  // namespace nupe

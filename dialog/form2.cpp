#include "dialog/form2.h"

#include <algorithm>

#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalBlocker>
#include <QStyle>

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
      image.setPixel(x, y, qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
                                static_cast<int>((c >> 16) & 0xFF)));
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

TForm2::TForm2(DialogServices services, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      services_(std::move(services)),
      presenter_(*this, services_) {
  setupUi(this);
  setFixedSize(498, 314);
  BitBtn1->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  BitBtn2->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
  BitBtn3->setIcon(InformationIcon());
  // Labels are as wide as their text, so a font a little wider than the
  // designed one never cuts them.
  for (QLabel* label : {Label1, Label2, Label3, Label4})
    label->resize(std::max(label->width(), label->sizeHint().width()), label->height());

  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect desktop = screen->geometry();
    move(desktop.x() + (desktop.width() - width()) / 2,
         desktop.y() + (desktop.height() - height()) / 2);
  }

  presenter_.FormCreate();
}

TForm2::~TForm2() = default;

void TForm2::BitBtn1Click() { presenter_.BitBtn1Click(); }
void TForm2::BitBtn2Click() { presenter_.BitBtn2Click(); }
void TForm2::BitBtn3Click() { presenter_.BitBtn3Click(); }
void TForm2::TrackBar1Change() { presenter_.TrackBar1Change(); }
void TForm2::RadioButtonNowModeClick() { presenter_.RadioButtonNowModeClick(); }
void TForm2::ButtonColorNupeClick() { presenter_.ButtonColorNupeClick(); }
void TForm2::ButtonColorIbikiClick() { presenter_.ButtonColorIbikiClick(); }
void TForm2::ButtonColorFuchiClick() { presenter_.ButtonColorFuchiClick(); }
void TForm2::ButtonColorBackClick() { presenter_.ButtonColorBackClick(); }
void TForm2::CheckBoxFuchiClick() { presenter_.CheckBoxFuchiClick(); }

void TForm2::reject() { BitBtn2Click(); }

QWidget* TForm2::ControlWidget(Form2Control control) const {
  switch (control) {
    case Form2Control::TrackBar1: return TrackBar1;
    case Form2Control::TrackBar2: return TrackBar2;
    case Form2Control::RadioGroup1: return RadioGroup1;
    case Form2Control::CheckBoxJishin: return CheckBoxJishin;
    case Form2Control::CheckBoxKorobu: return CheckBoxKorobu;
    case Form2Control::CheckBoxFuchi: return CheckBoxFuchi;
    case Form2Control::CheckBoxBack: return CheckBoxBack;
    case Form2Control::RadioButtonNowMode: return RadioButtonNowMode;
    case Form2Control::RadioButtonAnotherMode: return RadioButtonAnotherMode;
    case Form2Control::ComboBoxMode: return ComboBoxMode;
    case Form2Control::ButtonColorFuchi: return ButtonColorFuchi;
  }
  return nullptr;
}

int TForm2::Value(Form2Control control) const {
  switch (control) {
    case Form2Control::TrackBar1: return TrackBar1->value();
    case Form2Control::TrackBar2: return TrackBar2->value();
    case Form2Control::RadioGroup1: return RadioGroup1Index();
    case Form2Control::ComboBoxMode: return ComboBoxMode->currentIndex();
    default: break;
  }
  const auto* button = qobject_cast<const QAbstractButton*>(ControlWidget(control));
  return button && button->isChecked() ? 1 : 0;
}

void TForm2::SetValue(Form2Control control, int value) {
  // Qt raises the bound slots on changes from code; the presenter runs those
  // handlers itself, so they stay quiet here.
  switch (control) {
    case Form2Control::TrackBar1: {
      const QSignalBlocker quiet(TrackBar1);
      TrackBar1->setValue(value);
      return;
    }
    case Form2Control::TrackBar2: TrackBar2->setValue(value); return;
    case Form2Control::RadioGroup1: SetRadioGroup1Index(value); return;
    case Form2Control::ComboBoxMode: ComboBoxMode->setCurrentIndex(value); return;
    case Form2Control::RadioButtonNowMode:
    case Form2Control::RadioButtonAnotherMode: {
      const QSignalBlocker quietNow(RadioButtonNowMode);
      const QSignalBlocker quietAnother(RadioButtonAnotherMode);
      SetRadioChecked(control == Form2Control::RadioButtonNowMode ? RadioButtonNowMode
                                                                  : RadioButtonAnotherMode,
                      value != 0);
      return;
    }
    case Form2Control::CheckBoxFuchi: {
      const QSignalBlocker quiet(CheckBoxFuchi);
      CheckBoxFuchi->setChecked(value != 0);
      return;
    }
    case Form2Control::CheckBoxJishin: CheckBoxJishin->setChecked(value != 0); return;
    case Form2Control::CheckBoxKorobu: CheckBoxKorobu->setChecked(value != 0); return;
    case Form2Control::CheckBoxBack: CheckBoxBack->setChecked(value != 0); return;
    case Form2Control::ButtonColorFuchi: return;
  }
}

void TForm2::SetEnabled(Form2Control control, bool enabled) {
  if (QWidget* widget = ControlWidget(control)) widget->setEnabled(enabled);
}

void TForm2::AddModeLine(const std::string& line) {
  ComboBoxMode->addItem(QString::fromStdString(line));
}

void TForm2::SetCountCaption(const std::string& caption) {
  GroupBox1->setTitle(QString::fromStdString(caption));
}

void TForm2::ShowPreview(const TBitmap& picture) {
  picture_ = ToQImage(picture);
  // Each sample pixel becomes a block of the picture control's size / 30.
  Image1->setPixmap(QPixmap::fromImage(
      picture_.scaled(Image1->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

bool TForm2::RunColorDialog(TColor& color) {
  if (services_.ChooseColor) return services_.ChooseColor(this, color);
  if (!ColorDialog1) {
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
    // Qt's own chooser speaks the program's language; a desktop's native one
    // would speak the desktop's.
    ColorDialog1->setOption(QColorDialog::DontUseNativeDialog);
  }
  ColorDialog1->setCurrentColor(ToQColor(color));
  if (ColorDialog1->exec() != QDialog::Accepted) return false;
  color = FromQColor(ColorDialog1->selectedColor());
  return true;
}

void TForm2::ShowCredits() {
  TForm4 card(this, services_.OpenUrl);
  card.exec();
}

void TForm2::CloseDialog(bool accepted) { done(accepted ? QDialog::Accepted : QDialog::Rejected); }

int TForm2::RadioGroup1Index() const {
  const QRadioButton* items[] = {RadioGroup1Item0, RadioGroup1Item1, RadioGroup1Item2};
  for (int i = 0; i < 3; ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

void TForm2::SetRadioGroup1Index(int index) {
  QRadioButton* items[] = {RadioGroup1Item0, RadioGroup1Item1, RadioGroup1Item2};
  if (index >= 0 && index < 3) {
    SetRadioChecked(items[index], true);
    return;
  }
  for (QRadioButton* item : items) SetRadioChecked(item, false);
}

}  // namespace nupe

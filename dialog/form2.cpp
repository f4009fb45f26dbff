#include "dialog/form2.h"

#include <algorithm>

#include <QColorDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>

#include "dialog/info_glyph.h"
#include "platform/exception.h"
#include "platform/message_box.h"
#include "settings/integer_text.h"
#include "settings/settings_store.h"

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
      services_(std::move(services)) {
  if (!services_.EnumDisplaySettings) services_.EnumDisplaySettings = &nupe::EnumDisplaySettings;
  if (!services_.LoadSample) services_.LoadSample = &LoadSamplePicture;
  if (!services_.ShowError) services_.ShowError = &ShowExceptionMessage;
  if (!services_.ChooseColor)
    services_.ChooseColor = [this](QWidget*, TColor& color) { return RunColorDialog(color); };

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

  Guarded([this] { FormCreate(); });
}

TForm2::~TForm2() = default;

template <class Step>
void TForm2::Guarded(Step&& step) {
  try {
    step();
  } catch (const Exception& error) {
    services_.ShowError(error.what());
  }
}

void TForm2::FormCreate() {
  FillModeList();
  std::int32_t width = 0, height = 0, bits = 0;
  LoadOptions(width, height, bits);
  TrackBar1Change();
  RedrawPreview();
  SetRadioChecked(RadioButtonAnotherMode, !RadioButtonNowMode->isChecked());
  ComboBoxMode->setEnabled(RadioButtonAnotherMode->isChecked());
  RadioButtonNowModeClick();
  ChooseMode(width, height, bits);
}

void TForm2::FillModeList() {
  for (const std::string& line : ListDisplayModes(services_.EnumDisplaySettings))
    ComboBoxMode->addItem(QString::fromStdString(line));
}

void TForm2::LoadOptions(std::int32_t& width, std::int32_t& height, std::int32_t& bits) {
  SettingsStore store;
  TrackBar1->setValue(store.ReadInt("Count", 50));
  TrackBar2->setValue(store.ReadInt("Speed", 2));
  const std::int32_t houkou = store.ReadInt("Houkou", 0);
  SetRadioGroup1Index(houkou < -1 ? -1 : houkou > 2 ? 2 : houkou);
  CheckBoxJishin->setChecked(store.ReadFlag("Jishin", false));
  CheckBoxKorobu->setChecked(store.ReadFlag("Korobu", false));
  NupeColor = store.ReadColor("NupeColor", "clWhite");
  IbikiColor = store.ReadColor("IbikiColor", "clAqua");
  CheckBoxFuchi->setChecked(store.ReadFlag("Fuchi", false));
  FuchiColor = store.ReadColor("FuchiColor", "clGray");
  BackColor = store.ReadColor("BackColor", "clBlack");
  SetRadioChecked(RadioButtonNowMode, store.ReadInt("NowMode", 1) != 0);
  width = store.ReadInt("D_Width", 0);
  height = store.ReadInt("D_Height", 0);
  bits = store.ReadInt("D_Bit", 0);
  CheckBoxBack->setChecked(store.ReadFlag("Desktop", false));
}

void TForm2::ChooseMode(std::int32_t width, std::int32_t height, std::int32_t bits) {
  const QString target = QString::fromStdString(FormatModeLine(width, height, bits));
  int chosen = ComboBoxMode->count() > 0 ? 0 : -1;
  for (int i = 0; i < ComboBoxMode->count(); ++i)
    if (ComboBoxMode->itemText(i) == target) chosen = i;
  ComboBoxMode->setCurrentIndex(chosen);
}

int TForm2::RadioGroup1Index() const {
  const QRadioButton* items[] = {RadioGroup1Item0, RadioGroup1Item1, RadioGroup1Item2};
  for (int i = 0; i < 3; ++i)
    if (items[i]->isChecked()) return i;
  return -1;
}

void TForm2::SetRadioGroup1Index(int index) {
  QRadioButton* items[] = {RadioGroup1Item0, RadioGroup1Item1, RadioGroup1Item2};
  if (index >= 0) {
    SetRadioChecked(items[index], true);
    return;
  }
  for (QRadioButton* item : items) SetRadioChecked(item, false);
}

void TForm2::TrackBar1Change() {
  GroupBox1->setTitle(QStringLiteral("人数 [%1人]").arg(TrackBar1->value()));
}

void TForm2::RadioButtonNowModeClick() {
  ComboBoxMode->setEnabled(RadioButtonAnotherMode->isChecked());
  CheckBoxBack->setEnabled(RadioButtonNowMode->isChecked());
}

void TForm2::RedrawPreview() {
  try {
    PreviewColors colors;
    colors.Nupe = NupeColor;
    colors.Ibiki = IbikiColor;
    colors.Fuchi = FuchiColor;
    colors.Back = BackColor;
    colors.Outline = CheckBoxFuchi->isChecked();
    picture_ = RecolorSample(services_.LoadSample(), colors);
    // Each sample pixel becomes a block of the picture control's size / 30.
    Image1->setPixmap(QPixmap::fromImage(
        picture_.scaled(Image1->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
  } catch (...) {
    ButtonColorFuchi->setEnabled(CheckBoxFuchi->isChecked());
    throw;
  }
  ButtonColorFuchi->setEnabled(CheckBoxFuchi->isChecked());
}

bool TForm2::RunColorDialog(TColor& color) {
  if (!ColorDialog1) {
    ColorDialog1 = new QColorDialog(this);
    ColorDialog1->setObjectName(QStringLiteral("ColorDialog1"));
  }
  ColorDialog1->setCurrentColor(ToQColor(color));
  if (ColorDialog1->exec() != QDialog::Accepted) return false;
  color = FromQColor(ColorDialog1->selectedColor());
  return true;
}

void TForm2::ChooseColorFor(TColor& working) {
  TColor chosen = working;
  if (services_.ChooseColor(this, chosen)) working = chosen;
  RedrawPreview();
}

void TForm2::ButtonColorNupeClick() { Guarded([this] { ChooseColorFor(NupeColor); }); }
void TForm2::ButtonColorIbikiClick() { Guarded([this] { ChooseColorFor(IbikiColor); }); }
void TForm2::ButtonColorFuchiClick() { Guarded([this] { ChooseColorFor(FuchiColor); }); }
void TForm2::ButtonColorBackClick() { Guarded([this] { ChooseColorFor(BackColor); }); }

void TForm2::CheckBoxFuchiClick() { Guarded([this] { RedrawPreview(); }); }

void TForm2::SaveOptions() {
  SettingsStore store;
  store.WriteInt("Count", TrackBar1->value());
  store.WriteInt("Speed", TrackBar2->value());
  store.WriteInt("Houkou", RadioGroup1Index());
  store.WriteFlag("Jishin", CheckBoxJishin->isChecked());
  store.WriteFlag("Korobu", CheckBoxKorobu->isChecked());
  store.WriteColor("NupeColor", NupeColor);
  store.WriteColor("IbikiColor", IbikiColor);
  store.WriteFlag("Fuchi", CheckBoxFuchi->isChecked());
  store.WriteColor("FuchiColor", FuchiColor);
  store.WriteColor("BackColor", BackColor);
  store.WriteInt("ModeIndex", ComboBoxMode->currentIndex());
  store.WriteFlag("Desktop", CheckBoxBack->isChecked());
  store.WriteFlag("NowMode", RadioButtonNowMode->isChecked());
  // The stored mode is the line the list shows, greyed or not.
  const std::string line =
      ComboBoxMode->currentIndex() >= 0 ? ComboBoxMode->currentText().toStdString() : std::string();
  store.WriteInt("D_Width", StrToInt(ModeLineColumns(line, 1, 4)));
  store.WriteInt("D_Height", StrToInt(ModeLineColumns(line, 8, 11)));
  store.WriteInt("D_Bit", StrToInt(ModeLineColumns(line, 14, 15)));
}

void TForm2::BitBtn1Click() {
  Guarded([this] {
    SaveOptions();
    done(QDialog::Accepted);
  });
}

void TForm2::BitBtn2Click() { done(QDialog::Rejected); }

void TForm2::reject() { BitBtn2Click(); }

void TForm2::BitBtn3Click() {
  Guarded([this] {
    TForm4 card(this, services_.OpenUrl);
    card.exec();
  });
}

}  // namespace nupe

#include "dialog/form2_presenter.h"

#include <algorithm>
#include <optional>

#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/screen.h"
#include "settings/integer_text.h"
#include "settings/settings_store.h"

namespace nupe {

namespace {

// The track bars' ranges and RadioGroup1's items: a stored value outside is
// shown at the nearest end (-1 for the radio group is "nothing chosen").
constexpr SettingValue kFewestFigures = 1;
constexpr SettingValue kMostFigures = 500;
constexpr SettingValue kFastest = 0;
constexpr SettingValue kSlowest = 10;
constexpr SettingValue kNoDirection = -1;
constexpr SettingValue kLastDirection = 2;

std::size_t Index(SettingId id) { return static_cast<std::size_t>(id); }

// The control that shows a value; colours and the mode line have none.
std::optional<Form2Control> ControlOf(SettingId id) {
  switch (id) {
    case SettingId::Count: return Form2Control::TrackBar1;
    case SettingId::Speed: return Form2Control::TrackBar2;
    case SettingId::Houkou: return Form2Control::RadioGroup1;
    case SettingId::Jishin: return Form2Control::CheckBoxJishin;
    case SettingId::Korobu: return Form2Control::CheckBoxKorobu;
    case SettingId::Fuchi: return Form2Control::CheckBoxFuchi;
    case SettingId::Desktop: return Form2Control::CheckBoxBack;
    case SettingId::NowMode: return Form2Control::RadioButtonNowMode;
    default: return std::nullopt;
  }
}

// ModeIndex, D_Width, D_Height and D_Bit: all four are the chosen line.
bool IsModeValue(SettingId id) {
  return id == SettingId::ModeIndex || id == SettingId::D_Width || id == SettingId::D_Height ||
         id == SettingId::D_Bit;
}

}  // namespace

Form2Presenter::Form2Presenter(Form2View& view, Form2Services services)
    : view_(view), services_(std::move(services)) {
  if (!services_.EnumDisplaySettings) services_.EnumDisplaySettings = &nupe::EnumDisplaySettings;
  if (!services_.LoadSample) services_.LoadSample = &LoadSamplePicture;
  if (!services_.ShowError) services_.ShowError = &ShowExceptionMessage;
  for (const SettingRow& row : kSettingsTable)
    if (const auto color = WorkingColor(row.Id))
      this->*color = static_cast<TColor>(row.Dialog.Value);
}

template <class Step>
bool Form2Presenter::Guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const Exception& error) {
    services_.ShowError(error.what());
    return false;
  }
}

void Form2Presenter::FormCreate() {
  const bool complete = Guarded([this] {
    FillModeList();
    LoadOptions();
    TrackBar1Change();
    RedrawPreview();
    // Checking the button raises the enabling rule, for the list and the
    // desktop check box alike.
    view_.SetValue(Form2Control::RadioButtonAnotherMode,
                   !Checked(Form2Control::RadioButtonNowMode));
    RadioButtonNowModeClick();
    view_.SetEnabled(Form2Control::ComboBoxMode, Checked(Form2Control::RadioButtonAnotherMode));
    ChooseMode();
  });
  // After an error the list shows the stored mode if it was read, else no
  // line: never one that nothing chose.
  if (!complete) ChooseMode();
  for (const SettingRow& row : kSettingsTable) shownAtLoad_[Index(row.Id)] = Shown(row.Id);
}

void Form2Presenter::FillModeList() {
  modeLines_ = ListDisplayModes(services_.EnumDisplaySettings);
  for (const std::string& line : modeLines_) view_.AddModeLine(line);
}

void Form2Presenter::LoadOptions() {
  SettingsStore store;
  for (const SettingId id : kDialogReadOrder) {
    const SettingRow& row = SettingRowOf(id);
    Show(id, ReadSetting(store, row, DefaultValue(row.Dialog, 0, 0)));
    read_.set(Index(id));
  }
}

void Form2Presenter::Show(SettingId id, SettingValue value) {
  switch (id) {
    case SettingId::Count:
      view_.SetValue(Form2Control::TrackBar1,
                     static_cast<int>(std::clamp(value, kFewestFigures, kMostFigures)));
      TrackBar1Change();
      return;
    case SettingId::Speed:
      view_.SetValue(Form2Control::TrackBar2,
                     static_cast<int>(std::clamp(value, kFastest, kSlowest)));
      return;
    case SettingId::Houkou:
      view_.SetValue(Form2Control::RadioGroup1,
                     static_cast<int>(std::clamp(value, kNoDirection, kLastDirection)));
      return;
    case SettingId::Fuchi:
      view_.SetValue(Form2Control::CheckBoxFuchi, value != 0);
      CheckBoxFuchiClick();
      return;
    case SettingId::NowMode:
      view_.SetValue(Form2Control::RadioButtonNowMode, value != 0);
      RadioButtonNowModeClick();
      return;
    case SettingId::D_Width: storedWidth_ = static_cast<std::int32_t>(value); return;
    case SettingId::D_Height: storedHeight_ = static_cast<std::int32_t>(value); return;
    case SettingId::D_Bit: storedBits_ = static_cast<std::int32_t>(value); return;
    case SettingId::ModeIndex: return;
    default: break;
  }
  if (const auto color = WorkingColor(id)) {
    this->*color = static_cast<TColor>(value);
  } else if (const std::optional<Form2Control> control = ControlOf(id)) {
    view_.SetValue(*control, value != 0);
  }
}

bool Form2Presenter::ModeRead() const {
  return read_[Index(SettingId::D_Width)] && read_[Index(SettingId::D_Height)] &&
         read_[Index(SettingId::D_Bit)];
}

void Form2Presenter::ChooseMode() {
  // The last line equal to the stored mode's, else the first line; no line
  // when the stored mode was not read.
  int chosen = -1;
  if (ModeRead()) {
    const std::string target = FormatModeLine(storedWidth_, storedHeight_, storedBits_);
    if (!modeLines_.empty()) chosen = 0;
    for (std::size_t i = 0; i < modeLines_.size(); ++i)
      if (modeLines_[i] == target) chosen = static_cast<int>(i);
  }
  view_.SetValue(Form2Control::ComboBoxMode, chosen);
}

void Form2Presenter::TrackBar1Change() {
  view_.SetCountCaption("人数 [" + std::to_string(view_.Value(Form2Control::TrackBar1)) + "人]");
}

void Form2Presenter::RadioButtonNowModeClick() {
  view_.SetEnabled(Form2Control::ComboBoxMode, Checked(Form2Control::RadioButtonAnotherMode));
  view_.SetEnabled(Form2Control::CheckBoxBack, Checked(Form2Control::RadioButtonNowMode));
}

void Form2Presenter::RedrawPreview() {
  const bool outline = Checked(Form2Control::CheckBoxFuchi);
  try {
    preview_ = RecolorSample(services_.LoadSample(),
                             PreviewColors{NupeColor, IbikiColor, FuchiColor, BackColor, outline});
    view_.ShowPreview(preview_);
  } catch (...) {
    view_.SetEnabled(Form2Control::ButtonColorFuchi, outline);
    throw;
  }
  view_.SetEnabled(Form2Control::ButtonColorFuchi, outline);
}

TColor Form2Presenter::*Form2Presenter::WorkingColor(SettingId id) {
  switch (id) {
    case SettingId::NupeColor: return &Form2Presenter::NupeColor;
    case SettingId::IbikiColor: return &Form2Presenter::IbikiColor;
    case SettingId::FuchiColor: return &Form2Presenter::FuchiColor;
    case SettingId::BackColor: return &Form2Presenter::BackColor;
    default: return nullptr;
  }
}

void Form2Presenter::ChooseColorFor(SettingId id) {
  TColor& working = this->*WorkingColor(id);
  TColor chosen = working;
  if (view_.RunColorDialog(chosen)) {
    working = chosen;
    colorChosen_.set(Index(id));
  }
  RedrawPreview();
}

void Form2Presenter::ButtonColorNupeClick() {
  Guarded([this] { ChooseColorFor(SettingId::NupeColor); });
}
void Form2Presenter::ButtonColorIbikiClick() {
  Guarded([this] { ChooseColorFor(SettingId::IbikiColor); });
}
void Form2Presenter::ButtonColorFuchiClick() {
  Guarded([this] { ChooseColorFor(SettingId::FuchiColor); });
}
void Form2Presenter::ButtonColorBackClick() {
  Guarded([this] { ChooseColorFor(SettingId::BackColor); });
}

void Form2Presenter::CheckBoxFuchiClick() { Guarded([this] { RedrawPreview(); }); }

std::string Form2Presenter::ChosenLine() const {
  const int index = view_.Value(Form2Control::ComboBoxMode);
  if (index < 0 || static_cast<std::size_t>(index) >= modeLines_.size()) return {};
  return modeLines_[static_cast<std::size_t>(index)];
}

SettingValue Form2Presenter::Shown(SettingId id) const {
  if (IsModeValue(id)) return view_.Value(Form2Control::ComboBoxMode);
  if (const auto color = WorkingColor(id)) return this->*color;
  if (const std::optional<Form2Control> control = ControlOf(id)) return view_.Value(*control);
  return 0;
}

bool Form2Presenter::ShouldWrite(SettingId id) const {
  const std::size_t i = Index(id);
  // The four values of the chosen line go together: written when the line
  // was chosen from the stored mode, or chosen by the user.
  if (IsModeValue(id)) return ModeRead() || Shown(id) != shownAtLoad_[i];
  if (read_[i]) return true;
  // A value loading did not reach (or could not read) stays as it is stored
  // unless the user changed it.
  if (WorkingColor(id)) return colorChosen_[i];
  return Shown(id) != shownAtLoad_[i];
}

SettingValue Form2Presenter::ValueToWrite(SettingId id) const {
  // The stored mode is the line the list shows, greyed or not; a line that
  // does not parse (no line at all) is a conversion error.
  switch (id) {
    case SettingId::ModeIndex: return view_.Value(Form2Control::ComboBoxMode);
    case SettingId::D_Width: return StrToInt(ModeLineColumns(ChosenLine(), 1, 4));
    case SettingId::D_Height: return StrToInt(ModeLineColumns(ChosenLine(), 8, 11));
    case SettingId::D_Bit: return StrToInt(ModeLineColumns(ChosenLine(), 14, 15));
    default: return Shown(id);
  }
}

void Form2Presenter::SaveOptions() {
  SettingsStore store;
  for (const SettingRow& row : kSettingsTable)
    if (ShouldWrite(row.Id)) WriteSetting(store, row, ValueToWrite(row.Id));
}

void Form2Presenter::BitBtn1Click() {
  Guarded([this] {
    SaveOptions();
    view_.CloseDialog(true);
  });
}

void Form2Presenter::BitBtn2Click() { view_.CloseDialog(false); }

void Form2Presenter::BitBtn3Click() { Guarded([this] { view_.ShowCredits(); }); }

}  // namespace nupe

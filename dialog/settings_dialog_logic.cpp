#include "dialog/settings_dialog_logic.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/texts.h"
#include "platform/video.h"
#include "settings/integer_text.h"
#include "settings/settings_store.h"

namespace nupe {

namespace {

// The track bars' ranges and DirectionGroup's items: a stored value outside is
// shown at the nearest end (-1 for the radio group is "nothing chosen").
constexpr SettingValue kFewestFigures = 1;
constexpr SettingValue kMostFigures = 500;
constexpr SettingValue kFastest = 0;
constexpr SettingValue kSlowest = 10;
constexpr SettingValue kNoDirection = -1;
constexpr SettingValue kLastDirection = 2;

std::size_t Index(SettingId id) { return static_cast<std::size_t>(id); }

// The control that shows a value; colours and the mode line have none.
std::optional<DialogControl> ControlOf(SettingId id) {
  switch (id) {
    case SettingId::Count: return DialogControl::CountSlider;
    case SettingId::Speed: return DialogControl::SpeedSlider;
    case SettingId::Direction: return DialogControl::DirectionGroup;
    case SettingId::Earthquake: return DialogControl::EarthquakeCheck;
    case SettingId::Topple: return DialogControl::ToppleCheck;
    case SettingId::Outline: return DialogControl::OutlineCheck;
    case SettingId::DesktopBackground: return DialogControl::DesktopCheck;
    case SettingId::KeepMode: return DialogControl::KeepModeRadio;
    default: return std::nullopt;
  }
}

// ModeIndex, ModeWidth, ModeHeight and ModeDepth: all four are the chosen line.
bool IsModeValue(SettingId id) {
  return id == SettingId::ModeIndex || id == SettingId::ModeWidth || id == SettingId::ModeHeight ||
         id == SettingId::ModeDepth;
}

}  // namespace

SettingsDialogLogic::SettingsDialogLogic(SettingsDialogView& view, SettingsDialogServices services)
    : view_(view), services_(std::move(services)) {
  if (!services_.ListModes)
    services_.ListModes = [] {
      const std::unique_ptr<Video> video = OpenVideo(nullptr);
      return video ? video->Modes() : std::vector<DisplaySetting>{};
    };
  if (!services_.LoadSample) services_.LoadSample = &LoadSamplePicture;
  if (!services_.ShowError) services_.ShowError = &ShowExceptionMessage;
  for (const SettingRow& row : kSettingsTable)
    if (const auto color = WorkingColor(row.Id)) this->*color = static_cast<TColor>(row.Dialog.Value);
}

template <class Step>
bool SettingsDialogLogic::Guarded(Step&& step) {
  try {
    step();
    return true;
  } catch (const Exception& error) {
    services_.ShowError(error.what());
    return false;
  }
}

void SettingsDialogLogic::FormCreate() {
  const bool complete = Guarded([this] {
    FillModeList();
    LoadOptions();
    OnCountChange();
    RedrawPreview();
    // Checking the button raises the enabling rule, for the list and the
    // desktop check box alike.
    view_.SetValue(DialogControl::OtherModeRadio, !Checked(DialogControl::KeepModeRadio));
    OnKeepModeClick();
    view_.SetEnabled(DialogControl::ModeCombo, Checked(DialogControl::OtherModeRadio));
    ChooseMode();
  });
  // After an error the list shows the stored mode if it was read, else no
  // line: never one that nothing chose.
  if (!complete) ChooseMode();
  for (const SettingRow& row : kSettingsTable) shownAtLoad_[Index(row.Id)] = Shown(row.Id);
}

void SettingsDialogLogic::FillModeList() {
  modeLines_ = ListDisplayModes(services_.ListModes);
  for (const std::string& line : modeLines_) view_.AddModeLine(line);
}

void SettingsDialogLogic::LoadOptions() {
  const SettingsStore store;
  for (const SettingId id : kDialogReadOrder) {
    const SettingRow& row = SettingRowOf(id);
    const SettingValue defaultValue = DefaultValue(row.Dialog, 0, 0);
    SettingValue value = defaultValue;
    try {
      value = ReadSetting(store, row, defaultValue);
    } catch (const Exception&) {
      // A value stored in a form that cannot be read (a type that is no
      // number, a colour that is neither a name nor a number) shows as its
      // default, and OK writes it from what the form shows: that repairs it.
      if (store.Holds(row.Name)) {
        unreadable_ = id;
        Show(id, defaultValue);
      }
      throw;
    }
    Show(id, value);
    read_.set(Index(id));
  }
}

void SettingsDialogLogic::Show(SettingId id, SettingValue value) {
  switch (id) {
    case SettingId::Count:
      view_.SetValue(DialogControl::CountSlider, static_cast<int>(std::clamp(value, kFewestFigures, kMostFigures)));
      OnCountChange();
      return;
    case SettingId::Speed:
      view_.SetValue(DialogControl::SpeedSlider, static_cast<int>(std::clamp(value, kFastest, kSlowest)));
      return;
    case SettingId::Direction:
      view_.SetValue(DialogControl::DirectionGroup, static_cast<int>(std::clamp(value, kNoDirection, kLastDirection)));
      return;
    case SettingId::Outline:
      view_.SetValue(DialogControl::OutlineCheck, value != 0);
      OnOutlineClick();
      return;
    case SettingId::KeepMode:
      view_.SetValue(DialogControl::KeepModeRadio, value != 0);
      OnKeepModeClick();
      return;
    case SettingId::ModeWidth: storedWidth_ = static_cast<std::int32_t>(value); return;
    case SettingId::ModeHeight: storedHeight_ = static_cast<std::int32_t>(value); return;
    case SettingId::ModeDepth: storedBits_ = static_cast<std::int32_t>(value); return;
    case SettingId::ModeIndex: return;
    default: break;
  }
  if (const auto color = WorkingColor(id)) {
    this->*color = static_cast<TColor>(value);
  } else if (const std::optional<DialogControl> control = ControlOf(id)) {
    view_.SetValue(*control, value != 0);
  }
}

bool SettingsDialogLogic::ModeRead() const {
  return read_[Index(SettingId::ModeWidth)] && read_[Index(SettingId::ModeHeight)] &&
         read_[Index(SettingId::ModeDepth)];
}

bool SettingsDialogLogic::ModeUnreadable() const { return unreadable_ && IsModeValue(*unreadable_); }

void SettingsDialogLogic::ChooseMode() {
  // The last line equal to the stored mode's, else the first line; no line
  // when the stored mode was not read, unless one of its values is stored in
  // a form that cannot be read: the first line then stands for it.
  int chosen = -1;
  if (ModeRead() || ModeUnreadable()) {
    const std::string target = FormatModeLine(storedWidth_, storedHeight_, storedBits_);
    if (!modeLines_.empty()) chosen = 0;
    for (std::size_t i = 0; i < modeLines_.size(); ++i)
      if (modeLines_[i] == target) chosen = static_cast<int>(i);
  }
  view_.SetValue(DialogControl::ModeCombo, chosen);
}

void SettingsDialogLogic::OnCountChange() {
  view_.SetCountCaption(UiText(TextId::CountCaption, {std::to_string(view_.Value(DialogControl::CountSlider))}));
}

void SettingsDialogLogic::OnKeepModeClick() {
  view_.SetEnabled(DialogControl::ModeCombo, Checked(DialogControl::OtherModeRadio));
  view_.SetEnabled(DialogControl::DesktopCheck, Checked(DialogControl::KeepModeRadio));
}

void SettingsDialogLogic::RedrawPreview() {
  const bool outline = Checked(DialogControl::OutlineCheck);
  try {
    preview_ = RecolorSample(services_.LoadSample(),
                             PreviewColors{FigureColor, SnoreColor, OutlineColor, BackgroundColor, outline});
    view_.ShowPreview(preview_);
  } catch (...) {
    view_.SetEnabled(DialogControl::OutlineColorButton, outline);
    throw;
  }
  view_.SetEnabled(DialogControl::OutlineColorButton, outline);
}

TColor SettingsDialogLogic::*SettingsDialogLogic::WorkingColor(SettingId id) {
  switch (id) {
    case SettingId::FigureColor: return &SettingsDialogLogic::FigureColor;
    case SettingId::SnoreColor: return &SettingsDialogLogic::SnoreColor;
    case SettingId::OutlineColor: return &SettingsDialogLogic::OutlineColor;
    case SettingId::BackgroundColor: return &SettingsDialogLogic::BackgroundColor;
    default: return nullptr;
  }
}

void SettingsDialogLogic::ChooseColorFor(SettingId id) {
  TColor& working = this->*WorkingColor(id);
  TColor chosen = working;
  if (view_.RunColorDialog(chosen)) {
    working = chosen;
    colorChosen_.set(Index(id));
  }
  RedrawPreview();
}

void SettingsDialogLogic::OnFigureColorClick() {
  Guarded([this] { ChooseColorFor(SettingId::FigureColor); });
}
void SettingsDialogLogic::OnSnoreColorClick() {
  Guarded([this] { ChooseColorFor(SettingId::SnoreColor); });
}
void SettingsDialogLogic::OnOutlineColorClick() {
  Guarded([this] { ChooseColorFor(SettingId::OutlineColor); });
}
void SettingsDialogLogic::OnBackgroundColorClick() {
  Guarded([this] { ChooseColorFor(SettingId::BackgroundColor); });
}

void SettingsDialogLogic::OnOutlineClick() {
  Guarded([this] { RedrawPreview(); });
}

std::string SettingsDialogLogic::ChosenLine() const {
  const int index = view_.Value(DialogControl::ModeCombo);
  if (index < 0 || static_cast<std::size_t>(index) >= modeLines_.size()) return {};
  return modeLines_[static_cast<std::size_t>(index)];
}

SettingValue SettingsDialogLogic::Shown(SettingId id) const {
  if (IsModeValue(id)) return view_.Value(DialogControl::ModeCombo);
  if (const auto color = WorkingColor(id)) return this->*color;
  if (const std::optional<DialogControl> control = ControlOf(id)) return view_.Value(*control);
  return 0;
}

bool SettingsDialogLogic::ShouldWrite(SettingId id) const {
  const std::size_t i = Index(id);
  // The four values of the chosen line go together: written when the line
  // was chosen from the stored mode (or in place of a value of it that could
  // not be read), or chosen by the user.
  if (IsModeValue(id)) return ModeRead() || ModeUnreadable() || Shown(id) != shownAtLoad_[i];
  if (read_[i] || unreadable_ == id) return true;
  // A value loading did not reach (or could not read) stays as it is stored
  // unless the user changed it.
  if (WorkingColor(id)) return colorChosen_[i];
  return Shown(id) != shownAtLoad_[i];
}

SettingValue SettingsDialogLogic::ValueToWrite(SettingId id) const {
  // The stored mode is the line the list shows, greyed or not; a line that
  // does not parse (no line at all) is a conversion error.
  switch (id) {
    case SettingId::ModeIndex: return view_.Value(DialogControl::ModeCombo);
    case SettingId::ModeWidth: return StrToInt(ModeLineColumns(ChosenLine(), 1, 4));
    case SettingId::ModeHeight: return StrToInt(ModeLineColumns(ChosenLine(), 8, 11));
    case SettingId::ModeDepth: return StrToInt(ModeLineColumns(ChosenLine(), 14, 15));
    default: return Shown(id);
  }
}

void SettingsDialogLogic::SaveOptions() {
  // Every value is made before any is stored, so a mode line that does not
  // parse stops the save with nothing written; then one save stores them all.
  SettingsStore store;
  for (const SettingRow& row : kSettingsTable)
    if (ShouldWrite(row.Id)) WriteSetting(store, row, ValueToWrite(row.Id));
  store.Save();
}

void SettingsDialogLogic::OnOk() {
  Guarded([this] {
    SaveOptions();
    view_.CloseDialog(true);
  });
}

void SettingsDialogLogic::OnCancel() { view_.CloseDialog(false); }

void SettingsDialogLogic::OnInfo() {
  Guarded([this] { view_.ShowCredits(); });
}

}  // namespace nupe

#pragma once
// What the configuration dialog does, apart from how a system draws it: the
// display-mode list, loading with the dialog's defaults, the working colours,
// the sample, the enabling rules and saving in the settings table's order.
// The Qt form SettingsDialog is one view of it; a form of another system implements
// SettingsDialogView over its own controls and forwards its events the same way.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dialog/mode_list.h"
#include "dialog/preview.h"
#include "platform/bitmap.h"
#include "settings/color.h"
#include "settings/settings_table.h"

namespace nupe {

// Shows an error's text to the user.
using ErrorDisplay = std::function<void(const std::string& text)>;

// What the dialog asks of the system. An empty member means the real one;
// tests replace them.
struct SettingsDialogServices {
  DisplayModeSource ListModes;
  SamplePictureSource LoadSample;
  ErrorDisplay ShowError;
};

// The controls the logic reads and sets, by their designer names.
enum class DialogControl {
  CountSlider,
  SpeedSlider,
  DirectionGroup,
  EarthquakeCheck,
  ToppleCheck,
  OutlineCheck,
  DesktopCheck,
  KeepModeRadio,
  OtherModeRadio,
  ModeCombo,
  OutlineColorButton,
};

// What the dialog's logic asks of its window.
class SettingsDialogView {
 public:
  // A track bar's position; the chosen item of DirectionGroup or the chosen
  // line of ModeCombo, -1 for none; 1 or 0 for a check box or a radio
  // button that is checked or not.
  virtual int Value(DialogControl control) const = 0;
  // Sets that from code. Only the control changes: the handler that such a
  // change raises is run by the logic itself, so a view must not run it.
  // Checking a radio button clears the other of its pair; 0 clears it.
  virtual void SetValue(DialogControl control, int value) = 0;
  virtual void SetEnabled(DialogControl control, bool enabled) = 0;
  // Appends a line to ModeCombo.
  virtual void AddModeLine(const std::string& line) = 0;
  // CountGroup's caption.
  virtual void SetCountCaption(const std::string& caption) = 0;
  // SamplePicture's picture, stretched to fill the control.
  virtual void ShowPreview(const TBitmap& picture) = 0;
  // Runs the colour-choice dialog ColorDialog modally from `color`: true,
  // and the choice in `color`, when the user confirms.
  virtual bool RunColorDialog(TColor& color) = 0;
  // A new credits card CreditsCard, owned by the dialog and shown modally, gone
  // when it closes; throws Exception when it cannot be made.
  virtual void ShowCredits() = 0;
  // Ends the dialog, after OK (accepted) or Cancel.
  virtual void CloseDialog(bool accepted) = 0;

 protected:
  ~SettingsDialogView() = default;
};

class SettingsDialogLogic {
 public:
  // Nothing is read until FormCreate.
  SettingsDialogLogic(SettingsDialogView& view, SettingsDialogServices services);

  // The working colours: filled at loading (the dialog's defaults until
  // then), changed only by the colour buttons, read by the sample and written
  // on OK.
  TColor FigureColor = 0;
  TColor SnoreColor = 0;
  TColor OutlineColor = 0;
  TColor BackgroundColor = 0;

  // The recoloured sample as last drawn (empty before the first drawing).
  const TBitmap& PreviewPicture() const { return preview_; }

  // The form's events. A class-library error in one is shown and ends it.
  // FormCreate fills the mode list, loads every option and sets the states
  // that follow from them; after an error part-way the values it did not read
  // are written on OK only if the user changes them, except the one stored
  // in a form that cannot be read, which OK writes from what the form shows.
  void FormCreate();
  void OnOk();
  void OnCancel();
  void OnInfo();
  void OnCountChange();
  void OnKeepModeClick();
  void OnFigureColorClick();
  void OnSnoreColorClick();
  void OnOutlineColorClick();
  void OnBackgroundColorClick();
  void OnOutlineClick();

  // Draws the sample in the working colours and the outline switch, and
  // enables OutlineColorButton with the switch. Throws when the sample cannot
  // be loaded (the button state is set all the same).
  void RedrawPreview();

 private:
  template <class Step>
  bool Guarded(Step&& step);

  void FillModeList();
  void LoadOptions();
  void Show(SettingId id, SettingValue value);
  void ChooseMode();
  bool ModeRead() const;
  bool ModeUnreadable() const;
  void SaveOptions();
  bool ShouldWrite(SettingId id) const;
  SettingValue ValueToWrite(SettingId id) const;
  SettingValue Shown(SettingId id) const;
  std::string ChosenLine() const;
  // The working colour that holds a colour value; null for the others.
  static TColor SettingsDialogLogic::*WorkingColor(SettingId id);
  void ChooseColorFor(SettingId id);
  bool Checked(DialogControl control) const { return view_.Value(control) != 0; }

  SettingsDialogView& view_;
  SettingsDialogServices services_;
  std::vector<std::string> modeLines_;
  // ModeWidth, ModeHeight and ModeDepth as loaded: the stored mode's line is chosen.
  std::int32_t storedWidth_ = 0;
  std::int32_t storedHeight_ = 0;
  std::int32_t storedBits_ = 0;
  // The values loading read, and what the controls showed when it ended.
  std::bitset<kSettingCount> read_;
  // The value whose stored form could not be read, if loading stopped at one.
  std::optional<SettingId> unreadable_;
  std::array<SettingValue, kSettingCount> shownAtLoad_{};
  // The colours the user chose in the colour dialog.
  std::bitset<kSettingCount> colorChosen_;
  TBitmap preview_;
};

}  // namespace nupe

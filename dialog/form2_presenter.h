#pragma once
// What the configuration dialog does, apart from how a system draws it: the
// display-mode list, loading with the dialog's defaults, the working colours,
// the sample, the enabling rules and saving in the settings table's order.
// The Qt form TForm2 is one view of it; a form of another system implements
// Form2View over its own controls and forwards its events the same way.
#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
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
struct Form2Services {
  DisplayModeSource EnumDisplaySettings;
  SamplePictureSource LoadSample;
  ErrorDisplay ShowError;
};

// The controls the logic reads and sets, by their designer names.
enum class Form2Control {
  TrackBar1,
  TrackBar2,
  RadioGroup1,
  CheckBoxJishin,
  CheckBoxKorobu,
  CheckBoxFuchi,
  CheckBoxBack,
  RadioButtonNowMode,
  RadioButtonAnotherMode,
  ComboBoxMode,
  ButtonColorFuchi,
};

// What the dialog's logic asks of its window.
class Form2View {
 public:
  // A track bar's position; the chosen item of RadioGroup1 or the chosen
  // line of ComboBoxMode, -1 for none; 1 or 0 for a check box or a radio
  // button that is checked or not.
  virtual int Value(Form2Control control) const = 0;
  // Sets that from code. Only the control changes: the handler that such a
  // change raises is run by the logic itself, so a view must not run it.
  // Checking a radio button clears the other of its pair; 0 clears it.
  virtual void SetValue(Form2Control control, int value) = 0;
  virtual void SetEnabled(Form2Control control, bool enabled) = 0;
  // Appends a line to ComboBoxMode.
  virtual void AddModeLine(const std::string& line) = 0;
  // GroupBox1's caption.
  virtual void SetCountCaption(const std::string& caption) = 0;
  // Image1's picture, stretched to fill the control.
  virtual void ShowPreview(const TBitmap& picture) = 0;
  // Runs the colour-choice dialog ColorDialog1 modally from `color`: true,
  // and the choice in `color`, when the user confirms.
  virtual bool RunColorDialog(TColor& color) = 0;
  // A new credits card TForm4, owned by the dialog and shown modally, gone
  // when it closes; throws Exception when it cannot be made.
  virtual void ShowCredits() = 0;
  // Ends the dialog, after OK (accepted) or Cancel.
  virtual void CloseDialog(bool accepted) = 0;

 protected:
  ~Form2View() = default;
};

class Form2Presenter {
 public:
  // Nothing is read until FormCreate.
  Form2Presenter(Form2View& view, Form2Services services);

  // The working colours: filled at loading (the dialog's defaults until
  // then), changed only by the colour buttons, read by the sample and written
  // on OK.
  TColor NupeColor = 0;
  TColor IbikiColor = 0;
  TColor FuchiColor = 0;
  TColor BackColor = 0;

  // The recoloured sample as last drawn (empty before the first drawing).
  const TBitmap& PreviewPicture() const { return preview_; }

  // The form's events. A class-library error in one is shown and ends it.
  // FormCreate fills the mode list, loads every option and sets the states
  // that follow from them; after an error part-way the values it did not read
  // are written on OK only if the user changes them.
  void FormCreate();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void TrackBar1Change();
  void RadioButtonNowModeClick();
  void ButtonColorNupeClick();
  void ButtonColorIbikiClick();
  void ButtonColorFuchiClick();
  void ButtonColorBackClick();
  void CheckBoxFuchiClick();

  // Draws the sample in the working colours and the outline switch, and
  // enables ButtonColorFuchi with the switch. Throws when the sample cannot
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
  void SaveOptions();
  bool ShouldWrite(SettingId id) const;
  SettingValue ValueToWrite(SettingId id) const;
  SettingValue Shown(SettingId id) const;
  std::string ChosenLine() const;
  // The working colour that holds a colour value; null for the others.
  static TColor Form2Presenter::*WorkingColor(SettingId id);
  void ChooseColorFor(SettingId id);
  bool Checked(Form2Control control) const { return view_.Value(control) != 0; }

  Form2View& view_;
  Form2Services services_;
  std::vector<std::string> modeLines_;
  // D_Width, D_Height and D_Bit as loaded: the stored mode's line is chosen.
  std::int32_t storedWidth_ = 0;
  std::int32_t storedHeight_ = 0;
  std::int32_t storedBits_ = 0;
  // The values loading read, and what the controls showed when it ended.
  std::bitset<kSettingCount> read_;
  std::array<SettingValue, kSettingCount> shownAtLoad_{};
  // The colours the user chose in the colour dialog.
  std::bitset<kSettingCount> colorChosen_;
  TBitmap preview_;
};

}  // namespace nupe

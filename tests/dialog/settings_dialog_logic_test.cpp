// The dialog's logic behind a view of plain fields, built without Qt: what
// the form of any system gets from it. The view raises no event of its own,
// so every derived state here is the logic's doing.
#include <deque>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog/credits.h"
#include "dialog/settings_dialog_logic.h"
#include "tests/support/hive_files.h"

namespace nupe::test {
namespace {

class FakeDialogView : public SettingsDialogView {
 public:
  int Value(DialogControl control) const override {
    const auto it = values.find(control);
    return it == values.end() ? 0 : it->second;
  }
  void SetValue(DialogControl control, int value) override {
    values[control] = value;
    // The two radio buttons are a pair.
    if (value != 0 && control == DialogControl::KeepModeRadio) values[DialogControl::OtherModeRadio] = 0;
    if (value != 0 && control == DialogControl::OtherModeRadio) values[DialogControl::KeepModeRadio] = 0;
  }
  void SetEnabled(DialogControl control, bool on) override { enabled[control] = on; }
  void AddModeLine(const std::string& line) override { lines.push_back(line); }
  void SetCountCaption(const std::string& text) override { caption = text; }
  void ShowPreview(const TBitmap& picture) override { preview = picture; }
  bool RunColorDialog(TColor& color) override {
    if (answers.empty() || !answers.front()) return false;
    color = *answers.front();
    answers.pop_front();
    return true;
  }
  void ShowCredits() override { ++cards; }
  void CloseDialog(bool accepted) override { closed = accepted; }

  // What the designer's form starts with.
  std::map<DialogControl, int> values = {
      {DialogControl::CountSlider, 1}, {DialogControl::DirectionGroup, 0}, {DialogControl::KeepModeRadio, 1}};
  std::map<DialogControl, bool> enabled;
  std::vector<std::string> lines;
  std::string caption;
  TBitmap preview;
  std::deque<std::optional<TColor>> answers;
  int cards = 0;
  std::optional<bool> closed;
};

// A sample of the four key colours: figure, glyph, ring, background.
TBitmap FourKeys() {
  TBitmap sample(4, 1, pf24bit);
  const TColor keys[] = {0x000000FF, 0x0000FF00, 0x00FFFFFF, 0x00000000};
  for (int x = 0; x < 4; ++x) sample.Canvas().SetPixel(x, 0, keys[x]);
  return sample;
}

class PresenterTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveHive(HivePath()); }

  void Store(const std::string& lines) {
    WriteBytes(HivePath(), "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Tamvek\\NupeScr]\n" + lines);
  }

  // The options' section as its lines read.
  std::vector<std::string> Stored() {
    std::istringstream text(ReadBytes(HivePath()));
    std::vector<std::string> values;
    for (std::string line; std::getline(text, line);)
      if (line.starts_with("\"")) values.push_back(line);
    return values;
  }

  SettingsDialogLogic Make() {
    SettingsDialogServices services;
    services.ListModes = [] { return std::vector<DisplaySetting>{{1024, 768, 32}, {800, 600, 16}, {640, 480, 8}}; };
    services.LoadSample = [] { return FourKeys(); };
    services.ShowError = [this](const std::string& text) { errors.push_back(text); };
    return SettingsDialogLogic(view, std::move(services));
  }

  FakeDialogView view;
  std::vector<std::string> errors;
};

TEST_F(PresenterTest, LoadingSetsEveryStateThatFollowsFromTheValues) {
  Store(
      "\"Count\"=\"120\"\n\"Fuchi\"=\"1\"\n\"FuchiColor\"=\"clRed\"\n\"NowMode\"=\"0\"\n"
      "\"D_Width\"=\"800\"\n\"D_Height\"=\"600\"\n\"D_Bit\"=\"16\"\n");
  SettingsDialogLogic dialog = Make();
  dialog.FormCreate();
  EXPECT_TRUE(errors.empty());
  EXPECT_EQ(view.lines, (std::vector<std::string>{"1024 x  768  32bit", " 800 x  600  16bit", " 640 x  480   8bit"}));
  EXPECT_EQ(view.caption, "人数 [120人]");
  EXPECT_EQ(view.values[DialogControl::OtherModeRadio], 1);
  EXPECT_EQ(view.values[DialogControl::ModeCombo], 1);
  EXPECT_TRUE(view.enabled[DialogControl::ModeCombo]);
  EXPECT_FALSE(view.enabled[DialogControl::DesktopCheck]);
  EXPECT_TRUE(view.enabled[DialogControl::OutlineColorButton]);
  // White figure, aqua glyph, the red outline on, black background.
  ASSERT_EQ(view.preview.Width(), 4);
  const TColor expected[] = {0x00FFFFFF, 0x00FFFF00, 0x000000FF, 0x00000000};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(view.preview.Canvas().Pixel(x, 0), expected[x]) << x;
}

TEST_F(PresenterTest, OkWritesTheSixteenValuesInTheTablesOrderAndCloses) {
  SettingsDialogLogic dialog = Make();
  dialog.FormCreate();
  view.values[DialogControl::SpeedSlider] = 7;
  view.answers = {TColor{0x000080FF}};
  dialog.OnBackgroundColorClick();
  dialog.OnOk();
  EXPECT_EQ(view.closed, std::optional<bool>(true));
  EXPECT_EQ(Stored(),
            (std::vector<std::string>{"\"Count\"=\"50\"", "\"Speed\"=\"7\"", "\"Houkou\"=\"0\"", "\"Jishin\"=\"0\"",
                                      "\"Korobu\"=\"0\"", "\"NupeColor\"=\"clWhite\"", "\"IbikiColor\"=\"clAqua\"",
                                      "\"Fuchi\"=\"0\"", "\"FuchiColor\"=\"clGray\"", "\"BackColor\"=\"0x000080FF\"",
                                      "\"ModeIndex\"=\"0\"", "\"Desktop\"=\"0\"", "\"NowMode\"=\"1\"",
                                      "\"D_Width\"=\"1024\"", "\"D_Height\"=\"768\"", "\"D_Bit\"=\"32\""}));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace nupe::test

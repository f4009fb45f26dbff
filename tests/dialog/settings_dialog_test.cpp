// The configuration dialog on real hive files: what it shows for what is
// stored, what OK writes, what Cancel leaves alone.
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <memory>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "dialog/settings_dialog.h"
#include "tests/dialog/dialog_support.h"

namespace nupe::test {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override { RemoveHive(); }
  void TearDown() override { form.reset(); }

  SettingsDialog& Open(std::vector<DisplaySetting> modes = TypicalModes()) {
    DialogServices services;
    services.ListModes = Modes(std::move(modes));
    services.LoadSample = [this] {
      ++samplesLoaded;
      return SyntheticSample();
    };
    services.ChooseColor = colorDialog.Chooser();
    services.ShowError = [this](const std::string& text) { errors.push_back(text); };
    services.OpenUrl = [this](const QUrl& url) { opened.push_back(url); };
    form = std::make_unique<SettingsDialog>(std::move(services));
    form->show();
    return *form;
  }

  template <class T>
  T* Control(const char* name) {
    T* control = form->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(control, nullptr) << name;
    return control;
  }

  void Click(const char* button) { Control<QPushButton>(button)->click(); }

  QStringList ModeLines() {
    QStringList lines;
    auto* combo = Control<QComboBox>("ModeCombo");
    for (int i = 0; i < combo->count(); ++i) lines << combo->itemText(i);
    return lines;
  }

  int RadioGroupIndex() {
    const char* items[] = {"BothWaysRadio", "LeftToRightRadio", "RightToLeftRadio"};
    for (int i = 0; i < 3; ++i)
      if (Control<QRadioButton>(items[i])->isChecked()) return i;
    return -1;
  }

  bool Closed() const { return !form->isVisible(); }

  std::unique_ptr<SettingsDialog> form;
  ScriptedColorDialog colorDialog;
  std::vector<std::string> errors;
  std::vector<QUrl> opened;
  int samplesLoaded = 0;
};

TEST_F(DialogTest, NothingStoredShowsTheDefaults) {
  Open();
  EXPECT_EQ(Control<QGroupBox>("CountGroup")->title(), QStringLiteral("人数 [50人]"));
  EXPECT_EQ(Control<QSlider>("CountSlider")->value(), 50);
  EXPECT_EQ(Control<QSlider>("SpeedSlider")->value(), 2);
  EXPECT_EQ(RadioGroupIndex(), 0);
  EXPECT_EQ(Control<QRadioButton>("BothWaysRadio")->text(), QStringLiteral("両方向"));
  for (const char* box : {"EarthquakeCheck", "ToppleCheck", "OutlineCheck", "DesktopCheck"})
    EXPECT_FALSE(Control<QCheckBox>(box)->isChecked()) << box;
  EXPECT_EQ(form->FigureColor, 0x00FFFFFFu);
  EXPECT_EQ(form->SnoreColor, 0x00FFFF00u);
  EXPECT_EQ(form->OutlineColor, 0x00808080u);
  EXPECT_EQ(form->BackgroundColor, 0x00000000u);
  EXPECT_FALSE(Control<QPushButton>("OutlineColorButton")->isEnabled());
  EXPECT_TRUE(Control<QRadioButton>("KeepModeRadio")->isChecked());
  EXPECT_FALSE(Control<QRadioButton>("OtherModeRadio")->isChecked());
  EXPECT_TRUE(Control<QCheckBox>("DesktopCheck")->isEnabled());
  auto* combo = Control<QComboBox>("ModeCombo");
  EXPECT_FALSE(combo->isEnabled());
  EXPECT_EQ(combo->currentIndex(), 0);
  EXPECT_THAT(errors, IsEmpty());
  // Loading read nothing into the section and wrote nothing.
  EXPECT_THAT(StoredValues(), IsEmpty());
}

// One stored value and what the dialog shows for it.
struct StoredCase {
  const char* name;
  const char* text;
  const char* caption;  // CountGroup's, or null
  int speed;            // SpeedSlider's, or -2
  int direction;        // DirectionGroup's item, or -2
};

class StoredValueTest : public DialogTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValueTest, ShowsTheClampedValue) {
  const StoredCase& c = GetParam();
  WriteHive({{c.name, c.text}});
  Open();
  if (c.caption) {
    EXPECT_EQ(Control<QGroupBox>("CountGroup")->title(), QString::fromUtf8(c.caption));
  }
  if (c.speed != -2) {
    EXPECT_EQ(Control<QSlider>("SpeedSlider")->value(), c.speed);
  }
  if (c.direction != -2) {
    EXPECT_EQ(RadioGroupIndex(), c.direction);
  }
  EXPECT_THAT(errors, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredValueTest,
    ::testing::Values(StoredCase{"Count", "0", "人数 [1人]", -2, -2},
                      StoredCase{"Count", "900", "人数 [500人]", -2, -2},
                      StoredCase{"Count", " 42", "人数 [42人]", -2, -2},
                      StoredCase{"Count", "42 ", "人数 [50人]", -2, -2}, StoredCase{"Speed", "-3", nullptr, 0, -2},
                      StoredCase{"Speed", "$A", nullptr, 10, -2}, StoredCase{"Houkou", "7", nullptr, -2, 2},
                      StoredCase{"Houkou", "1", nullptr, -2, 1}, StoredCase{"Houkou", "-1", nullptr, -2, -1},
                      StoredCase{"Houkou", "-5", nullptr, -2, -1}));

TEST_F(DialogTest, StoredNowModeOffChoosesTheModeChange) {
  WriteHive({{"NowMode", "0"}, {"Desktop", "1"}});
  Open();
  EXPECT_FALSE(Control<QRadioButton>("KeepModeRadio")->isChecked());
  EXPECT_TRUE(Control<QRadioButton>("OtherModeRadio")->isChecked());
  EXPECT_TRUE(Control<QComboBox>("ModeCombo")->isEnabled());
  // Greyed, but keeping its tick.
  EXPECT_FALSE(Control<QCheckBox>("DesktopCheck")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("DesktopCheck")->isChecked());
}

TEST_F(DialogTest, TheRadioButtonsApplyTheEnablingRule) {
  Open();
  QTest::mouseClick(Control<QRadioButton>("OtherModeRadio"), Qt::LeftButton);
  EXPECT_TRUE(Control<QComboBox>("ModeCombo")->isEnabled());
  EXPECT_FALSE(Control<QCheckBox>("DesktopCheck")->isEnabled());
  QTest::mouseClick(Control<QRadioButton>("KeepModeRadio"), Qt::LeftButton);
  EXPECT_FALSE(Control<QComboBox>("ModeCombo")->isEnabled());
  EXPECT_TRUE(Control<QCheckBox>("DesktopCheck")->isEnabled());
}

TEST_F(DialogTest, TheCountCaptionFollowsTheThumb) {
  Open();
  auto* slider = Control<QSlider>("CountSlider");
  slider->setValue(321);
  EXPECT_EQ(Control<QGroupBox>("CountGroup")->title(), QStringLiteral("人数 [321人]"));
  slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Control<QGroupBox>("CountGroup")->title(), QStringLiteral("人数 [326人]"));
}

// The stored mode and the line it chooses.
struct ModeCase {
  std::vector<std::pair<std::string, std::string>> stored;
  std::vector<DisplaySetting> modes;
  int chosen;
};

class ChosenModeTest : public DialogTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ChosenModeTest, FindsTheLineByItsText) {
  WriteHive(GetParam().stored);
  Open(GetParam().modes);
  EXPECT_EQ(Control<QComboBox>("ModeCombo")->currentIndex(), GetParam().chosen);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenModeTest,
    ::testing::Values(ModeCase{{{"D_Width", "800"}, {"D_Height", "600"}, {"D_Bit", "16"}}, TypicalModes(), 4},
                      ModeCase{{{"D_Width", "800"}, {"D_Height", "600"}, {"D_Bit", "24"}}, TypicalModes(), 0},
                      ModeCase{{}, TypicalModes(), 0},
                      // The last equal line wins.
                      ModeCase{{{"D_Width", "640"}, {"D_Height", "480"}, {"D_Bit", "8"}},
                               {{640, 480, 8}, {800, 600, 8}, {640, 480, 8}},
                               2},
                      ModeCase{{{"D_Width", "800"}}, {}, -1}));

TEST_F(DialogTest, TheModeListCollapsesRepeatsAndLeavesOutFourBitModes) {
  Open({{640, 480, 8}, {640, 480, 8}, {640, 480, 4}, {800, 600, 16}, {800, 600, 4}, {800, 600, 16}, {1024, 768, 32}});
  EXPECT_EQ(ModeLines(), (QStringList{QStringLiteral(" 640 x  480   8bit"), QStringLiteral(" 800 x  600  16bit"),
                                      QStringLiteral("1024 x  768  32bit")}));
}

const std::vector<std::string> kDefaultsWritten = {
    "Count=50",          "Speed=2",      "Houkou=0",          "Jishin=0",          "Korobu=0",    "NupeColor=clWhite",
    "IbikiColor=clAqua", "Fuchi=0",      "FuchiColor=clGray", "BackColor=clBlack", "ModeIndex=0", "Desktop=0",
    "NowMode=1",         "D_Width=1920", "D_Height=1080",     "D_Bit=32"};

TEST_F(DialogTest, OkWritesTheSixteenValuesInOrderAndCloses) {
  Open();
  Click("OkButton");
  EXPECT_TRUE(Closed());
  EXPECT_EQ(form->result(), QDialog::Accepted);
  EXPECT_THAT(StoredValues(), ElementsAreArray(kDefaultsWritten));
  EXPECT_THAT(errors, IsEmpty());
  // Every value is a REG_SZ text.
  EXPECT_EQ(ReadText(HivePath()).find("dword:"), std::string::npos);
}

TEST_F(DialogTest, OkWritesWhatTheControlsShow) {
  WriteHive({{"Count", "0"},
             {"Houkou", "-5"},
             {"NowMode", "0"},
             {"Desktop", "1"},
             {"D_Width", "800"},
             {"D_Height", "600"},
             {"D_Bit", "16"}});
  Open();
  Control<QSlider>("SpeedSlider")->setValue(7);
  Control<QCheckBox>("EarthquakeCheck")->setChecked(true);
  QTest::mouseClick(Control<QCheckBox>("OutlineCheck"), Qt::LeftButton);
  colorDialog.answers = {TColor{0x000080FF}, TColor{0x00C0C0C0}};
  Click("FigureColorButton");
  Click("OutlineColorButton");
  Click("OkButton");
  ASSERT_TRUE(Closed());
  EXPECT_THAT(StoredValues(),
              ElementsAre("Count=1", "Houkou=-1", "NowMode=0", "Desktop=1", "D_Width=800", "D_Height=600", "D_Bit=16",
                          "Speed=7", "Jishin=1", "Korobu=0", "NupeColor=0x000080FF", "IbikiColor=clAqua", "Fuchi=1",
                          "FuchiColor=clSilver", "BackColor=clBlack", "ModeIndex=4"));
}

TEST_F(DialogTest, OkWithTheCurrentModeKeptStoresTheGreyedLine) {
  WriteHive({{"D_Width", "640"}, {"D_Height", "480"}, {"D_Bit", "8"}});
  Open();
  ASSERT_FALSE(Control<QComboBox>("ModeCombo")->isEnabled());
  Click("OkButton");
  ASSERT_TRUE(Closed());
  const std::vector<std::string> values = StoredValues();
  EXPECT_THAT(values, ::testing::IsSupersetOf({"ModeIndex=5", "NowMode=1", "D_Width=640", "D_Height=480", "D_Bit=8"}));
}

TEST_F(DialogTest, CancelAndEscapeWriteNothing) {
  for (const bool escape : {false, true}) {
    RemoveHive();
    Open();
    const std::string before = ReadText(HivePath());
    colorDialog.answers = {TColor{0x000000FF}};
    Click("BackgroundColorButton");
    ASSERT_EQ(form->BackgroundColor, 0x000000FFu);
    if (escape) {
      QTest::keyClick(form.get(), Qt::Key_Escape);
    } else {
      Click("CancelButton");
    }
    EXPECT_TRUE(Closed()) << escape;
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(ReadText(HivePath()), before) << escape;
    EXPECT_THAT(StoredValues(), IsEmpty());
  }
}

TEST_F(DialogTest, EnterIsOkUnlessAnotherButtonHasTheFocus) {
  struct Case {
    const char* focus;
    bool written;
  };
  for (const Case& c : {Case{"EarthquakeCheck", true}, Case{"CountSlider", true}, Case{"OkButton", true},
                        Case{"CancelButton", false}}) {
    RemoveHive();
    Open();
    QApplication::setActiveWindow(form.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QWidget* focus = Control<QWidget>(c.focus);
    focus->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), focus) << c.focus;
    QTest::keyClick(focus, Qt::Key_Return);
    EXPECT_TRUE(Closed()) << c.focus;
    EXPECT_EQ(!StoredValues().empty(), c.written) << c.focus;
  }
}

TEST_F(DialogTest, ACancelledColourDialogKeepsTheColourAndStillRedraws) {
  Open();
  const int loads = samplesLoaded;
  const QImage before = form->PreviewPicture();
  colorDialog.answers = {std::nullopt};
  Click("SnoreColorButton");
  EXPECT_EQ(colorDialog.startedFrom, (std::vector<TColor>{0x00FFFF00}));
  EXPECT_EQ(form->SnoreColor, 0x00FFFF00u);
  EXPECT_EQ(samplesLoaded, loads + 1);
  EXPECT_EQ(form->PreviewPicture(), before);
}

TEST_F(DialogTest, EachColourButtonChangesItsOwnColour) {
  Open();
  QTest::mouseClick(Control<QCheckBox>("OutlineCheck"), Qt::LeftButton);
  colorDialog.answers = {TColor{1}, TColor{2}, TColor{3}, TColor{4}};
  Click("FigureColorButton");
  Click("SnoreColorButton");
  Click("OutlineColorButton");
  Click("BackgroundColorButton");
  EXPECT_EQ(colorDialog.startedFrom, (std::vector<TColor>{0x00FFFFFF, 0x00FFFF00, 0x00808080, 0x00000000}));
  EXPECT_EQ(form->FigureColor, 1u);
  EXPECT_EQ(form->SnoreColor, 2u);
  EXPECT_EQ(form->OutlineColor, 3u);
  EXPECT_EQ(form->BackgroundColor, 4u);
}

// The width of no line does not parse: the save stops there before anything
// is stored.
TEST_F(DialogTest, OkWithNoModeFailsOnTheWidthWritesNothingAndStaysOpen) {
  Open({{640, 480, 4}});
  ASSERT_EQ(Control<QComboBox>("ModeCombo")->count(), 0);
  const std::string before = ReadText(HivePath());
  Click("OkButton");
  EXPECT_FALSE(Closed());
  EXPECT_THAT(errors, ElementsAre("'' は整数ではありません"));
  EXPECT_EQ(ReadText(HivePath()), before);
  EXPECT_THAT(StoredValues(), IsEmpty());
  // Cancel still closes it.
  Click("CancelButton");
  EXPECT_TRUE(Closed());
}

// Limits the size of any file this process writes while it lives.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

// A save that cannot be written names the value it stores first, writes
// nothing at all and leaves the dialog open; OK then tries again.
TEST_F(DialogTest, AFailedSaveWritesNothingAndKeepsTheDialogOpen) {
  WriteHive({{"Count", "120"}});
  const std::string before = ReadText(HivePath());
  Open();
  {
    FileSizeLimit limit(before.size());
    Click("OkButton");
  }
  EXPECT_FALSE(Closed());
  EXPECT_THAT(errors, ElementsAre("'Count' の設定に失敗しました\n'" + HivePath() +
                                  "' に書き込めません: ファイルが大きすぎます"));
  EXPECT_EQ(ReadText(HivePath()), before);
  // Pressing OK again, with room on the disk, writes everything.
  errors.clear();
  Click("OkButton");
  EXPECT_TRUE(Closed());
  EXPECT_THAT(errors, IsEmpty());
  std::vector<std::string> written = kDefaultsWritten;
  written[0] = "Count=120";
  EXPECT_THAT(StoredValues(), ElementsAreArray(written));
}

TEST_F(DialogTest, AReadingErrorIsShownAndStopsTheLoading) {
  WriteHive({{"Count", "120"}, {"NupeColor", "pink"}, {"Fuchi", "1"}});
  Open();
  EXPECT_THAT(errors, ElementsAre("'pink' は整数ではありません"));
  EXPECT_EQ(Control<QSlider>("CountSlider")->value(), 120);
  // Outline, after the failing colour, was never read.
  EXPECT_FALSE(Control<QCheckBox>("OutlineCheck")->isChecked());
  EXPECT_TRUE(form->isVisible());
}

TEST_F(DialogTest, LoadingReadsEveryValueButModeIndexInItsOrder) {
  // Every value stored as binary data, an error for any reader: each opening
  // names the first value it reads, which is then stored as text.
  const char* names[] = {"Count",      "Speed",   "Houkou",     "Jishin",    "Korobu",    "NupeColor",
                         "IbikiColor", "Fuchi",   "FuchiColor", "BackColor", "ModeIndex", "Desktop",
                         "NowMode",    "D_Width", "D_Height",   "D_Bit"};
  std::vector<std::string> lines;
  for (const char* name : names) lines.push_back("\"" + std::string(name) + "\"=hex:01");
  std::vector<std::string> read;
  for (std::size_t opening = 0; opening <= lines.size(); ++opening) {
    WriteHiveLines(lines);
    errors.clear();
    Open();
    form.reset();
    if (errors.empty()) break;
    const std::string name = errors[0].substr(1, errors[0].find('\'', 1) - 1);
    EXPECT_EQ(errors[0], "'" + name + "' のデータ型が不正です");
    read.push_back(name);
    for (std::string& line : lines)
      if (line.starts_with("\"" + name + "\"="))
        line = "\"" + name + "\"=" + (name.ends_with("Color") ? "\"clRed\"" : "\"1\"");
  }
  EXPECT_EQ(read, (std::vector<std::string>{"Count", "Speed", "Houkou", "Jishin", "Korobu", "NupeColor", "IbikiColor",
                                            "Fuchi", "FuchiColor", "BackColor", "NowMode", "D_Width", "D_Height",
                                            "D_Bit", "Desktop"}));
}

// Every value stored, each unlike the dialog's default and the form's own
// starting state, so that writing one the dialog did not read would show.
const std::vector<std::pair<std::string, std::string>> kEveryValueStored = {{"Count", "120"},
                                                                            {"Speed", "7"},
                                                                            {"Houkou", "1"},
                                                                            {"Jishin", "1"},
                                                                            {"Korobu", "1"},
                                                                            {"NupeColor", "clRed"},
                                                                            {"IbikiColor", "0x00123456"},
                                                                            {"Fuchi", "1"},
                                                                            {"FuchiColor", "clLime"},
                                                                            {"BackColor", "clNavy"},
                                                                            {"ModeIndex", "3"},
                                                                            {"Desktop", "1"},
                                                                            {"NowMode", "0"},
                                                                            {"D_Width", "800"},
                                                                            {"D_Height", "600"},
                                                                            {"D_Bit", "16"}};

// One stored value the dialog cannot read, what it then shows, and what OK
// writes in its place.
struct ReadingErrorCase {
  const char* name;
  const char* data;                   // as the file holds it
  const char* error;                  // the text shown
  int modeLine;                       // the line the list shows, -1 for none
  std::vector<std::string> repaired;  // what OK writes instead of what was stored
};

// kEveryValueStored with `failing` held as `data` instead.
void StoreEveryValueBut(const std::string& failing, const std::string& data) {
  std::vector<std::string> lines;
  for (const auto& [name, text] : kEveryValueStored)
    lines.push_back("\"" + name + "\"=" + (name == failing ? data : "\"" + text + "\""));
  WriteHiveLines(lines);
}

class ReadingErrorTest : public DialogTest, public ::testing::WithParamInterface<ReadingErrorCase> {};

TEST_P(ReadingErrorTest, OkRepairsTheUnreadableValueAndKeepsTheOthersTheDialogDidNotRead) {
  const ReadingErrorCase& c = GetParam();
  StoreEveryValueBut(c.name, c.data);
  const std::vector<std::string> stored = StoredValues();
  Open();
  EXPECT_THAT(errors, ElementsAre(c.error));
  EXPECT_EQ(Control<QComboBox>("ModeCombo")->currentIndex(), c.modeLine);
  Click("OkButton");
  ASSERT_TRUE(Closed());
  EXPECT_THAT(errors, ElementsAre(c.error));
  // The values read go back as they were stored (they are in their written
  // form), the chosen line's index with them when the stored mode was read;
  // the one that could not be read is written as the form shows it, so that
  // the saver reads it again; every other value is untouched.
  std::vector<std::string> expected = stored;
  if (c.modeLine >= 0)
    std::replace(expected.begin(), expected.end(), std::string("ModeIndex=3"),
                 "ModeIndex=" + std::to_string(c.modeLine));
  for (const std::string& value : c.repaired)
    for (std::string& line : expected)
      if (line.starts_with(value.substr(0, value.find('=') + 1)) ||
          line.starts_with("\"" + value.substr(0, value.find('=')) + "\"="))
        line = value;
  EXPECT_EQ(StoredValues(), expected);
  // Opened again, the dialog reads every value.
  errors.clear();
  form.reset();
  Open();
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(DialogTest, AfterAReadingErrorOkWritesWhatTheUserChanged) {
  StoreEveryValueBut("Speed", "hex:03");
  Open();
  ASSERT_THAT(errors, ElementsAre("'Speed' のデータ型が不正です"));
  QTest::mouseClick(Control<QRadioButton>("RightToLeftRadio"), Qt::LeftButton);
  colorDialog.answers = {TColor{0x000080FF}};
  Click("FigureColorButton");
  Control<QComboBox>("ModeCombo")->setCurrentIndex(0);
  Click("OkButton");
  ASSERT_TRUE(Closed());
  EXPECT_THAT(StoredValues(),
              ElementsAre("Count=120", "Speed=2", "Houkou=2", "Jishin=1", "Korobu=1", "NupeColor=0x000080FF",
                          "IbikiColor=0x00123456", "Fuchi=1", "FuchiColor=clLime", "BackColor=clNavy", "ModeIndex=0",
                          "Desktop=1", "NowMode=0", "D_Width=1920", "D_Height=1080", "D_Bit=32"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadingErrorTest,
    ::testing::Values(
        ReadingErrorCase{"Speed", "hex:03", "'Speed' のデータ型が不正です", -1, {"Speed=2"}},
        ReadingErrorCase{"NupeColor", "\"pink\"", "'pink' は整数ではありません", -1, {"NupeColor=clWhite"}},
        ReadingErrorCase{"IbikiColor", "\"\"", "'' は整数ではありません", -1, {"IbikiColor=clAqua"}},
        ReadingErrorCase{
            "FuchiColor", "hex(7):41,00,00", "'FuchiColor' のデータ型が不正です", -1, {"FuchiColor=clGray"}},
        ReadingErrorCase{
            "BackColor", "\"0x100000000\"", "'0x100000000' は整数ではありません", -1, {"BackColor=clBlack"}},
        // A value of the mode: the first line stands for the mode, and OK
        // writes it whole.
        ReadingErrorCase{
            "D_Width", "hex:00,05", "'D_Width' のデータ型が不正です", 0, {"D_Width=1920", "D_Height=1080", "D_Bit=32"}},
        // Read last, after the mode: the list shows the stored line.
        ReadingErrorCase{
            "Desktop", "hex(b):01,00,00,00,00,00,00,00", "'Desktop' のデータ型が不正です", 4, {"Desktop=0"}}),
    [](const ::testing::TestParamInfo<ReadingErrorCase>& info) { return std::string(info.param.name); });

TEST_F(DialogTest, TheColourChooserIsQtsOwnSpeakingJapanese) {
  DialogServices services;
  services.ListModes = Modes(TypicalModes());
  services.LoadSample = [] { return SyntheticSample(); };
  services.ShowError = [this](const std::string& text) { errors.push_back(text); };
  form = std::make_unique<SettingsDialog>(std::move(services));
  form->show();
  QString title;
  QStringList texts;
  QTimer::singleShot(0, [&] {
    auto* chooser = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(chooser, nullptr);
    title = chooser->windowTitle();
    for (const QPushButton* button : chooser->findChildren<QPushButton*>()) texts << button->text();
    for (const QLabel* label : chooser->findChildren<QLabel*>()) texts << label->text();
    EXPECT_EQ(chooser->currentColor(), QColor(255, 255, 255));
    chooser->reject();
  });
  Click("FigureColorButton");
  EXPECT_EQ(title, QStringLiteral("色を選択"));
  EXPECT_TRUE(texts.contains(QStringLiteral("キャンセル"))) << texts.join(u'|').toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("基本カラー(&B)"))) << texts.join(u'|').toStdString();
  EXPECT_EQ(form->FigureColor, 0x00FFFFFFu);
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(DialogTest, TheInformationButtonShowsAFreshModalCardEachTime) {
  Open();
  std::vector<QPointer<QWidget>> cards;
  for (int press = 0; press < 2; ++press) {
    QTimer::singleShot(0, [&] {
      QWidget* card = QApplication::activeModalWidget();
      cards.emplace_back(card);
      ASSERT_NE(card, nullptr);
      EXPECT_STREQ(card->metaObject()->className(), "nupe::CreditsCard");
      EXPECT_EQ(card->parentWidget(), form.get());
      QTest::mousePress(card->findChild<QWidget*>(QStringLiteral("CreditsPanel")), Qt::LeftButton, {}, QPoint(300, 10));
    });
    Click("InfoButton");
    ASSERT_EQ(cards.size(), static_cast<std::size_t>(press + 1));
    EXPECT_TRUE(cards.back().isNull()) << "the card is destroyed when it closes";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  EXPECT_FALSE(Closed());
  EXPECT_THAT(errors, IsEmpty());
}

TEST_F(DialogTest, TheInformationButtonHasItsGlyphInTwoStates) {
  Open();
  const QIcon icon = Control<QPushButton>("InfoButton")->icon();
  const QImage normal = icon.pixmap(16, 16, QIcon::Normal).toImage();
  const QImage greyed = icon.pixmap(16, 16, QIcon::Disabled).toImage();
  EXPECT_EQ(normal.size(), QSize(16, 16));
  EXPECT_NE(normal, greyed);
  EXPECT_FALSE(Control<QPushButton>("OkButton")->icon().isNull());
  EXPECT_FALSE(Control<QPushButton>("CancelButton")->icon().isNull());
}

}  // namespace
}  // namespace nupe::test

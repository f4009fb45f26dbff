// The dialog's layout: every control where the form puts it, with its
// caption, hint and place in the tab order.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include <gtest/gtest.h>

#include "dialog/form2.h"
#include "tests/dialog/dialog_support.h"

namespace nupe::test {
namespace {

struct Place {
  const char* name;
  const char* parent;
  int left, top, width, height;
  const char* caption;  // text or title; null for none
  const char* hint;     // tool tip; "" for none
};

const Place kPlaces[] = {
    {"BitBtn1", "Form2", 320, 280, 81, 25, "OK", "設定を保存して終了します"},
    {"BitBtn2", "Form2", 408, 280, 81, 25, "キャンセル", "設定を保存せずに終了します"},
    {"BitBtn3", "Form2", 232, 280, 81, 25, "情報", "クレジットを表示します"},
    {"GroupBox1", "Form2", 8, 8, 481, 65, "人数 [50人]", ""},
    {"Label3", "GroupBox1", 8, 16, 18, 12, "1人", ""},
    {"Label4", "GroupBox1", 440, 16, 30, 12, "500人", ""},
    {"TrackBar1", "GroupBox1", 8, 32, 465, 25, nullptr, "人数の設定です"},
    {"GroupBox2", "Form2", 8, 80, 153, 65, "速度", ""},
    {"Label1", "GroupBox2", 8, 16, 23, 12, "早い", ""},
    {"Label2", "GroupBox2", 120, 16, 23, 12, "遅い", ""},
    {"TrackBar2", "GroupBox2", 8, 32, 137, 25, nullptr, "移動速度の設定です"},
    {"RadioGroup1", "Form2", 168, 80, 89, 65, "進む方向", "全ての人が移動する方向の設定です"},
    {"RadioGroup1Item0", "RadioGroup1", 8, 13, 79, 16, "両方向", ""},
    {"RadioGroup1Item1", "RadioGroup1", 8, 29, 79, 16, "左から右", ""},
    {"RadioGroup1Item2", "RadioGroup1", 8, 45, 79, 16, "右から左", ""},
    {"GroupBox5", "Form2", 264, 80, 225, 65, "特殊操作", ""},
    {"CheckBoxJishin", "GroupBox5", 8, 16, 169, 17, "マウスの移動で地震を起こす",
     "地震中は転んだり起き上がったりする確率が上昇します"},
    {"CheckBoxKorobu", "GroupBox5", 8, 40, 209, 17, "左クリックで転ぶ、右クリックで起きる",
     "全員が一斉に転んだり起きたりします"},
    {"GroupBox3", "Form2", 8, 152, 217, 153, "色", ""},
    {"Image1", "GroupBox3", 13, 21, 90, 120, nullptr, "これが「ぬぺ」です"},
    {"ButtonColorNupe", "GroupBox3", 120, 16, 81, 25, "人の色", "人の色の設定です"},
    {"ButtonColorIbiki", "GroupBox3", 120, 44, 81, 25, "いびきの色", "いびきの色の設定です"},
    {"CheckBoxFuchi", "GroupBox3", 120, 72, 81, 17, "縁取りする", ""},
    {"ButtonColorFuchi", "GroupBox3", 120, 92, 81, 25, "縁の色", ""},
    {"ButtonColorBack", "GroupBox3", 120, 120, 81, 25, "背景色", ""},
    {"GroupBox4", "Form2", 232, 152, 257, 105, "画面モード", ""},
    {"RadioButtonNowMode", "GroupBox4", 8, 16, 177, 17, "画面モードを変更しないで実行",
     "画面モードを変更しないで実行します"},
    {"CheckBoxBack", "GroupBox4", 40, 32, 153, 17, "デスクトップを背景にする",
     "デスクトップ上を人が歩くようになります"},
    {"RadioButtonAnotherMode", "GroupBox4", 8, 56, 177, 17, "実行時に画面モードを変更する",
     "解像度を変更することで高速化することが可能です"},
    {"ComboBoxMode", "GroupBox4", 32, 72, 209, 20, nullptr, "現在使用可能な画面モードの一覧です"},
};

QString Caption(QWidget* w) {
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  return {};
}

class LayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RemoveHive();
    DialogServices services;
    services.EnumDisplaySettings = Modes(TypicalModes());
    services.LoadSample = [] { return SyntheticSample(); };
    services.ShowError = [](const std::string& text) { ADD_FAILURE() << text; };
    form = std::make_unique<TForm2>(std::move(services));
  }
  std::unique_ptr<TForm2> form;
};

TEST_F(LayoutTest, TheWindow) {
  EXPECT_EQ(form->objectName(), QStringLiteral("Form2"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("設定"));
  EXPECT_EQ(form->size(), QSize(498, 314));
  EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the frame is not sizeable";
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint |
                        Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(form->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(form->font().pointSize(), 9);
}

TEST_F(LayoutTest, EveryControlInItsPlace) {
  for (const Place& p : kPlaces) {
    QWidget* w = form->findChild<QWidget*>(QString::fromLatin1(p.name));
    ASSERT_NE(w, nullptr) << p.name;
    EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(p.parent)) << p.name;
    if (qobject_cast<QLabel*>(w) && std::string(p.name) != "Image1") {
      // Labels take at least the width of their text.
      EXPECT_EQ(w->pos(), QPoint(p.left, p.top)) << p.name;
      EXPECT_EQ(w->height(), p.height) << p.name;
      EXPECT_GE(w->width(), p.width) << p.name;
      EXPECT_GE(w->width(), w->sizeHint().width()) << p.name;
    } else {
      EXPECT_EQ(w->geometry(), QRect(p.left, p.top, p.width, p.height)) << p.name;
    }
    if (p.caption) {
      EXPECT_EQ(Caption(w), QString::fromUtf8(p.caption)) << p.name;
    }
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(p.hint)) << p.name;
  }
}

TEST_F(LayoutTest, TheTrackBarsAndTheList) {
  auto* count = form->findChild<QSlider*>(QStringLiteral("TrackBar1"));
  auto* speed = form->findChild<QSlider*>(QStringLiteral("TrackBar2"));
  for (QSlider* s : {count, speed}) {
    EXPECT_EQ(s->orientation(), Qt::Horizontal);
    EXPECT_EQ(s->tickPosition(), QSlider::TicksAbove);
  }
  EXPECT_EQ(count->minimum(), 1);
  EXPECT_EQ(count->maximum(), 500);
  EXPECT_EQ(count->pageStep(), 5);
  EXPECT_EQ(count->tickInterval(), 10);
  EXPECT_EQ(speed->minimum(), 0);
  EXPECT_EQ(speed->maximum(), 10);
  EXPECT_EQ(speed->pageStep(), 1);
  EXPECT_EQ(speed->tickInterval(), 1);
  auto* list = form->findChild<QComboBox*>(QStringLiteral("ComboBoxMode"));
  EXPECT_FALSE(list->isEditable());
  EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->isDefault());
}

TEST_F(LayoutTest, TheTabOrder) {
  const char* order[] = {"BitBtn1",          "BitBtn2",          "BitBtn3",
                         "TrackBar1",        "TrackBar2",        "RadioGroup1Item0",
                         "RadioGroup1Item1", "RadioGroup1Item2", "CheckBoxJishin",
                         "CheckBoxKorobu",   "ButtonColorNupe",  "ButtonColorIbiki",
                         "CheckBoxFuchi",    "ButtonColorFuchi", "ButtonColorBack",
                         "RadioButtonNowMode", "RadioButtonAnotherMode", "ComboBoxMode",
                         "CheckBoxBack"};
  QStringList chain;
  QWidget* start = form->findChild<QWidget*>(QStringLiteral("BitBtn1"));
  QWidget* w = start;
  do {
    if (w->focusPolicy() & Qt::TabFocus) chain << w->objectName();
    w = w->nextInFocusChain();
  } while (w != start);
  QStringList expected;
  for (const char* name : order) expected << QString::fromLatin1(name);
  EXPECT_EQ(chain, expected);
}

}  // namespace
}  // namespace nupe::test

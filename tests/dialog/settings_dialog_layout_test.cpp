// The dialog's layout as a user meets it: every control in its group with its
// caption, hint and place in the tab order; each one whole inside its group,
// below the group's caption, clear of its neighbours and wide enough for its
// text; the groups in even columns and rows. The places themselves are
// SettingsDialog.ui's: what is checked here is what makes them right.
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionGroupBox>

#include <tuple>

#include <gtest/gtest.h>

#include "dialog/settings_dialog.h"
#include "tests/dialog/dialog_support.h"

namespace nupe::test {
namespace {

struct Control {
  const char* name;
  const char* parent;
  const char* caption;  // text or title; null for none
  const char* hint;     // tool tip; "" for none
};

const Control kControls[] = {
    {"OkButton", "SettingsDialog", "OK", "設定を保存して終了します"},
    {"CancelButton", "SettingsDialog", "キャンセル", "設定を保存せずに終了します"},
    {"InfoButton", "SettingsDialog", "情報", "クレジットを表示します"},
    {"CountGroup", "SettingsDialog", "人数 [50人]", ""},
    {"CountMinLabel", "CountGroup", "1人", ""},
    {"CountMaxLabel", "CountGroup", "500人", ""},
    {"CountSlider", "CountGroup", nullptr, "人数の設定です"},
    {"SpeedGroup", "SettingsDialog", "速度", ""},
    {"FastLabel", "SpeedGroup", "早い", ""},
    {"SlowLabel", "SpeedGroup", "遅い", ""},
    {"SpeedSlider", "SpeedGroup", nullptr, "移動速度の設定です"},
    {"DirectionGroup", "SettingsDialog", "進む方向", "全ての人が移動する方向の設定です"},
    {"BothWaysRadio", "DirectionGroup", "両方向", ""},
    {"LeftToRightRadio", "DirectionGroup", "左から右", ""},
    {"RightToLeftRadio", "DirectionGroup", "右から左", ""},
    {"SpecialGroup", "SettingsDialog", "特殊操作", ""},
    {"EarthquakeCheck", "SpecialGroup", "マウスの移動で地震を起こす",
     "地震中は転んだり起き上がったりする確率が上昇します"},
    {"ToppleCheck", "SpecialGroup", "左クリックで転ぶ、右クリックで起きる", "全員が一斉に転んだり起きたりします"},
    {"ColorGroup", "SettingsDialog", "色", ""},
    {"SamplePicture", "ColorGroup", nullptr, "これが「ぬぺ」です"},
    {"FigureColorButton", "ColorGroup", "人の色", "人の色の設定です"},
    {"SnoreColorButton", "ColorGroup", "いびきの色", "いびきの色の設定です"},
    {"OutlineCheck", "ColorGroup", "縁取りする", ""},
    {"OutlineColorButton", "ColorGroup", "縁の色", ""},
    {"BackgroundColorButton", "ColorGroup", "背景色", ""},
    {"ModeGroup", "SettingsDialog", "画面モード", ""},
    {"KeepModeRadio", "ModeGroup", "画面モードを変更しないで実行", "画面モードを変更しないで実行します"},
    {"DesktopCheck", "ModeGroup", "デスクトップを背景にする", "デスクトップ上を人が歩くようになります"},
    {"OtherModeRadio", "ModeGroup", "実行時に画面モードを変更する", "解像度を変更することで高速化することが可能です"},
    {"ModeCombo", "ModeGroup", nullptr, "現在使用可能な画面モードの一覧です"},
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
    services.ListModes = Modes(TypicalModes());
    services.LoadSample = [] { return SyntheticSample(); };
    services.ShowError = [](const std::string& text) { ADD_FAILURE() << text; };
    form = std::make_unique<SettingsDialog>(std::move(services));
  }

  QWidget* Widget(const char* name) const { return form->findChild<QWidget*>(QString::fromLatin1(name)); }
  QRect Place(const char* name) const {
    QWidget* w = Widget(name);
    EXPECT_NE(w, nullptr) << name;
    return w ? w->geometry() : QRect();
  }

  // Where the group box draws its caption.
  static QRect CaptionRect(QGroupBox* box) {
    QStyleOptionGroupBox option;
    option.initFrom(box);
    option.text = box->title();
    option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
    return box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
  }

  // The width a control's text needs in the form's font: a label its text's,
  // a check box or radio button its indicator, the gap and the text, a button
  // its frame, its glyph and the text.
  static int NeededWidth(QWidget* w) {
    const QStyle* style = w->style();
    if (auto* label = qobject_cast<QLabel*>(w)) {
      return label->pixmap().isNull() ? label->fontMetrics().horizontalAdvance(label->text()) : 0;
    }
    auto* button = qobject_cast<QAbstractButton*>(w);
    if (!button) return 0;
    const int text = button->fontMetrics().horizontalAdvance(button->text());
    if (qobject_cast<QRadioButton*>(w))
      return style->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, w) +
             style->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, nullptr, w) + text;
    if (qobject_cast<QCheckBox*>(w))
      return style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, w) +
             style->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, w) + text;
    const int glyph = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    return 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w) + glyph + text;
  }

  std::unique_ptr<SettingsDialog> form;
};

TEST_F(LayoutTest, TheWindow) {
  EXPECT_EQ(form->objectName(), QStringLiteral("SettingsDialog"));
  EXPECT_EQ(form->windowTitle(), QStringLiteral("設定"));
  EXPECT_EQ(form->size(), QSize(498, 314));
  EXPECT_EQ(form->minimumSize(), form->maximumSize()) << "the frame is not sizeable";
  const Qt::WindowFlags flags = form->windowFlags();
  EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
  EXPECT_TRUE(flags & Qt::WindowTitleHint);
  EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                        Qt::WindowContextHelpButtonHint));
  EXPECT_EQ(form->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
  EXPECT_EQ(form->font().pointSize(), 9);
}

TEST_F(LayoutTest, EveryControlInItsGroupWithItsTexts) {
  for (const Control& c : kControls) {
    QWidget* w = Widget(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(w->parentWidget()->objectName(), QString::fromLatin1(c.parent)) << c.name;
    if (c.caption) {
      EXPECT_EQ(Caption(w), QString::fromUtf8(c.caption)) << c.name;
    }
    EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.hint)) << c.name;
  }
}

TEST_F(LayoutTest, NothingIsCutCoveredOrCrowded) {
  for (const Control& c : kControls) {
    QWidget* w = Widget(c.name);
    ASSERT_NE(w, nullptr) << c.name;
    QWidget* parent = w->parentWidget();
    EXPECT_TRUE(parent->rect().contains(w->geometry())) << c.name << " is cut by " << c.parent;
    if (auto* box = qobject_cast<QGroupBox*>(parent)) {
      EXPECT_GE(w->y(), CaptionRect(box).center().y()) << c.name << " covers the caption";
    }
    // Neighbours may share the edge row of their boxes, nothing more.
    for (QWidget* other : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (other == w || other->objectName().isEmpty()) continue;
      const QRect shared = w->geometry() & other->geometry();
      EXPECT_TRUE(shared.isEmpty() || shared.height() == 1 || shared.width() == 1)
          << c.name << " covers " << other->objectName().toStdString();
    }
    EXPECT_GE(w->width(), NeededWidth(w)) << c.name << " cuts its text";
  }
}

TEST_F(LayoutTest, TheGroupsStandInEvenColumnsAndRows) {
  const QRect count = Place("CountGroup"), speed = Place("SpeedGroup"), direction = Place("DirectionGroup"),
              special = Place("SpecialGroup"), colours = Place("ColorGroup"), mode = Place("ModeGroup"),
              info = Place("InfoButton"), ok = Place("OkButton"), cancel = Place("CancelButton");
  // One left edge, one right edge, and the window's margin around them.
  for (const QRect& left : {speed, colours}) EXPECT_EQ(left.left(), count.left());
  for (const QRect& right : {special, mode, cancel}) EXPECT_EQ(right.right(), count.right());
  const int margin = count.left();
  EXPECT_EQ(count.top(), margin);
  EXPECT_GE(form->width() - 1 - count.right(), margin);
  EXPECT_GE(form->height() - 1 - colours.bottom(), margin);
  // The second row: three groups of one height with one gutter between them.
  const int gutter = speed.top() - count.bottom() - 1;
  EXPECT_GT(gutter, 0);
  for (const QRect& r : {direction, special}) {
    EXPECT_EQ(r.top(), speed.top());
    EXPECT_EQ(r.height(), speed.height());
  }
  EXPECT_EQ(direction.left() - speed.right() - 1, gutter);
  EXPECT_EQ(special.left() - direction.right() - 1, gutter);
  // The third row: the colours beside the mode group, the buttons under it
  // ending with the colours.
  EXPECT_EQ(colours.top() - speed.bottom() - 1, gutter);
  EXPECT_EQ(mode.top(), colours.top());
  EXPECT_EQ(mode.left() - colours.right() - 1, gutter);
  EXPECT_GT(info.top(), mode.bottom());
  EXPECT_EQ(info.left(), mode.left());
  // 情報, OK, キャンセル: one size, one row, left to right.
  for (const QRect& b : {ok, cancel}) {
    EXPECT_EQ(b.size(), info.size());
    EXPECT_EQ(b.top(), info.top());
  }
  EXPECT_EQ(info.bottom(), colours.bottom());
  EXPECT_LT(info.right(), ok.left());
  EXPECT_LT(ok.right(), cancel.left());
}

TEST_F(LayoutTest, EachGroupReadsTopDown) {
  // The radio group's items share the area under its caption in equal rows.
  const QRect items[] = {Place("BothWaysRadio"), Place("LeftToRightRadio"), Place("RightToLeftRadio")};
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(items[i].left(), items[0].left());
    EXPECT_EQ(items[i].size(), items[0].size());
    EXPECT_EQ(items[i].top(), items[i - 1].bottom() + 1);
  }
  // The track bars under their end labels, which sit at either end.
  for (const auto& [bar, low, high] : {std::tuple{"CountSlider", "CountMinLabel", "CountMaxLabel"},
                                       std::tuple{"SpeedSlider", "FastLabel", "SlowLabel"}}) {
    EXPECT_GT(Place(bar).top(), Place(low).bottom()) << bar;
    EXPECT_EQ(Place(low).left(), Place(bar).left()) << bar;
    EXPECT_GT(Place(high).left(), Place(bar).center().x()) << bar;
  }
  // The colour buttons and the outline switch in one column right of the
  // sample, in the order of the preview's roles.
  const char* column[] = {"FigureColorButton", "SnoreColorButton", "OutlineCheck", "OutlineColorButton",
                          "BackgroundColorButton"};
  for (int i = 0; i < 5; ++i) {
    EXPECT_GT(Place(column[i]).left(), Place("SamplePicture").right()) << column[i];
    EXPECT_EQ(Place(column[i]).left(), Place(column[0]).left()) << column[i];
    EXPECT_EQ(Place(column[i]).width(), Place(column[0]).width()) << column[i];
    if (i > 0) {
      EXPECT_GT(Place(column[i]).top(), Place(column[i - 1]).bottom()) << column[i];
    }
  }
  // The desktop switch indented under the radio button that keeps the mode,
  // the list under the one that changes it.
  const QRect now = Place("KeepModeRadio"), back = Place("DesktopCheck"), another = Place("OtherModeRadio"),
              list = Place("ModeCombo");
  EXPECT_GT(back.left(), now.left());
  EXPECT_GE(back.top(), now.bottom());
  EXPECT_LT(back.bottom(), another.top());
  EXPECT_GT(list.left(), another.left());
  EXPECT_GE(list.top(), another.bottom());
}

TEST_F(LayoutTest, TheSampleShowsEachPixelAsAThreeByThreeBlock) {
  EXPECT_EQ(Place("SamplePicture").size(), QSize(3 * 30, 3 * 40));
}

TEST_F(LayoutTest, TheTrackBarsAndTheList) {
  auto* count = form->findChild<QSlider*>(QStringLiteral("CountSlider"));
  auto* speed = form->findChild<QSlider*>(QStringLiteral("SpeedSlider"));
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
  auto* list = form->findChild<QComboBox*>(QStringLiteral("ModeCombo"));
  EXPECT_FALSE(list->isEditable());
  EXPECT_TRUE(form->findChild<QPushButton*>(QStringLiteral("OkButton"))->isDefault());
}

TEST_F(LayoutTest, TheTabOrder) {
  const char* order[] = {
      "OkButton",          "CancelButton",     "InfoButton",       "CountSlider",        "SpeedSlider",
      "BothWaysRadio",     "LeftToRightRadio", "RightToLeftRadio", "EarthquakeCheck",    "ToppleCheck",
      "FigureColorButton", "SnoreColorButton", "OutlineCheck",     "OutlineColorButton", "BackgroundColorButton",
      "KeepModeRadio",     "OtherModeRadio",   "ModeCombo",        "DesktopCheck"};
  QStringList chain;
  QWidget* start = form->findChild<QWidget*>(QStringLiteral("OkButton"));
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

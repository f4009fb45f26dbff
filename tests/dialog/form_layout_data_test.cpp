// The layouts read from resources/*.ui at build time (form_layout.h) say
// what uic makes of the same files: every control with its parent, place,
// texts and settings, and the tab order. A form of the system's own controls
// built from the data is then laid out as the Qt form is.
#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QSlider>

#include <gtest/gtest.h>

#include "resources/form_layout.h"
#include "ui_CreditsCard.h"
#include "ui_SettingsDialog.h"

namespace nupe::test {
namespace {

QString Caption(const QWidget* w) {
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
  return {};
}

// uic binds the handlers by name to slots of the Qt forms; a bare QDialog
// has none of them, which is no fault here.
void QuietAboutUnboundHandlers() { QLoggingCategory::setFilterRules("qt.core.qobject.connect=false"); }

// Compares `layout` with the widgets uic made under `form`.
void ExpectLayoutOf(const FormLayout& layout, QWidget& form) {
  EXPECT_EQ(QString::fromUtf8(layout.Name), form.objectName());
  EXPECT_EQ(QString::fromUtf8(layout.Caption), form.windowTitle());
  EXPECT_EQ(QSize(layout.Width, layout.Height), form.size());
  for (const ControlLayout& c : layout.Controls) {
    SCOPED_TRACE(c.Name);
    auto* w = form.findChild<QWidget*>(QString::fromUtf8(c.Name));
    ASSERT_NE(w, nullptr);
    const QWidget* parent = c.Parent < 0 ? &form
                                         : form.findChild<QWidget*>(QString::fromUtf8(
                                               layout.Controls[static_cast<std::size_t>(c.Parent)].Name));
    EXPECT_EQ(w->parentWidget(), parent);
    EXPECT_EQ(QRect(c.Left, c.Top, c.Width, c.Height), w->geometry());
    EXPECT_EQ(QString::fromUtf8(c.Caption), Caption(w));
    EXPECT_EQ(QString::fromUtf8(c.Hint), w->toolTip());
    EXPECT_EQ(c.Enabled, w->isEnabled());
    EXPECT_EQ(c.Visible, !w->isHidden());
    EXPECT_EQ(c.PointingHand, w->cursor().shape() == Qt::PointingHandCursor);
    if (auto* button = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_EQ(c.Checked, button->isChecked());
    }
    if (auto* slider = qobject_cast<QSlider*>(w)) {
      EXPECT_EQ(c.Kind, ControlKind::TrackBar);
      EXPECT_EQ(c.Minimum, slider->minimum());
      EXPECT_EQ(c.Maximum, slider->maximum());
      EXPECT_EQ(c.PageStep, slider->pageStep());
      EXPECT_EQ(c.TickInterval, slider->tickInterval());
      EXPECT_EQ(c.TicksOnTop, slider->tickPosition() == QSlider::TicksAbove);
    }
    if (c.Face != kSystemColor) {
      EXPECT_EQ(QColor(c.Face & 0xFF, (c.Face >> 8) & 0xFF, c.Face >> 16), w->palette().color(QPalette::Window));
    }
    if (c.Text != kSystemColor) {
      EXPECT_EQ(QColor(c.Text & 0xFF, (c.Text >> 8) & 0xFF, c.Text >> 16), w->palette().color(QPalette::WindowText));
    }
  }
  // Tab moves from each stop to the next, as Qt's focus chain does.
  for (std::size_t i = 0; i + 1 < layout.TabOrder.size(); ++i) {
    const char* from = layout.Controls[static_cast<std::size_t>(layout.TabOrder[i])].Name;
    const char* to = layout.Controls[static_cast<std::size_t>(layout.TabOrder[i + 1])].Name;
    SCOPED_TRACE(std::string(from) + " -> " + to);
    QWidget* next = form.findChild<QWidget*>(QString::fromUtf8(from))->nextInFocusChain();
    while (next != &form && !(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next->objectName(), QString::fromUtf8(to));
  }
}

TEST(FormLayoutData, SettingsDialogIsWhatUicMakesOfIt) {
  const FormLayout* layout = FindFormLayout("SettingsDialog");
  ASSERT_NE(layout, nullptr);
  QuietAboutUnboundHandlers();
  QDialog form;
  Ui::SettingsDialog ui;
  ui.setupUi(&form);
  ExpectLayoutOf(*layout, form);
  EXPECT_EQ(QString::fromUtf8(layout->FontFamily), form.font().family());
  EXPECT_EQ(layout->FontPointSize, form.font().pointSize());
  EXPECT_EQ(layout->TabOrder.size(), 19u);
  // The kinds uic cannot tell apart by class: a text-less label is a picture.
  EXPECT_EQ(layout->Controls[static_cast<std::size_t>(ControlIndex(*layout, "SamplePicture"))].Kind,
            ControlKind::Picture);
  EXPECT_EQ(layout->Controls[static_cast<std::size_t>(ControlIndex(*layout, "FastLabel"))].Kind, ControlKind::Label);
  EXPECT_TRUE(layout->Controls[static_cast<std::size_t>(ControlIndex(*layout, "OkButton"))].Default);
}

TEST(FormLayoutData, CreditsCardIsWhatUicMakesOfIt) {
  const FormLayout* layout = FindFormLayout("CreditsCard");
  ASSERT_NE(layout, nullptr);
  QDialog form;
  Ui::CreditsCard ui;
  ui.setupUi(&form);
  ExpectLayoutOf(*layout, form);
  const ControlLayout& panel = layout->Controls[static_cast<std::size_t>(ControlIndex(*layout, "CreditsPanel"))];
  EXPECT_EQ(panel.Kind, ControlKind::Panel);
  EXPECT_EQ(panel.Light, 0x00FFFFFFu);
  EXPECT_EQ(panel.Dark, 0x00808080u);
  EXPECT_EQ(layout->Controls[static_cast<std::size_t>(ControlIndex(*layout, "Divider"))].Kind, ControlKind::Bevel);
}

TEST(FormLayoutData, UnknownNamesFindNothing) {
  EXPECT_EQ(FindFormLayout("Form9"), nullptr);
  EXPECT_EQ(ControlIndex(*FindFormLayout("SettingsDialog"), "Button9"), -1);
}

}  // namespace
}  // namespace nupe::test

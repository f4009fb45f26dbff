// The credits card: its look, what a press does where, and that no key
// closes it.
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include "dialog/credits_card.h"

namespace nupe::test {
namespace {

class CardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    card = std::make_unique<CreditsCard>(nullptr, [this](const QUrl& url) { opened.push_back(url); });
    card->show();
  }
  QWidget* Part(const char* name) {
    QWidget* w = card->findChild<QWidget*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  std::unique_ptr<CreditsCard> card;
  std::vector<QUrl> opened;
};

TEST_F(CardTest, ItsLook) {
  EXPECT_EQ(card->size(), QSize(352, 116));
  EXPECT_TRUE(card->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(card->windowTitle(), QStringLiteral("クレジット"));
  EXPECT_EQ(Part("CreditsPanel")->geometry(), QRect(0, 0, 352, 116));
  EXPECT_EQ(Part("TitleImage")->geometry(), QRect(8, 8, 130, 100));
  EXPECT_EQ(Part("Divider")->geometry(), QRect(145, 8, 7, 97));
  struct Line {
    const char* name;
    int top;
    QString text;
  };
  const Line lines[] = {
      {"VersionLabel", 16, QStringLiteral("「ぬぺ」 ver 1.02")},
      {"CopyrightLabel", 56, QStringLiteral("Copyright (C) Tamvek")},
      {"MailLabel", 72, QStringLiteral("tamvek@example.org (public)")},
      {"AddressLabel", 88, QStringLiteral("https://www.example.org/nupe/")},
  };
  for (const Line& l : lines) {
    auto* label = qobject_cast<QLabel*>(Part(l.name));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), QPoint(160, l.top)) << l.name;
    EXPECT_EQ(label->text(), l.text) << l.name;
    EXPECT_EQ(label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_EQ(label->font().pixelSize(), 12);
    EXPECT_EQ(label->palette().color(QPalette::WindowText), QColor(Qt::white)) << l.name;
    EXPECT_GE(label->width(), label->sizeHint().width()) << l.name << " is sized to its text";
  }
  EXPECT_EQ(Part("AddressLabel")->cursor().shape(), Qt::PointingHandCursor);
  // Black, with the panel's raised one-pixel edge.
  const QImage face = card->grab().toImage();
  EXPECT_EQ(face.pixelColor(200, 40), QColor(Qt::black));
  EXPECT_EQ(face.pixelColor(100, 0), QColor(Qt::white));
  EXPECT_EQ(face.pixelColor(100, 115), QColor(128, 128, 128));
  // The etched line: shadow, then highlight.
  EXPECT_EQ(face.pixelColor(145, 50), QColor(128, 128, 128));
  EXPECT_EQ(face.pixelColor(146, 50), QColor(Qt::white));
}

TEST_F(CardTest, APressWithAnyButtonOnTheCardClosesIt) {
  const char* parts[] = {"CreditsPanel", "TitleImage", "VersionLabel", "CopyrightLabel", "MailLabel"};
  for (const char* part : parts)
    for (const Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
      card->show();
      ASSERT_TRUE(card->isVisible());
      QWidget* w = Part(part);
      const QPoint at = std::string(part) == "CreditsPanel" ? QPoint(300, 8) : QPoint(2, 2);
      QTest::mousePress(w, button, {}, at);
      EXPECT_FALSE(card->isVisible()) << part << " " << button;
      QTest::mouseRelease(w, button, {}, at);
    }
  EXPECT_TRUE(opened.empty());
}

TEST_F(CardTest, APressOnTheAddressOpensItEachTimeAndLeavesTheCardUp) {
  QWidget* address = Part("AddressLabel");
  QTest::mouseClick(address, Qt::LeftButton, {}, QPoint(3, 3));
  // A quick second press reaches the label as a double-click.
  QTest::mouseDClick(address, Qt::RightButton, {}, QPoint(3, 3));
  EXPECT_TRUE(card->isVisible());
  ASSERT_EQ(opened.size(), 2u);
  for (const QUrl& url : opened) EXPECT_EQ(url, QUrl(QStringLiteral("https://www.example.org/nupe/")));
  EXPECT_EQ(QString::fromUtf8(kAuthorWebAddress), qobject_cast<QLabel*>(address)->text());
}

TEST_F(CardTest, NoKeyAndNoPressOnTheBevelClosesIt) {
  for (const Qt::Key key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space}) {
    QTest::keyClick(card.get(), key);
    EXPECT_TRUE(card->isVisible()) << key;
  }
  card->reject();
  card->close();
  EXPECT_TRUE(card->isVisible());
  QTest::mouseClick(Part("Divider"), Qt::LeftButton, {}, QPoint(3, 50));
  EXPECT_TRUE(card->isVisible());
}

TEST_F(CardTest, ItIsCentredOnTheDesktop) {
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  EXPECT_EQ(card->pos(), QPoint(desktop.x() + (desktop.width() - 352) / 2, desktop.y() + (desktop.height() - 116) / 2));
}

}  // namespace
}  // namespace nupe::test

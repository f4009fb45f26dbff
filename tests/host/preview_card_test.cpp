#include "host/preview_card.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "platform/exception.h"

namespace nupe {
namespace {

class PreviewCardTest : public ::testing::Test {
 protected:
  void SetUp() override { ParentHandle = 0; }
  void TearDown() override { ParentHandle = 0; }
};

TEST_F(PreviewCardTest, DesignedLayout) {
  PreviewCard form;
  EXPECT_EQ(form.objectName(), "PreviewCard");
  EXPECT_EQ(form.windowTitle(), "Form3");
  EXPECT_EQ(form.size(), QSize(146, 108));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.autoFillBackground());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
  ASSERT_NE(form.TitleImage(), nullptr);
  EXPECT_EQ(form.TitleImage()->objectName(), "TitleImage");
  EXPECT_EQ(form.TitleImage()->geometry(), QRect(8, 0, 130, 100));
  EXPECT_TRUE(form.TitleImage()->isHidden());
  EXPECT_TRUE(form.ResizeTimer.isActive());
  EXPECT_EQ(form.ResizeTimer.interval(), 500);
}

TEST_F(PreviewCardTest, EveryTickCentresThePictureTruncatingTowardZero) {
  struct Case {
    int width, height, left, top;
  };
  const Case cases[] = {
      {152, 112, 11, 6}, {130, 100, 0, 0}, {127, 97, -1, -1}, {129, 99, 0, 0},  // (-1) / 2 is 0, not -1
      {131, 101, 0, 0},  {146, 108, 8, 4}, {1, 1, -64, -49},
  };
  for (const auto& c : cases) {
    PreviewCard form;
    form.resize(c.width, c.height);
    form.OnTimer();
    EXPECT_EQ(form.TitleImage()->pos(), QPoint(c.left, c.top)) << c.width << "x" << c.height;
    EXPECT_TRUE(form.TitleImage()->isVisibleTo(&form));
    EXPECT_TRUE(form.ResizeTimer.isActive());
    EXPECT_EQ(form.ResizeTimer.interval(), 2000);
  }
}

TEST_F(PreviewCardTest, LaterTicksFollowTheWindowsCurrentSize) {
  PreviewCard form;
  form.resize(152, 112);
  form.OnTimer();
  form.resize(127, 97);
  form.OnTimer();
  EXPECT_EQ(form.TitleImage()->pos(), QPoint(-1, -1));
}

TEST_F(PreviewCardTest, PictureAppearsHalfASecondAfterCreation) {
  QElapsedTimer clock;
  clock.start();
  PreviewCard form;
  form.resize(152, 112);
  form.show();
  EXPECT_FALSE(form.TitleImage()->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(form.TitleImage()->isVisible(), 5000);
  // Qt's coarse timers may fire up to 5 % early.
  EXPECT_GE(clock.elapsed(), 475);
  EXPECT_EQ(form.TitleImage()->pos(), QPoint(11, 6));
  EXPECT_EQ(form.ResizeTimer.interval(), 2000);
}

TEST_F(PreviewCardTest, HandleOfNoWindowMakesNoWindow) {
  ParentHandle = 12345;
  const auto before = QApplication::topLevelWidgets().size();
  try {
    PreviewCard form;
    FAIL() << "a form was made";
  } catch (const Exception& error) {
    EXPECT_STREQ(error.what(), "プレビューの親ウィンドウ 12345 が見つかりません。");
  }
  EXPECT_EQ(QApplication::topLevelWidgets().size(), before);
}

}  // namespace
}  // namespace nupe

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

/*
 * Checks the small preview form through its public members: the layout it is built with, the
 * picture's place after a tick of its timer, and its refusal of a parent handle that names no
 * window. Most tests call the tick handler directly, so they don't wait; one lets the real timer
 * run. The parent handle is a global that the form's constructor reacts to, so a test sets it
 * before making the form.
 */
#include "host/form3.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTest>

#include "platform/exception.h"

namespace nupe {
namespace {

class Form3Test : public ::testing::Test {
 protected:
  // Cleared on both sides of a test, so that a handle set by one test cannot reach the next form,
  // even when the test ends early.
  void SetUp() override { ParentHandle = 0; }
  void TearDown() override { ParentHandle = 0; }
};

TEST_F(Form3Test, DesignedLayout) {
  TForm3 form;
  EXPECT_EQ(form.objectName(), "Form3");
  EXPECT_EQ(form.windowTitle(), "Form3");
  EXPECT_EQ(form.size(), QSize(146, 108));
  EXPECT_TRUE(form.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(form.autoFillBackground());
  EXPECT_EQ(form.palette().color(QPalette::Window), QColor(Qt::black));
  ASSERT_NE(form.Image1(), nullptr);
  EXPECT_EQ(form.Image1()->objectName(), "Image1");
  EXPECT_EQ(form.Image1()->geometry(), QRect(8, 0, 130, 100));
  EXPECT_TRUE(form.Image1()->isHidden());
  EXPECT_TRUE(form.Timer1.isActive());
  EXPECT_EQ(form.Timer1.interval(), 500);
}

TEST_F(Form3Test, EveryTickCentresThePictureTruncatingTowardZero) {
  struct Case {
    int width, height, left, top;
  };
  // The picture is 130 by 100, so left is (width - 130) / 2: 152 gives 22 / 2 = 11, and 127 gives
  // -3 / 2 = -1, where rounding down would give -2.
  const Case cases[] = {
      {152, 112, 11, 6}, {130, 100, 0, 0}, {127, 97, -1, -1},
      {129, 99, 0, 0},   // (-1) / 2 is 0, not -1
      {131, 101, 0, 0},  {146, 108, 8, 4}, {1, 1, -64, -49},
  };
  for (const auto& c : cases) {
    TForm3 form;
    form.resize(c.width, c.height);
    form.Timer1Timer();
    EXPECT_EQ(form.Image1()->pos(), QPoint(c.left, c.top)) << c.width << "x" << c.height;
    EXPECT_TRUE(form.Image1()->isVisibleTo(&form));
    EXPECT_TRUE(form.Timer1.isActive());
    EXPECT_EQ(form.Timer1.interval(), 2000);
  }
}

TEST_F(Form3Test, LaterTicksFollowTheWindowsCurrentSize) {
  TForm3 form;
  form.resize(152, 112);
  form.Timer1Timer();
  form.resize(127, 97);
  form.Timer1Timer();
  EXPECT_EQ(form.Image1()->pos(), QPoint(-1, -1));
}

TEST_F(Form3Test, PictureAppearsHalfASecondAfterCreation) {
  QElapsedTimer clock;
  clock.start();
  TForm3 form;
  form.resize(152, 112);
  form.show();
  EXPECT_FALSE(form.Image1()->isVisible());
  QTRY_VERIFY_WITH_TIMEOUT(form.Image1()->isVisible(), 5000);
  // Qt's coarse timers may fire up to 5 % early.
  EXPECT_GE(clock.elapsed(), 475);
  EXPECT_EQ(form.Image1()->pos(), QPoint(11, 6));
  EXPECT_EQ(form.Timer1.interval(), 2000);
}

TEST_F(Form3Test, HandleOfNoWindowMakesNoWindow) {
  ParentHandle = 12345;
  // Counted before the attempt, so that a half-made form left behind would show as one widget
  // more.
  const auto before = QApplication::topLevelWidgets().size();
  try {
    TForm3 form;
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

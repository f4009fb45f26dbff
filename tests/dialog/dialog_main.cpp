// GoogleTest on Qt's offscreen platform: one QApplication for every test.
#include <QApplication>

#include <gtest/gtest.h>

#include "platform/app_font.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nupe::ApplyApplicationFont();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

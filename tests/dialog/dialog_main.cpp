// GoogleTest on Qt's offscreen platform: one QApplication for every test.
#include <QApplication>

#include <cstdio>

#include <gtest/gtest.h>

#include "platform/app_font.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  nupe::ApplyApplicationFont();
  if (!nupe::ApplyApplicationLanguage()) {
    std::fprintf(stderr, "Qt's Japanese translations are missing: scripts/install-deps.sh installs them\n");
    return 1;
  }
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

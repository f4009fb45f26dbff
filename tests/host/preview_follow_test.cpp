// The preview card follows its host's size in the first pass of the event
// loop after the host's change reaches the program, its picture centred in
// the same pass: no polling interval, no timer tick in between.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
// Qt first: Xlib's macros (None, Bool, Status...) break Qt's headers.
#include <X11/Xlib.h>
#include <poll.h>

#include "host/preview_card.h"
#include "host/preview_host_watch.h"
#include "platform/qt_application.h"
#include "platform/window_system.h"

namespace nupe {
namespace {

// Whether the watch's connection has something to read within `ms`: the
// host's change has reached the program. A guard against a hung test, not
// a measure: what is counted is the passes of the loop after it.
bool ChangeArrives(int ms) {
  pollfd wait{WindowChangesHandle(), POLLIN, 0};
  return poll(&wait, 1, ms) == 1;
}

TEST(PreviewFollowTest, TheCardTakesTheHostsNewSizeInTheFirstPassAfterTheChange) {
  // The host is another program's window: another connection's.
  ::Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);
  const Window host = XCreateSimpleWindow(other, DefaultRootWindow(other), 30, 30, 200, 150, 0, 0, 0);
  XMapWindow(other, host);
  XSync(other, False);

  ParentHandle = host;
  {
    PreviewCard card;
    card.setGeometry(0, 0, 200, 150);
    card.show();
    PreviewHostWatch watch(card, host);
    QApplication::processEvents();
    card.OnTimer();  // the picture is shown

    const struct {
      int width, height, left, top;
    } sizes[] = {{320, 240, 95, 70}, {127, 97, -1, -1}, {152, 112, 11, 6}, {1000, 20, 435, -40}};
    for (const auto& s : sizes) {
      QApplication::processEvents();  // nothing left over from before
      XResizeWindow(other, host, s.width, s.height);
      XSync(other, False);
      ASSERT_TRUE(ChangeArrives(5000)) << "no event for the host's change to " << s.width << "x" << s.height;
      int passes = 0;
      while (card.size() != QSize(s.width, s.height) && passes < 2) {
        QApplication::processEvents();
        ++passes;
      }
      EXPECT_EQ(card.size(), QSize(s.width, s.height)) << "after " << passes << " passes";
      EXPECT_LE(passes, 1);
      EXPECT_EQ(card.TitleImage()->pos(), QPoint(s.left, s.top)) << s.width << "x" << s.height;
    }
  }
  ParentHandle = 0;
  XDestroyWindow(other, host);
  XCloseDisplay(other);
}

}  // namespace
}  // namespace nupe

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  nupe::EnsureQtApplication();  // the program's own application object, on xcb
  const int result = RUN_ALL_TESTS();
  nupe::EndQtApplication();
  return result;
}

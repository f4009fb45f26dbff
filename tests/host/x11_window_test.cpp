// The window services and the message box on a real X server.
#include "platform/window_system.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>
// Qt first: Xlib's macros (None, Bool, Status...) break Qt's headers.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <new>
#include <sstream>
#include <stdexcept>

#include "platform/exception.h"
#include "platform/message_box.h"
#include "platform/qt_application.h"

namespace nupe {
namespace {

WindowId Id(QWidget& widget) { return static_cast<WindowId>(widget.winId()); }

void Settle() {
  QApplication::processEvents();
  QApplication::sync();
}

TEST(X11WindowTest, FindsTopLevelWindowsByClassAndTitle) {
  QWidget widget;
  widget.setWindowTitle("finder");
  const WindowId id = Id(widget);
  ASSERT_TRUE(SetWindowClassName(id, "NupeFindMe"));
  EXPECT_EQ(FindTopLevelWindow("NupeFindMe", nullptr), id);  // hidden windows count too
  widget.show();
  Settle();
  EXPECT_EQ(FindTopLevelWindow("NupeFindMe", nullptr), id);
  EXPECT_EQ(FindTopLevelWindow("NupeFindMe", "finder"), id);
  EXPECT_EQ(FindTopLevelWindow("NupeFindMe", "other"), 0u);
  EXPECT_EQ(FindTopLevelWindow("NupeNoSuchClass", nullptr), 0u);

  // A child window is not top-level and is not found.
  QWidget parent;
  QWidget child(&parent);
  child.setAttribute(Qt::WA_NativeWindow);
  parent.show();
  Settle();
  ASSERT_TRUE(SetWindowClassName(Id(child), "NupeChildClass"));
  EXPECT_EQ(FindTopLevelWindow("NupeChildClass", nullptr), 0u);
}

TEST(X11WindowTest, IsWindowSaysWhetherAHandleNamesAWindow) {
  auto widget = std::make_unique<QWidget>();
  const WindowId id = Id(*widget);
  EXPECT_TRUE(WindowExists(id));
  EXPECT_FALSE(WindowExists(0));
  EXPECT_FALSE(WindowExists(0xFFFFFFFFu));
  EXPECT_FALSE(WindowExists(WindowId{1} << 40));
  EXPECT_FALSE(WindowExists(id + 100000));
  widget.reset();
  Settle();
  EXPECT_FALSE(WindowExists(id));
  // And none of it ended the process or confused later calls.
  QWidget other;
  EXPECT_TRUE(WindowExists(Id(other)));
}

TEST(X11WindowTest, OnlyWindowsThatShowPixelsAndAreNotTheRootCanHoldAChild) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Window root = DefaultRootWindow(display);
  XSetWindowAttributes attributes{};
  const Window input_only = XCreateWindow(display, root, 0, 0, 50, 40, 0, 0, InputOnly, CopyFromParent, 0, &attributes);
  XSync(display, False);
  QWidget widget;
  const struct {
    WindowId window;
    bool holds;
    const char* what;
  } cases[] = {
      {Id(widget), true, "a window of ours"},      {root, false, "the root window"},
      {input_only, false, "an input-only window"}, {0, false, "no handle"},
      {0xFFFFFFFFu, false, "a handle of nothing"},
  };
  for (const auto& c : cases) EXPECT_EQ(CanHoldChildWindow(c.window), c.holds) << c.what;
  XCloseDisplay(display);
}

TEST(X11WindowTest, GetParentSeesQtsReparentingAtOnce) {
  QWidget host;
  host.setGeometry(0, 0, 80, 60);
  QWidget card;
  const WindowId host_id = Id(host);
  const WindowId card_id = Id(card);
  EXPECT_EQ(ParentWindow(card_id), 0u);  // a top-level window
  std::unique_ptr<QWindow> foreign(QWindow::fromWinId(static_cast<WId>(host_id)));
  card.windowHandle()->setParent(foreign.get());
  EXPECT_EQ(ParentWindow(card_id), host_id);  // no event processing in between
  card.windowHandle()->setParent(nullptr);
  foreign.reset();
  EXPECT_EQ(ParentWindow(card_id), 0u);
  EXPECT_EQ(ParentWindow(0), 0u);
  EXPECT_EQ(ParentWindow(0xFFFFFFFFu), 0u);
}

TEST(X11WindowTest, OuterRectangleInScreenCoordinates) {
  QWidget parent;
  parent.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  parent.setGeometry(30, 40, 152, 112);
  QWidget child(&parent);
  child.setAttribute(Qt::WA_NativeWindow);
  child.setGeometry(5, 6, 20, 10);
  parent.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
  Settle();
  Rect rect;
  ASSERT_TRUE(WindowRectangle(Id(parent), rect));
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.top, 40);
  EXPECT_EQ(rect.right, 182);
  EXPECT_EQ(rect.bottom, 152);
  ASSERT_TRUE(WindowRectangle(Id(child), rect));
  EXPECT_EQ(rect.left, 35);
  EXPECT_EQ(rect.top, 46);
  EXPECT_EQ(rect.right, 55);
  EXPECT_EQ(rect.bottom, 56);
  EXPECT_FALSE(WindowRectangle(0xFFFFFFFFu, rect));
}

TEST(X11WindowTest, SetWindowShownMapsAndUnmapsAndTellsWhetherItWasVisible) {
  QWidget widget;
  widget.setGeometry(0, 0, 40, 30);
  const WindowId id = Id(widget);
  EXPECT_FALSE(SetWindowShown(id, true));
  EXPECT_TRUE(SetWindowShown(id, true));
  EXPECT_TRUE(SetWindowShown(id, false));
  EXPECT_FALSE(SetWindowShown(id, false));
  EXPECT_FALSE(SetWindowShown(0xFFFFFFFFu, true));
}

std::string ReadLog(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs `inspect` on the message box once it is up, then presses its OK.
void WhileTheBoxIsUp(std::function<void(QMessageBox&)> inspect) {
  auto* timer = new QTimer;
  QObject::connect(timer, &QTimer::timeout, [timer, inspect] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible()) return;
    timer->stop();
    timer->deleteLater();
    inspect(*box);
    box->button(QMessageBox::Ok)->click();
  });
  timer->start(20);
}

TEST(MessageBoxTest, StaysAboveItsOwner) {
  QWidget owner;
  owner.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  owner.setGeometry(0, 0, 1024, 768);
  owner.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
  const WindowId owner_id = Id(owner);
  bool inspected = false;
  WhileTheBoxIsUp([&](QMessageBox& box) {
    inspected = true;
    EXPECT_TRUE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    ASSERT_NE(box.windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(static_cast<WindowId>(box.windowHandle()->transientParent()->winId()), owner_id);
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(box.winId()), "WM_TRANSIENT_FOR"});
    xprop.waitForFinished();
    EXPECT_TRUE(
        xprop.readAllStandardOutput().contains(QByteArray("0x") + QByteArray::number(qulonglong(owner_id), 16)));
    EXPECT_EQ(box.icon(), QMessageBox::Critical);
  });
  ShowMessage(owner_id, "DirectDrawの初期化に失敗しました。", "ERROR", MessageIcon::Error);
  EXPECT_TRUE(inspected);
}

TEST(MessageBoxTest, OwnerThatIsNoWindowIsIgnored) {
  bool inspected = false;
  WhileTheBoxIsUp([&](QMessageBox& box) {
    inspected = true;
    EXPECT_FALSE(box.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(box.windowHandle()->transientParent(), nullptr);
    EXPECT_EQ(box.windowTitle(), "ぬぺ");
    EXPECT_EQ(box.text(), "<b>not rich</b>");  // shown as it is
    EXPECT_EQ(box.textFormat(), Qt::PlainText);
    EXPECT_EQ(box.icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box.buttons().size(), 1);
  });
  ShowMessage(0xFFFFFFFFu, "<b>not rich</b>", ApplicationTitle());
  EXPECT_TRUE(inspected);
}

TEST(MessageBoxTest, ExceptionInAnEventHandlerIsShownAndTheLoopGoesOn) {
  const struct {
    std::function<void()> handler;
    const char* logged;
  } cases[] = {
      {[] { throw ConvertError("'x' は整数ではありません"); }, "ぬぺ\terror\tOK\t'x' は整数ではありません\n"},
      {[] { throw std::bad_alloc(); }, "ぬぺ\terror\tOK\tメモリが足りません。\n"},
      {[] { throw std::out_of_range("vector::at"); }, "ぬぺ\terror\tOK\t予期しないエラーが起きました: vector::at\n"},
  };
  for (const auto& c : cases) {
    const std::string log = std::string(std::getenv("NUPE_TEST_SANDBOX")) + "/handler.log";
    std::remove(log.c_str());
    setenv("NUPE_MESSAGE_LOG", log.c_str(), 1);
    QWidget form;  // the loop's main window, there all along
    form.show();
    bool shown = false;
    bool went_on = false;
    WhileTheBoxIsUp([&](QMessageBox&) { shown = true; });
    QTimer::singleShot(0, c.handler);
    QTimer after;
    QObject::connect(&after, &QTimer::timeout, [&] {
      if (!shown || QApplication::activeModalWidget() != nullptr) return;
      went_on = true;  // the box is gone and the loop still runs
      QCoreApplication::exit(7);
    });
    after.start(20);
    EXPECT_EQ(QApplication::exec(), 7);
    unsetenv("NUPE_MESSAGE_LOG");
    EXPECT_TRUE(went_on);
    EXPECT_EQ(ReadLog(log), c.logged);
  }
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

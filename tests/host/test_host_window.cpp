// A stand-in for the control panel's preview pane: a borderless window of a
// given size, filled with a colour a preview must cover. Prints its window id
// on stdout and stays until it is ended.
//
//   test_host_window WIDTH HEIGHT X Y [--class NAME] [--hidden] [--plain | --input-only]
//
// --class gives the window that WM_CLASS class (to play an existing
// preview); --hidden makes the window without mapping it. --plain makes the
// window with Xlib rather than Qt (for screens Qt cannot paint on);
// --input-only makes it an input-only X window, which can hold no visible
// child.
#include <QApplication>
// Qt first: Xlib's macros (None, Bool, Status...) break Qt's headers.
#include <X11/Xlib.h>
#include <unistd.h>

#include <QPalette>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/window_system.h"

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: %s WIDTH HEIGHT X Y [--class NAME] [--hidden]\n", argv[0]);
    return 2;
  }
  const int width = std::stoi(argv[1]);
  const int height = std::stoi(argv[2]);
  const int x = std::stoi(argv[3]);
  const int y = std::stoi(argv[4]);
  const char* class_name = nullptr;
  bool hidden = false;
  bool plain = false;
  bool input_only = false;
  for (int i = 5; i < argc; ++i) {
    if (std::strcmp(argv[i], "--class") == 0 && i + 1 < argc) {
      class_name = argv[++i];
    } else if (std::strcmp(argv[i], "--hidden") == 0) {
      hidden = true;
    } else if (std::strcmp(argv[i], "--plain") == 0) {
      plain = true;
    } else if (std::strcmp(argv[i], "--input-only") == 0) {
      plain = input_only = true;
    }
  }
  if (plain) {
    // The window lives as long as this connection.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return 1;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    const Window window = XCreateWindow(display, DefaultRootWindow(display), x, y, static_cast<unsigned>(width),
                                        static_cast<unsigned>(height), 0, input_only ? 0 : CopyFromParent,
                                        input_only ? InputOnly : InputOutput, CopyFromParent,
                                        input_only ? 0 : CWBackPixel, &attributes);
    if (!hidden) XMapWindow(display, window);
    XSync(display, False);
    std::printf("%lu\n", static_cast<unsigned long>(window));
    std::fflush(stdout);
    for (;;) pause();
  }
  static char name[] = "test_host_window";
  static char platform_option[] = "-platform";
  static char platform[] = "xcb";
  static char* qt_argv[] = {name, platform_option, platform, nullptr};
  int qt_argc = 3;
  QApplication app(qt_argc, qt_argv);

  QWidget host;
  host.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
  host.setWindowTitle(QStringLiteral("preview host"));
  QPalette palette = host.palette();
  palette.setColor(QPalette::Window, QColor(255, 0, 0));
  host.setPalette(palette);
  host.setAutoFillBackground(true);
  host.setGeometry(x, y, width, height);
  const auto id = static_cast<nupe::WindowId>(host.winId());
  if (class_name != nullptr) nupe::SetWindowClassName(id, class_name);
  if (!hidden) host.show();
  std::printf("%lu\n", static_cast<unsigned long>(id));
  std::fflush(stdout);
  return app.exec();
}

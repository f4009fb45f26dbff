#include "platform/qt_application.h"

#include <QApplication>

#include <exception>
#include <memory>

#include "platform/app_font.h"
#include "platform/exception_text.h"
#include "platform/message_box.h"
#include "platform/quit_signals.h"

namespace nupe {

namespace {

// Exceptions must not cross Qt's event dispatch; the class library's rule is
// that one raised in a handler is shown and the loop goes on.
class Application : public QApplication {
 public:
  using QApplication::QApplication;

  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      ShowExceptionMessage(ExceptionText(std::current_exception()));
      return true;
    }
  }
};

std::unique_ptr<Application>& OwnApplication() {
  static std::unique_ptr<Application> application;
  return application;
}

}  // namespace

void EnsureQtApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Qt keeps argc and argv for its lifetime. The program's own command line
  // is never handed to Qt: "-platform ..." there would be taken as Qt's
  // option rather than as the preview switch.
  static char name[] = "nupe";
  static char platform_option[] = "-platform";
  static char platform[] = "xcb";
  static char* argv[] = {name, platform_option, platform, nullptr};
  static int argc = 3;
  // Without "-platform xcb" Qt picks whatever plugin it finds; an offscreen
  // one would show the user nothing. Tests ask for theirs by QT_QPA_PLATFORM.
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    argc = 1;
    argv[1] = nullptr;
  }
  OwnApplication() = std::make_unique<Application>(argc, argv);
  ApplyApplicationFont();
  ApplyApplicationLanguage();
  EndQtLoopsOnQuitRequest();
}

void EndQtApplication() { OwnApplication().reset(); }

}  // namespace nupe

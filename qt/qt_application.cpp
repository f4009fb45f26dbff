#include "platform/qt_application.h"

#include <QApplication>

#include <cstdlib>
#include <exception>

#include "platform/app_font.h"
#include "platform/exception_text.h"
#include "platform/message_box.h"
#include "platform/quit_signals.h"
#include "platform/window_system.h"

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
      const std::exception_ptr error = std::current_exception();
      try {
        ShowExceptionMessage(ExceptionText(error));
      } catch (...) {
        WriteExceptionText(error);  // out of memory the box may fail in turn
      }
      return true;
    }
  }
};

// Made and destroyed by the calls below, never by a static destructor: Qt
// ends the process with exit() when its X connection breaks, and the
// application object cannot be destroyed then.
Application* g_application = nullptr;
bool g_qt_running = false;  // from the start of the object's making to its end

// exit() while Qt runs comes from inside Qt: its xcb plugin ends the process
// so when the X server went away.
void OnExitWhileQtRuns() {
  if (g_qt_running) EndRunIfDisplayLost();
}

// Qt's fatal messages abort the process; the one for an X server that went
// away between our connection and Qt's is an end like any other display loss.
QtMessageHandler g_qt_messages = nullptr;
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) EndRunIfDisplayLost();
  if (g_qt_messages != nullptr) g_qt_messages(type, context, text);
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
  static const bool watching = [] {
    g_qt_messages = qInstallMessageHandler(OnQtMessage);
    return std::atexit(OnExitWhileQtRuns) == 0;
  }();
  static_cast<void>(watching);
  g_qt_running = true;
  g_application = new Application(argc, argv);
  EndRunOnDisplayLoss();  // Qt's xcb plugin has put in its own handler
  ApplyApplicationFont();
  ApplyApplicationLanguage();
  EndQtLoopsOnQuitRequest();
}

bool CanShowWidgets(const char* what, std::string* error) {
  // Only an X screen can be one Qt cannot paint on.
  const QString platform = QCoreApplication::instance() != nullptr
                               ? QGuiApplication::platformName()
                               : qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
  if (!platform.startsWith(QLatin1String("xcb"))) return true;
  std::string colours;
  if (ScreenCanShowWidgets(&colours)) return true;
  if (error) {
    *error = std::string("nupe cannot show ") + what + " on this X screen: its colours are " + colours +
             ", and Qt's windows need 15-, 16-, 24- or 30-bit true colour.";
  }
  return false;
}

void EndQtApplication() {
  delete g_application;
  g_application = nullptr;
  g_qt_running = false;
}

}  // namespace nupe

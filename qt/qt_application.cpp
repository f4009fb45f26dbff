#include "platform/qt_application.h"

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QDir>

#include <unistd.h>
#include <wayland-client.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <string>

#include "platform/app_font.h"
#include "platform/exception_text.h"
#include "platform/message_box.h"
#include "platform/quit_signals.h"
#include "platform/system_limits.h"
#include "platform/video.h"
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
void EndForLostWayland();
void OnQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
  if (type == QtFatalMsg) {
    EndRunIfDisplayLost();
    // A platform plugin that could not be loaded for lack of memory, say.
    if (!MemoryStillThere()) EndOutOfMemory();
  }
  // Qt waits for good for some of its threads that could not start (D-Bus's).
  if (text.startsWith(QLatin1String("QThread::start: Thread creation error")) && !MemoryStillThere()) EndOutOfMemory();
  // Qt's Wayland plugin says this much when its compositor has gone, and
  // then ends the process with exit code 1 at once: it is a lost display
  // like any other.
  if (text.startsWith(QLatin1String("The Wayland connection broke")) ||
      text.startsWith(QLatin1String("The Wayland connection experienced a fatal error")))
    EndForLostWayland();
  if (g_qt_messages != nullptr) g_qt_messages(type, context, text);
}

// The Qt platform plugin the application object starts on: "xcb" or
// "wayland"; empty until chosen.
std::string g_platform;

const char* Variable(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// Whether Qt can show windows on the Wayland display: its plugin is
// installed and the compositor answers. Otherwise why not, in `why`.
bool WaylandServesQt(std::string* why) {
  bool plugin = false;
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    const QDir platforms(folder + QStringLiteral("/platforms"));
    if (!platforms.entryList({QStringLiteral("libqwayland-*.so")}, QDir::Files).isEmpty()) plugin = true;
  }
  if (!plugin) {
    *why = "Qt's Wayland plugin (qt6-wayland) is not installed";
    return false;
  }
  // A name without a folder is looked for in XDG_RUNTIME_DIR; without one
  // libwayland would only complain on stderr.
  const char* name = Variable("WAYLAND_DISPLAY");
  const bool findable = Variable("WAYLAND_SOCKET") != nullptr || (name != nullptr && name[0] == '/') ||
                        Variable("XDG_RUNTIME_DIR") != nullptr;
  wl_display* display = findable ? wl_display_connect(nullptr) : nullptr;
  if (display == nullptr) {
    *why = std::string("cannot reach ") + Variable("WAYLAND_DISPLAY");
    return false;
  }
  wl_display_disconnect(display);
  return true;
}

// One line on stderr and exit code 0, as for a lost X server. Qt may
// notice on two threads at once: the first one ends the process.
std::atomic_flag g_ending = ATOMIC_FLAG_INIT;
void EndForLostWayland() {
  if (g_ending.test_and_set()) {
    for (;;) pause();
  }
  const char* name = Variable("WAYLAND_DISPLAY");
  const std::string line = std::string("nupe lost its Wayland display ") + (name != nullptr ? name : "wayland-0") +
                           " and ends.\n";
  const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
  static_cast<void>(written);  // nothing more can be done about stderr
  _exit(0);
}

// Qt's own X connection, for the window-system calls about Qt's windows.
void* QtXDisplay() {
#if QT_CONFIG(xcb)
  auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (app == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) return nullptr;
  if (auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>()) return x11->display();
#endif
  return nullptr;
}

bool UseX11(std::string* error) {
  if (!OpenWindowSystem(error)) return false;
  g_platform = "xcb";
  return true;
}

}  // namespace

bool OpenQtDisplay(VideoBackend backend, std::string* error) {
  std::string why;
  switch (backend) {
    case VideoBackend::X11: return UseX11(error);
    case VideoBackend::Wayland:
      if (Variable("WAYLAND_DISPLAY") == nullptr) {
        why = "WAYLAND_DISPLAY is not set";
      } else if (WaylandServesQt(&why)) {
        g_platform = "wayland";
        return true;
      }
      if (error) *error = "nupe needs a Wayland display, but " + why + ".";
      return false;
    case VideoBackend::Automatic: break;
  }
  const char* wayland = Variable("WAYLAND_DISPLAY");
  const char* x11 = Variable("DISPLAY");
  if (wayland != nullptr) {
    if (WaylandServesQt(&why)) {
      g_platform = "wayland";
      return true;
    }
    // XWayland, where the session runs one.
    if (x11 != nullptr && UseX11(nullptr)) return true;
  }
  if (wayland == nullptr && x11 != nullptr && UseX11(nullptr)) return true;
  if (error) {
    std::string text = "nupe needs a Wayland or X11 display, but ";
    if (wayland == nullptr && x11 == nullptr) {
      text += "neither WAYLAND_DISPLAY nor DISPLAY is set";
    } else {
      if (wayland != nullptr) text += why + (x11 != nullptr ? " and " : "");
      if (x11 != nullptr) text += std::string("cannot open ") + x11;
    }
    *error = text + ".";
  }
  return false;
}

void EnsureQtApplication() {
  if (QCoreApplication::instance() != nullptr) return;
  // Qt keeps argc and argv for its lifetime. The program's own command line
  // is never handed to Qt: "-platform ..." there would be taken as Qt's
  // option rather than as the preview switch.
  // Without "-platform" Qt picks whatever plugin it finds; an offscreen
  // one would show the user nothing. Tests ask for theirs by QT_QPA_PLATFORM.
  if (g_platform.empty()) {
    // A box of the saver's: on the X display it took, else where the
    // dialog would go.
    if (WindowSystemOpen() || !OpenQtDisplay(VideoBackend::Automatic, nullptr)) g_platform = "xcb";
  }
  static char name[] = "nupe";
  static char platform_option[] = "-platform";
  static std::string platform;
  platform = g_platform;
  static char* argv[] = {name, platform_option, platform.data(), nullptr};
  static int argc = 3;
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
    argc = 1;
    argv[1] = nullptr;
  }
  static const bool watching = [] {
    g_qt_messages = qInstallMessageHandler(OnQtMessage);
    return std::atexit(OnExitWhileQtRuns) == 0;
  }();
  static_cast<void>(watching);
  if (!MemoryLeftForQt()) EndOutOfMemory();
  g_qt_running = true;
  g_application = new Application(argc, argv);
  platform_detail::SetToolkitXDisplay(&QtXDisplay);
  EndRunOnDisplayLoss();  // Qt's xcb plugin has put in its own handler
  ApplyApplicationFont();
  ApplyApplicationLanguage();
  EndQtLoopsOnQuitRequest();
}

bool CanShowWidgets(const char* what, std::string* error) {
  if (QCoreApplication::instance() == nullptr && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && g_platform.empty() &&
      !WindowSystemOpen()) {
    // Nothing chosen yet (a box of the saver's on Wayland, or of a run that
    // failed before its display was open).
    if (!OpenQtDisplay(VideoBackend::Automatic, nullptr)) {
      if (error) error->clear();
      return false;
    }
  }
  // Only an X screen can be one Qt cannot paint on.
  const QString platform = QCoreApplication::instance() != nullptr
                               ? QGuiApplication::platformName()
                               : qEnvironmentVariable("QT_QPA_PLATFORM",
                                                      QString::fromStdString(g_platform.empty() ? "xcb" : g_platform));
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

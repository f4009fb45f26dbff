#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/quit_signals.h"

namespace nupe {

void EndQtLoopsOnQuitRequest() {
  QCoreApplication* application = QCoreApplication::instance();
  const int requests = platform_detail::QuitRequestDescriptor();
  if (application == nullptr || requests < 0) return;
  // The pipe is never drained: once a quit is requested the notifier fires
  // in every loop that runs, so a box opened after the request ends too.
  auto* notifier = new QSocketNotifier(requests, QSocketNotifier::Read, application);
  QObject::connect(notifier, &QSocketNotifier::activated, application, [] { QCoreApplication::exit(0); });
}

}  // namespace nupe

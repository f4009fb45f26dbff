#include "platform/shell.h"

#include <QDesktopServices>
#include <QString>
#include <QUrl>

namespace nupe {

// Qt hands the address to the desktop's opener as one argument; no shell
// ever sees it.
bool OpenWebAddress(const std::string& address) {
  if (!IsWebAddress(address)) return false;
  return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::StrictMode));
}

}  // namespace nupe

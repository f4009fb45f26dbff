// The Windows build draws its windows with the system's own controls: there
// is no Qt application object to start or end.
#include "platform/qt_application.h"

namespace nupe {

void EnsureQtApplication() {}
void EndQtApplication() {}

}  // namespace nupe

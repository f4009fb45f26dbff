// Windows ends a screen saver through its windows (a close message, the
// session ending), which the windows handle themselves: there are no
// signals from outside to catch.
#include "platform/quit_signals.h"

namespace nupe {

void CatchQuitSignals() {}
bool QuitRequested() { return false; }
void EndQtLoopsOnQuitRequest() {}

namespace platform_detail {

int QuitRequestDescriptor() { return -1; }

}  // namespace platform_detail

}  // namespace nupe

#include "dialog/dialog_mode.h"

namespace nupe {
// The configuration dialog replaces this.
void RunDialogMode() {}
}  // namespace nupe

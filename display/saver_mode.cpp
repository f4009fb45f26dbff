#include "display/saver_mode.h"

namespace nupe {
// The saver window replaces this.
void RunSaverMode() {}
}  // namespace nupe

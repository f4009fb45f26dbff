#include "platform/console.h"

namespace nupe {

// POSIX streams never translate line ends.
void SetBinaryStandardOutput() {}

}  // namespace nupe

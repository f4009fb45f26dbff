#include "platform/console.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace nupe {

void SetBinaryStandardOutput() {
  std::fflush(stdout);
  _setmode(_fileno(stdout), _O_BINARY);
}

}  // namespace nupe

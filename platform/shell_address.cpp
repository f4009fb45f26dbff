#include "platform/shell.h"

namespace nupe {

bool IsWebAddress(const std::string& address) {
  const auto starts = [&](const char* prefix) { return address.rfind(prefix, 0) == 0; };
  if (!starts("http://") && !starts("https://")) return false;
  // One address: no blanks or control characters for a browser to read as
  // more than one argument.
  for (const unsigned char c : address) {
    if (c <= ' ' || c == 0x7F || c == '"') return false;
  }
  return address.size() > (starts("https://") ? 8u : 7u);
}

}  // namespace nupe
